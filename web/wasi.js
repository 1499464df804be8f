// SPDX-License-Identifier: MIT

// The WASI calls that the program's module imports, and no others: one run
// of a command module with a given text on standard input, its standard
// output and error collected, and no files, clock, arguments or
// environment. The calls are those of WASI's preview 1; errors are its
// numbers.

const BADF = 8;
const SPIPE = 70;

// The program asked to exit: proc_exit unwinds the module with this.
class Exit {
    constructor(status) {
        this.status = status;
    }
}

// The calls of a run with the bytes `input` on standard input, which write
// descriptors 1 and 2 into out[1] and out[2]; memory() is the module's
// memory once it runs.
function calls(input, out, memory) {
    // Passes each buffer of the iovec array at `iovs` to `move`, which
    // returns how many bytes it moved, and stores their sum at `done`.
    const each = (iovs, count, done, move) => {
        const view = new DataView(memory().buffer);
        let total = 0;
        for (let i = iovs; i < iovs + 8 * count; i += 8)
            total += move(new Uint8Array(view.buffer, view.getUint32(i, true), view.getUint32(i + 4, true)));
        view.setUint32(done, total, true);
        return 0;
    };
    return {
        fd_read: (fd, iovs, count, nread) => (fd !== 0 ? BADF : each(iovs, count, nread, (buffer) => {
            const bytes = input.subarray(0, buffer.length);
            buffer.set(bytes);
            input = input.subarray(bytes.length);
            return bytes.length;
        })),
        fd_write: (fd, iovs, count, nwritten) => (fd !== 1 && fd !== 2 ? BADF
            : each(iovs, count, nwritten, (buffer) => {
                out[fd].push(...buffer);
                return buffer.length;
            })),
        // The standard streams are character devices (2) that cannot seek,
        // with the right to read (2) or write (64).
        fd_fdstat_get: (fd, stat) => {
            if (fd > 2)
                return BADF;
            const view = new DataView(memory().buffer);
            view.setUint8(stat, 2);
            view.setUint16(stat + 2, 0, true);
            view.setBigUint64(stat + 8, fd === 0 ? 2n : 64n, true);
            view.setBigUint64(stat + 16, 0n, true);
            return 0;
        },
        fd_seek: (fd) => (fd > 2 ? BADF : SPIPE),
        fd_close: (fd) => (fd > 2 ? BADF : 0),
        proc_exit: (status) => {
            throw new Exit(status);
        },
    };
}

// The imports of `module` that a run does not provide, as module.name.
export function missingImports(module) {
    const provided = calls();
    return WebAssembly.Module.imports(module)
        .filter((i) => i.kind !== "function" || i.module !== "wasi_snapshot_preview1" || !provided[i.name])
        .map((i) => `${i.module}.${i.name}`);
}

// Runs the module's _start with the bytes `input` on standard input;
// returns { stdout, stderr, status }, the streams as text.
export function run(module, input) {
    const out = [[], [], []];
    let memory;
    const instance = new WebAssembly.Instance(module, { wasi_snapshot_preview1: calls(input, out, () => memory) });
    memory = instance.exports.memory;
    let status = 0;
    try {
        instance.exports._start();
    } catch (e) {
        if (!(e instanceof Exit))
            throw e;
        status = e.status;
    }
    const [, stdout, stderr] = out.map((bytes) => new TextDecoder().decode(new Uint8Array(bytes)));
    return { stdout, stderr, status };
}
