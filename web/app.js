// SPDX-License-Identifier: MIT

// The page: runs the program's module on what is typed, shows what it
// writes, keeps the input in the address's fragment, and draws the curve
// with what the page itself computes, where that agrees with the program.

import { equation, formatG, number, printedAnswer, solveLikeProgram, valueAt, written } from "./maths.js";
import { plot } from "./plot.js";
import { readCoefficients } from "./reading.js";
import { missingImports, Run } from "./wasi.js";

const root = document.documentElement;
root.dataset.script = "running"; // for boot.js: the modules loaded and run
const $ = (id) => document.getElementById(id);
const decoder = new TextDecoder();
// The longest fragment the page puts in the address: browsers keep about
// 2 MB in theirs, some less, and a link that long is no use to anyone.
const LINK_LIMIT = 100000;
let module = null;
let pending = false; // Enter pressed before the program was ready
let shown = null; // what is drawn, to draw again at another size

// One run of the program with `text` on standard input: what it wrote and
// its exit status.
export function run(text) {
    const { stdout, stderr, status } = new Run(new TextEncoder().encode(text)).start(module);
    return { stdout: decoder.decode(stdout), stderr: decoder.decode(stderr), status };
}

const say = (message) => ($("message").textContent = message);
const linkFor = (text) => `#${new URLSearchParams({ input: text })}`;

// Puts the input in the address, or says why it cannot; `quiet` leaves the
// address as it is.
function keepInLink(text, quiet) {
    const fragment = linkFor(text);
    const fits = fragment.length <= LINK_LIMIT;
    if (!quiet)
        history.replaceState(null, "", fits ? fragment : location.pathname + location.search);
    $("link-note").textContent = fits ? "" : `This input is too long for a link (${fragment.length} ` +
        `characters in the address, where the page keeps at most ${LINK_LIMIT}): the address holds no input ` +
        "now, and the field keeps it.";
    $("copy-link").disabled = !fits;
}

// Empties the answer's parts that `ids` names, and the drawing.
function clear(ids) {
    for (const id of ids)
        $(id).replaceChildren();
    const d = $("discriminant");
    d.replaceChildren();
    delete d.dataset.d;
    delete d.dataset.case;
    $("plot").replaceChildren();
    shown = null;
}
const FIGURE = ["plot-caption", "plot-facts", "plot-note"];

const unsigned = (text) => text.replace(/^-nan/, "nan");

// What the page can say of its own about the input: the coefficients, the
// discriminant and the vertex, where its reading and its arithmetic give
// exactly what the program printed; otherwise why not.
function reckon(text, printed) {
    const reading = readCoefficients(text);
    if (reading.unsure !== undefined)
        return { why: `The page cannot tell how the program reads “${reading.unsure}”: it draws no curve ` +
                      "and shows none of its own values." };
    const { coefficients, misread } = reading;
    if (!coefficients.every(Number.isFinite))
        return { misread, why: "A coefficient is infinite or not a number: no curve, and none of the page's own values." };
    const page = solveLikeProgram(...coefficients);
    if (printed.count !== page.count || printed.roots.length !== page.roots.length ||
        page.roots.some((x, i) => unsigned(formatG(x)) !== unsigned(printed.roots[i])))
        return { misread, why: "The page's reading of the input does not give what the program printed: it shows " +
                      "only the program's answer." };
    const y = coefficients[0] === 0 ? NaN : valueAt(coefficients, page.h);
    const vertex = Number.isFinite(page.h) && Number.isFinite(y) ? { x: page.h, y } : null;
    return { coefficients, misread, facts: { ...page, vertex } };
}

const CASES = [
    "D < 0: the program's case of no real root",
    "0 ≤ D < EPS = 10⁻⁷: the program's case of one root, −b / (2a)",
    "D ≥ EPS = 10⁻⁷: the program's case of two roots",
];

// Beside the verdict: how the program read a number that WebAssembly's C
// library reads otherwise than its value, and the discriminant as the page
// computes it, where it has it.
function showReckoning(facts, misread = []) {
    const p = $("discriminant");
    p.textContent = misread.length === 0 ? "" : `The program read ${misread.map(({ name, text, as }) =>
        `${name} = ${written(text)} as ${formatG(as)}, not ${formatG(Number(text))}`).join(" and ")}: ` +
        "WebAssembly's C library rounds a negative number this close to −2⁻¹⁰⁷⁵ or −3 × 2⁻¹⁰⁷⁵ towards +0. " +
        "The page draws with what the program read. ";
    if (facts === null)
        return;
    const { D, count } = facts;
    p.dataset.d = String(D);
    p.dataset.case = String(count);
    p.textContent += Number.isNaN(D)
        ? "The page's reckoning: D = b·b − (4·a)·c, in the program's order, is not a number, which fails " +
          "both of the program's tests: its case of two roots."
        : `The page's reckoning: D = b·b − (4·a)·c = ${number(D)}, in the program's order. ${CASES[count]}.`;
}

