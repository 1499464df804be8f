// SPDX-License-Identifier: MIT

// Runs a WASI command module under Node's node:wasi, as the emulator of the
// wasm32-wasi toolchain file: with this process's standard streams, the
// arguments after the module's path, an empty environment and no files,
// and the module's exit status as its own.
//
// Usage: node --no-warnings wasi-run.mjs [--closed=FDS] [--ignored=SIGNALS] MODULE [ARGUMENT...]
// (--no-warnings: Node says on standard error that WASI is experimental.)
// The options say what Node hides from this script, as the launcher
// wasi-run beside it sees it before Node starts: FDS, the standard streams
// (0, 1, 2) that were closed, and SIGNALS, the numbers of the signals that
// the parent ignored, each list separated by commas and maybe empty.
//
// It uses the global process, and never node:process or process.stdin:
// either puts a piped standard input into non-blocking mode, and the
// module's reads then fail with EAGAIN.
//
// Node changes a few things before this script runs. The script puts them
// right where it can, so that the module meets its standard streams and
// its signals as a native program does:
// - A standard stream that is closed when Node starts is opened on
//   /dev/null, for reading and writing, which nothing tells from a
//   /dev/null that the parent opened so. A stream that --closed names
//   fails every call with EBADF, as the closed descriptor does; without
//   it, each is what it is, /dev/null too: reads end, writes succeed.
// - Node's WASI refuses to read or write what it has no rights for, a
//   directory, with ENOTCAPABLE, which the C library turns into EBADF:
//   the script asks the system instead, which says EISDIR for a directory
//   read, as natively.
// - A terminal that has hung up reads as the end of input, and answers no
//   terminal request. WASI has none, so the end of standard input fails
//   with EIO where standard input is a terminal that no longer answers.
// - Every signal is reset to its default, but SIGPIPE and SIGXFSZ, which
//   Node ignores, and SIGUSR1, on which Node opens its inspector. A signal
//   that --ignored names is caught and let go, which ignores it as far as
//   the module can tell; the others, SIGUSR1 among them, get their default
//   action back. Without --ignored, SIGHUP is caught, so that a parent's
//   nohup holds, and SIGPIPE and SIGXFSZ stay ignored: a write to a pipe
//   that nobody reads then fails with EPIPE, and one past the file size
//   limit with EFBIG.
// - At the exit, Node restores the settings of the standard streams that
//   were terminals when it started, and aborts if one has hung up since:
//   the script closes them first, once the module is done.
import { closeSync, fstatSync, readSync, writeSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { constants } from "node:os";
import { isatty } from "node:tty";
import { WASI } from "node:wasi";

// WASI's error numbers, in their order: the name of each, as Node's errors
// have it after the E.
const ERRNO_NAMES = [
    "SUCCESS", "2BIG", "ACCES", "ADDRINUSE", "ADDRNOTAVAIL", "AFNOSUPPORT", "AGAIN", "ALREADY",
    "BADF", "BADMSG", "BUSY", "CANCELED", "CHILD", "CONNABORTED", "CONNREFUSED", "CONNRESET",
    "DEADLK", "DESTADDRREQ", "DOM", "DQUOT", "EXIST", "FAULT", "FBIG", "HOSTUNREACH", "IDRM",
    "ILSEQ", "INPROGRESS", "INTR", "INVAL", "IO", "ISCONN", "ISDIR", "LOOP", "MFILE", "MLINK",
    "MSGSIZE", "MULTIHOP", "NAMETOOLONG", "NETDOWN", "NETRESET", "NETUNREACH", "NFILE",
    "NOBUFS", "NODEV", "NOENT", "NOEXEC", "NOLCK", "NOLINK", "NOMEM", "NOMSG", "NOPROTOOPT",
    "NOSPC", "NOSYS", "NOTCONN", "NOTDIR", "NOTEMPTY", "NOTRECOVERABLE", "NOTSOCK", "NOTSUP",
    "NOTTY", "NXIO", "OVERFLOW", "OWNERDEAD", "PERM", "PIPE", "PROTO", "PROTONOSUPPORT",
    "PROTOTYPE", "RANGE", "ROFS", "SPIPE", "SRCH", "STALE", "TIMEDOUT", "TXTBSY", "XDEV",
    "NOTCAPABLE",
];
const SUCCESS = 0;
const EBADF = ERRNO_NAMES.indexOf("BADF");
const EIO = ERRNO_NAMES.indexOf("IO");
const ENOTCAPABLE = ERRNO_NAMES.indexOf("NOTCAPABLE");

// The WASI number of a failed call of node:fs, or EIO for a reason WASI
// has no number for.
function wasiErrno(error) {
    const at = typeof error.code === "string" ? ERRNO_NAMES.indexOf(error.code.slice(1)) : -1;
    return at > 0 ? at : EIO;
}

// The signals whose default ends or stops the program that a parent may
// have ignored, and that Node lets a script catch. SIGTTIN and SIGTTOU
// are not among them: a read or a write at the terminal from the
// background, caught rather than ignored, would stop again at each try.
const PARENT_SIGNALS = ["SIGHUP", "SIGINT", "SIGQUIT", "SIGUSR1", "SIGUSR2", "SIGPIPE", "SIGALRM",
    "SIGTERM", "SIGTSTP", "SIGXFSZ", "SIGVTALRM", "SIGPROF"];

// A comma-separated list of numbers, as the launcher gives it.
function numbers(list) {
    return new Set(list.split(",").filter((word) => word !== "").map(Number));
}

// Gives the signal back its default action: libuv sets it to SIG_DFL when
// the last listener goes.
function restoreDefault(signal) {
    const listener = () => {};
    process.on(signal, listener);
    process.off(signal, listener);
}

// The signals as the parent left them, where it is known which it ignored.
function useParentSignals(ignored) {
    for (const signal of PARENT_SIGNALS) {
        const parentIgnored =
            ignored === null ? signal === "SIGHUP" : ignored.has(constants.signals[signal]);
        const nodeIgnores = signal === "SIGPIPE" || signal === "SIGXFSZ";
        if (parentIgnored && !nodeIgnores)
            process.on(signal, () => {});
        else if (!parentIgnored && (ignored !== null || !nodeIgnores))
            restoreDefault(signal);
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

let closed = new Set();
let ignored = null;
const args = process.argv.slice(2);
for (let option; (option = /^--(closed|ignored)=(.*)$/.exec(args[0] ?? "")); args.shift()) {
    if (option[1] === "closed")
        closed = numbers(option[2]);
    else
        ignored = numbers(option[2]);
}
// At once, before the module is read: until then a signal would meet
// Node's defaults, not the parent's.
useParentSignals(ignored);
const path = args[0];
const wasi = new WASI({ version: "preview1", args, env: {}, returnOnExit: true });
const module = await WebAssembly.compile(await readFile(path));

let memory;
// The first non-empty buffer of a call's list of buffers in the module's
// memory, or an empty one.
function firstBuffer(iovs, iovsLen) {
    const view = new DataView(memory.buffer);
    for (let i = 0; i < iovsLen; ++i) {
        const at = view.getUint32(iovs + 8 * i, true);
        const length = view.getUint32(iovs + 8 * i + 4, true);
        if (length > 0)
            return new Uint8Array(memory.buffer, at, length);
    }
    return new Uint8Array(0);
}

// A read or a write that Node's WASI refused for want of rights, made by
// the system, which then says what a native program would be told.
function bySystem(transfer, fd, iovs, iovsLen, done) {
    try {
        const n = transfer(fd, firstBuffer(iovs, iovsLen));
        new DataView(memory.buffer).setUint32(done, n, true);
        return SUCCESS;
    } catch (error) {
        return wasiErrno(error);
    }
}

const calls = { ...wasi.wasiImport };
for (const [name, call] of Object.entries(wasi.wasiImport)) {
    if (name.startsWith("fd_"))
        calls[name] = (fd, ...rest) => (fd <= 2 && closed.has(fd) ? EBADF : call(fd, ...rest));
}
const fdRead = calls.fd_read;
calls.fd_read = (fd, iovs, iovsLen, nread) => {
    const errno = fdRead(fd, iovs, iovsLen, nread);
    if (errno === ENOTCAPABLE && fd <= 2) {
        const read = (at, buffer) => readSync(at, buffer, 0, buffer.length, null);
        return bySystem(read, fd, iovs, iovsLen, nread);
    }
    const ended = errno === SUCCESS && new DataView(memory.buffer).getUint32(nread, true) === 0;
    return ended && fd === 0 && isHungUpTerminal(fd) ? EIO : errno;
};
const fdWrite = calls.fd_write;
calls.fd_write = (fd, iovs, iovsLen, nwritten) => {
    const errno = fdWrite(fd, iovs, iovsLen, nwritten);
    if (errno === ENOTCAPABLE && fd <= 2)
        return bySystem(writeSync, fd, iovs, iovsLen, nwritten);
    return errno;
};

const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: calls });
memory = instance.exports.memory;
const status = wasi.start(instance);
for (const fd of [0, 1, 2]) {
    try {
        closeSync(fd);
    } catch {
        // already closed
    }
}
process.exitCode = status;
