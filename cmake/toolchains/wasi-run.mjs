// SPDX-License-Identifier: MIT

// Runs a WASI command module under Node's node:wasi, as the emulator of the
// wasm32-wasi toolchain file: with this process's standard streams, the
// arguments after the module's path, an empty environment and no files,
// and the module's exit status as its own.
//
// Usage: node --no-warnings wasi-run.mjs MODULE [ARGUMENT...]
// (--no-warnings: Node says on standard error that WASI is experimental.)
//
// It uses the global process, and never node:process or process.stdin:
// either puts a piped standard input into non-blocking mode, and the
// module's reads then fail with EAGAIN.
//
// Node changes a few things before this script runs. Where the script can
// see them, it puts them right, so that the module meets its standard
// streams as a native program does:
// - A standard stream that is closed when Node starts is opened on
//   /dev/null, for reading and writing. The module's calls on it fail with
//   EBADF, as on the closed descriptor. (A stream that its user opened on
//   /dev/null for reading and writing is taken for a closed one too.)
// - A terminal that has hung up reads as the end of input, and answers no
//   terminal request. WASI has none, so the end of standard input fails
//   with EIO where standard input is a terminal that no longer answers.
// - At the exit, Node restores the settings of the standard streams that
//   were terminals when it started, and aborts if one has hung up since:
//   the script closes them first, once the module is done.
// What it cannot see:
// - Every signal but SIGPIPE and SIGXFSZ is reset to its default, whatever
//   the parent chose. SIGHUP is ignored here, so that a parent's nohup
//   holds; one that the parent left to its default does not end the run.
// - SIGPIPE and SIGXFSZ are ignored: a write to a pipe that nobody reads
//   fails with EPIPE, and a write past the file size limit with EFBIG,
//   where a native program would die of the signal unless it is ignored.
import { closeSync, fstatSync, readFileSync, statSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { isatty } from "node:tty";
import { WASI } from "node:wasi";

// WASI's error numbers.
const SUCCESS = 0;
const EBADF = 8;
const EIO = 29;

// Whether the descriptor is /dev/null opened for reading and writing, as
// Node opens it in place of a closed standard stream.
function openedByNode(fd) {
    const stat = fstatSync(fd, { bigint: true });
    if (!stat.isCharacterDevice() || stat.rdev !== statSync("/dev/null", { bigint: true }).rdev)
        return false;
    try {
        const flags = /^flags:\s*([0-7]+)$/m.exec(readFileSync(`/proc/self/fdinfo/${fd}`, "utf8"));
        return flags !== null && (parseInt(flags[1], 8) & 3) === 2;
    } catch {
        return false;
    }
}

// Whether the descriptor is a terminal that has hung up: a character device
// of Linux's terminals (major 4 and 5: consoles, serial lines, /dev/tty;
// 136 to 143: pseudo-terminals) that no longer answers as a terminal.
function isHungUpTerminal(fd) {
    if (process.platform !== "linux" || isatty(fd))
        return false;
    const stat = fstatSync(fd, { bigint: true });
    const major = Number(((stat.rdev >> 8n) & 0xfffn) | ((stat.rdev >> 32n) & ~0xfffn));
    return stat.isCharacterDevice() && (major === 4 || major === 5 || (major >= 136 && major <= 143));
}

const [path, ...args] = process.argv.slice(2);
const closed = [0, 1, 2].map(openedByNode);
const wasi = new WASI({ version: "preview1", args: [path, ...args], env: {}, returnOnExit: true });
const module = await WebAssembly.compile(await readFile(path));

let memory;
const calls = { ...wasi.wasiImport };
for (const [name, call] of Object.entries(wasi.wasiImport)) {
    if (name.startsWith("fd_"))
        calls[name] = (fd, ...rest) => (fd <= 2 && closed[fd] ? EBADF : call(fd, ...rest));
}
const fdRead = calls.fd_read;
calls.fd_read = (fd, iovs, iovsLen, nread) => {
    const errno = fdRead(fd, iovs, iovsLen, nread);
    const ended = errno === SUCCESS && new DataView(memory.buffer).getUint32(nread, true) === 0;
    return ended && fd === 0 && isHungUpTerminal(fd) ? EIO : errno;
};

const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: calls });
memory = instance.exports.memory;
process.on("SIGHUP", () => {});
const status = wasi.start(instance);
for (const fd of [0, 1, 2]) {
    try {
        closeSync(fd);
    } catch {
        // already closed
    }
}
process.exitCode = status;
