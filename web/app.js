// SPDX-License-Identifier: MIT

// The page: runs the program's module on what is typed, shows what it
// writes, keeps the input in the address's fragment, and draws the curve.

import { plot } from "./plot.js";
import { readCoefficients } from "./reading.js";
import { missingImports, Run } from "./wasi.js";

const $ = (id) => document.getElementById(id);
const encoder = new TextEncoder();
const decoder = new TextDecoder();
let module = null;

// One run of the program with `text` on standard input: what it wrote and
// its exit status.
export function run(text) {
    const result = new Run(encoder.encode(text)).start(module);
    return {
        stdout: decoder.decode(result.stdout),
        stderr: decoder.decode(result.stderr),
        status: result.status,
    };
}

function say(message) {
    $("message").textContent = message;
    $("message").hidden = !message;
}

// The roots the program printed that are numbers, each once, as printed.
function printedRoots(stdout) {
    const found = [/^x1=(.*):$/m, /^ x2=(.*)$/m]
        .map((pattern) => stdout.match(pattern)?.[1])
        .filter((root) => root !== undefined && Number.isFinite(Number(root)));
    return [...new Set(found)];
}

function draw(text, stdout) {
    const reading = readCoefficients(text);
    let coefficients = null;
    let note = null;
    if (reading.unsure !== undefined)
        note = `No curve: the page cannot tell how the program reads “${reading.unsure}”.`;
    else if (!reading.coefficients.every(Number.isFinite))
        note = "No curve: a coefficient is infinite or not a number.";
    else
        coefficients = reading.coefficients;
    note = plot($("plot"), coefficients, printedRoots(stdout)) ?? note;
    if (note === null && coefficients[0] === 0)
        note = "a = 0: this is a line, and the program's formula divides by 2a = 0, " +
               "so its roots are not the line's.";
    $("plot-note").textContent = note ?? "";
}

function solve() {
    if (module === null)
        return;
    const text = $("input").value;
    let result;
    try {
        result = run(text);
    } catch (e) {
        say(`The program stopped: ${e instanceof Error ? e.message : e}.`);
        return;
    }
    say("");
    $("stdout").textContent = result.stdout;
    $("stderr").textContent = result.stderr;
    $("status").textContent = `exit status ${result.status}`;
    history.replaceState(null, "", `#${new URLSearchParams({ input: text })}`);
    draw(text, result.stdout);
}

async function load() {
    const response = await fetch("quadratic.wasm");
    if (!response.ok)
        throw new Error(`quadratic.wasm: ${response.status} ${response.statusText}`);
    const compiled = await WebAssembly.compile(await response.arrayBuffer());
    const missing = missingImports(compiled);
    if (missing.length > 0)
        throw new Error(`the module needs ${missing.join(", ")}, which this page does not provide`);
    module = compiled;
}

$("dialogue").addEventListener("submit", (event) => {
    event.preventDefault();
    solve();
});
$("input").addEventListener("keydown", (event) => {
    if (event.key === "Enter" && !event.shiftKey && !event.isComposing) {
        event.preventDefault();
        solve();
    }
});

// The page's state, for whoever drives it: loading, ready or unavailable.
const state = (name) => (document.documentElement.dataset.program = name);
try {
    await load();
    $("solve").disabled = false;
    // A link that shares an input: #input=..., form-encoded.
    const shared = new URLSearchParams(location.hash.slice(1)).get("input");
    if (shared !== null) {
        $("input").value = shared;
        solve();
    }
    state("ready");
} catch (e) {
    say(`The program cannot run here: ${e instanceof Error ? e.message : e}.`);
    state("unavailable");
}