// The curve and, under it, which equation it is and what is marked.
function draw(text, result) {
    clear(FIGURE);
    shown = { text, result };
    const printed = printedAnswer(result.stdout);
    const { roots } = printed;
    const { coefficients = null, facts = null, misread, why = null } =
        printed.count === null ? {} : reckon(text, printed);
    showReckoning(facts, misread);
    const notes = plot($("plot"), coefficients, facts ?? { count: printed.count, vertex: null }, roots);
    $("plot-caption").textContent = coefficients === null
        ? (roots.length > 0 ? "The program's roots on the x axis; no curve." : "")
        : `y = ${equation(coefficients)}`;
    const finite = roots.filter((r) => Number.isFinite(Number(r)));
    const items = [];
    if (printed.count === 0)
        items.push("No real root, as the program says.");
    else if (roots.length === 2 && roots[0] === roots[1] && finite.length === 2)
        items.push(`Root, as the program printed it: x = ${roots[0]}${printed.count === 1 ? ", the vertex" : ""}.`);
    else if (roots.length === 2)
        items.push(`Roots, as the program printed them: x1 = ${roots[0]} and x2 = ${roots[1]}${["; neither is a " +
            "point on the axis", `; only ${finite[0]} is a point on the axis`, ""][finite.length]}.`);
    if (facts?.vertex) {
        const { x, y } = facts.vertex;
        items.push(`Vertex, computed by this page: (${number(x)}, ${number(y)}); axis of symmetry x = ${number(x)}.`);
    }
    if (coefficients !== null)
        items.push(`y-intercept, computed by this page: (0, ${number(coefficients[2])}).`);
    for (const item of items)
        $("plot-facts").appendChild(document.createElement("li")).textContent = item;
    if (why === null && coefficients?.[0] === 0)
        notes.unshift("a = 0: this is a line, and the program's formula divides by 2a = 0, so its roots are not the line's.");
    $("plot-note").textContent = [why ?? [], notes].flat().join(" ");
}

// Runs the program on the field's text and shows its answer; `quiet` leaves
// the address as it is (the page's own first example).
function solve(quiet = false) {
    const text = $("input").value;
    if (module === null) {
        pending = true;
        say("The program is still loading: it will solve this as soon as it is ready.");
        return;
    }
    pending = false;
    keepInLink(text, quiet);
    root.dataset.runs = String(Number(root.dataset.runs ?? 0) + 1);
    clear(["stdout", "stderr", "status", ...FIGURE]);
    $("copy-output").disabled = true;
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
    $("copy-output").disabled = false;
    draw(text, result);
}

async function load() {
    if (typeof WebAssembly !== "object")
        throw new Error("this browser has no WebAssembly, or it is turned off");
    const url = document.querySelector('link[rel="preload"][as="fetch"]').href;
    const name = url.split("/").pop();
    const response = await fetch(url).catch((e) => {
        throw new Error(`${name} could not be loaded (${e.message})`);
    });
    if (!response.ok)
        throw new Error(`${name}: ${response.status} ${response.statusText}`);
    const compiled = response.headers.get("Content-Type") === "application/wasm"
        ? await WebAssembly.compileStreaming(response)
        : await WebAssembly.compile(await response.arrayBuffer());
    const missing = missingImports(compiled);
    if (missing.length > 0)
        throw new Error(`the module needs ${missing.join(", ")}, which this page does not provide`);
    module = compiled;
}

// A link's input: #input=..., form-encoded; null for none.
const sharedInput = () => new URLSearchParams(location.hash.slice(1)).get("input");

// Solves the link's input, if it has one.
function solveShared() {
    const shared = sharedInput();
    if (shared !== null) {
        $("input").value = shared;
        solve();
    }
    return shared !== null;
}

async function copy(text, what) {
    let done = true;
    await navigator.clipboard.writeText(text).catch(() => {
        // Where the clipboard is not offered (an address that is not
        // secure), the older way.
        const area = document.body.appendChild(document.createElement("textarea"));
        area.value = text;
        area.readOnly = true;
        area.style.cssText = "position: fixed; opacity: 0";
        area.select();
        done = document.execCommand("copy");
        area.remove();
    });
    $("copied").textContent = done ? `${what} copied.` : `${what} could not be copied: select it and copy.`;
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
$("newline").addEventListener("click", () => {
    const field = $("input");
    field.setRangeText("\n", field.selectionStart, field.selectionEnd, "end");
    field.focus();
});
$("copy-output").addEventListener("click", () => copy($("stdout").textContent, "The output"));
$("copy-link").addEventListener("click", () =>
    copy(new URL(linkFor($("input").value), location.href).href, "The link"));
// An example already in the address changes nothing there: solve it anyway.
for (const link of document.querySelectorAll("#examples a"))
    link.addEventListener("click", (event) => {
        if (link.hash === location.hash) {
            event.preventDefault();
            solveShared();
        }
    });
addEventListener("hashchange", solveShared);
new ResizeObserver(() => {
    const svg = $("plot").querySelector("svg");
    if (shown !== null && svg !== null && Math.abs(svg.width.baseVal.value - $("plot").clientWidth) >= 1)
        draw(shown.text, shown.result);
}).observe($("plot"));
$("solve").disabled = false;
$("newline").disabled = false;

// The page's state, for whoever drives it: loading, ready or unavailable.
try {
    await load();
    say("");
    if (pending || !solveShared())
        solve(!pending);
    root.dataset.program = "ready";
} catch (e) {
    say(`The program cannot run here: ${e instanceof Error ? e.message : e}.`);
    $("solve").disabled = true;
    root.dataset.program = "unavailable";
}
// Offline and installed use, once the page has what it needs.
if ("serviceWorker" in navigator) {
    const register = () => navigator.serviceWorker.register("sw.js").catch(() => {});
    if (document.readyState === "complete")
        register();
    else
        addEventListener("load", register);
}
