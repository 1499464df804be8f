// SPDX-License-Identifier: MIT

// The WASI calls that the program's module imports, and no others: one run
// of a command module with a given text on standard input, its standard
// output and error collected, and no files, clock, arguments or
// environment. The calls are those of WASI's preview 1; errors are its
// numbers.

const SUCCESS = 0;
const BADF = 8;
const SPIPE = 70;
const CHARACTER_DEVICE = 2;
const FD_READ = 1n << 1n;
const FD_WRITE = 1n << 6n;

// What a module's import of module.name is called in messages.
const importName = (i) => `${i.module}.${i.name}`;

// The imports of `module` that a Run does not provide.
export function missingImports(module) {
    const provided = new Run(new Uint8Array()).imports();
    return WebAssembly.Module.imports(module)
        .filter((i) => i.kind !== "function" || !provided[i.module]?.[i.name])
        .map(importName);
}

// The chunks as one array of bytes.
function joined(chunks) {
    const bytes = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
    let at = 0;
    for (const c of chunks) {
        bytes.set(c, at);
        at += c.length;
    }
    return bytes;
}

// The program asked to exit: proc_exit unwinds the module with this.
class Exit {
    constructor(status) {
        this.status = status;
    }
}

export class Run {
    constructor(input) {
        this.input = input; // bytes
        this.read = 0;
        this.out = [[], [], []]; // the chunks written to descriptors 1 and 2
        this.memory = null;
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
        return { stdout: joined(this.out[1]), stderr: joined(this.out[2]), status };
    }

    view() {
        return new DataView(this.memory.buffer);
    }

    // The iovec array at `iovs` as [address, length] pairs.
    iovecs(iovs, count) {
        const view = this.view();
        const list = [];
        for (let i = 0; i < count; i++)
            list.push([view.getUint32(iovs + 8 * i, true), view.getUint32(iovs + 8 * i + 4, true)]);
        return list;
    }

    imports() {
        return {
            wasi_snapshot_preview1: {
                fd_read: (fd, iovs, count, nread) => {
                    if (fd !== 0)
                        return BADF;
                    let total = 0;
                    for (const [at, length] of this.iovecs(iovs, count)) {
                        const n = Math.min(length, this.input.length - this.read);
                        new Uint8Array(this.memory.buffer, at, n)
                            .set(this.input.subarray(this.read, this.read + n));
                        this.read += n;
                        total += n;
                    }
                    this.view().setUint32(nread, total, true);
                    return SUCCESS;
                },
                fd_write: (fd, iovs, count, nwritten) => {
                    if (fd !== 1 && fd !== 2)
                        return BADF;
                    let total = 0;
                    for (const [at, length] of this.iovecs(iovs, count)) {
                        this.out[fd].push(new Uint8Array(this.memory.buffer, at, length).slice());
                        total += length;
                    }
                    this.view().setUint32(nwritten, total, true);
                    return SUCCESS;
                },
                // The standard streams are character devices that cannot seek.
                fd_fdstat_get: (fd, stat) => {
                    if (fd > 2)
                        return BADF;
                    const view = this.view();
                    view.setUint8(stat, CHARACTER_DEVICE);
                    view.setUint16(stat + 2, 0, true);
                    view.setBigUint64(stat + 8, fd === 0 ? FD_READ : FD_WRITE, true);
                    view.setBigUint64(stat + 16, 0n, true);
                    return SUCCESS;
                },
                fd_seek: (fd) => (fd > 2 ? BADF : SPIPE),
                fd_close: (fd) => (fd > 2 ? BADF : SUCCESS),
                proc_exit: (status) => {
                    throw new Exit(status);
                },
            },
        };
    }
}
