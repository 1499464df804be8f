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

// The imports of `module` that a Run does not provide, as module.name.
export function missingImports(module) {
    const provided = new Run().imports();
    return WebAssembly.Module.imports(module)
        .filter((i) => i.kind !== "function" || !provided[i.module]?.[i.name])
        .map((i) => `${i.module}.${i.name}`);
}

export class Run {
    // `input`: the bytes of standard input.
    constructor(input = new Uint8Array()) {
        this.input = input;
        this.out = [[], [], []]; // the bytes written to descriptors 1 and 2
    }

    // Runs the module's _start; returns { stdout, stderr, status }, the
    // streams as bytes.
    start(module) {
        const instance = new WebAssembly.Instance(module, this.imports());
        this.memory = instance.exports.memory;
        let status = 0;
        try {
            instance.exports._start();
        } catch (e) {
            if (!(e instanceof Exit))
                throw e;
            status = e.status;
        }
        const [, stdout, stderr] = this.out.map((bytes) => new Uint8Array(bytes));
        return { stdout, stderr, status };
    }

    // Passes each buffer of the iovec array at `iovs` to `move`, which
    // returns how many bytes it moved, and stores their sum at `done`.
    each(iovs, count, done, move) {
        const view = new DataView(this.memory.buffer);
        let total = 0;
        for (let i = iovs; i < iovs + 8 * count; i += 8)
            total += move(new Uint8Array(this.memory.buffer, view.getUint32(i, true), view.getUint32(i + 4, true)));
        view.setUint32(done, total, true);
        return 0;
    }

    imports() {
        return {
            wasi_snapshot_preview1: {
                fd_read: (fd, iovs, count, nread) => (fd !== 0 ? BADF : this.each(iovs, count, nread, (buffer) => {
                    const bytes = this.input.subarray(0, buffer.length);
                    buffer.set(bytes);
                    this.input = this.input.subarray(bytes.length);
                    return bytes.length;
                })),
                fd_write: (fd, iovs, count, nwritten) => (fd !== 1 && fd !== 2 ? BADF
                    : this.each(iovs, count, nwritten, (buffer) => {
                        this.out[fd].push(...buffer);
                        return buffer.length;
                    })),
                // The standard streams are character devices (2) that cannot
                // seek, with the right to read (2) or write (64).
                fd_fdstat_get: (fd, stat) => {
                    if (fd > 2)
                        return BADF;
                    const view = new DataView(this.memory.buffer);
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
            },
        };
    }
}
