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
import { readFile } from "node:fs/promises";
import { WASI } from "node:wasi";

const [path, ...args] = process.argv.slice(2);
const wasi = new WASI({ version: "preview1", args: [path, ...args], env: {}, returnOnExit: true });
const module = await WebAssembly.compile(await readFile(path));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
