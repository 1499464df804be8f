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
const say = (message) => ($("message").textContent = message);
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
    const decoder = new TextDecoder();
    return { stdout: decoder.decode(stdout), stderr: decoder.decode(stderr), status };
}

const linkFor = (text) => `#${new URLSearchParams({ input: text })}`;

// Puts the input in the address, or says why it cannot; `quiet` leaves the
// address as it is.
function keepInLink(text, quiet) {
    const fragment = linkFor(text);
    const fits = fragment.length <= LINK_LIMIT;
    if (!quiet)
        history.replaceState(null, "", fits ? fragment : location.pathname + location.search);
    $("link-note").textContent = fits ? "" : `This input is too long for a link (${fragment.length} ` +
        `characters, where the page keeps at most ${LINK_LIMIT}): the address holds none now, the field keeps it.`;
    $("copy-link").disabled = !fits;
}

// Empties the answer's parts that `ids` names, the discriminant and the
// drawing.
function clear(ids) {
    for (const id of [...ids, "discriminant", "plot", "plot-caption", "plot-facts", "plot-note"])
        $(id).replaceChildren();
    delete $("discriminant").dataset.d;
    delete $("discriminant").dataset.case;
    shown = null;
}

const unsigned = (text) => text.replace(/^-nan/, "nan");

// What the page can say of its own about the input: the coefficients, the
// numbers the program read otherwise than their value, the discriminant and
// the vertex, where its reading and its arithmetic give exactly what the
// program printed; otherwise why not.
function reckon(text, printed) {
    const { coefficients, misread = [], unsure } = readCoefficients(text);
    const refuse = (why) => ({ misread, why: `${why}: no curve, and none of the page's own values.` });
    if (unsure !== undefined)
        return refuse(`The page cannot tell how the program reads “${unsure}”`);
    if (!coefficients.every(Number.isFinite))
        return refuse("A coefficient is infinite or not a number");
    const page = solveLikeProgram(...coefficients);
    if (printed.count !== page.count || printed.roots.length !== page.roots.length ||
        page.roots.some((x, i) => unsigned(formatG(x)) !== unsigned(printed.roots[i])))
        return refuse("The page's reading of the input does not give what the program printed");
    const y = coefficients[0] === 0 ? NaN : valueAt(coefficients, page.h);
    const vertex = Number.isFinite(page.h) && Number.isFinite(y) ? { x: page.h, y } : null;
    return { coefficients, misread, facts: { ...page, vertex } };
}

const CASES = [
    "D < 0: the program's case of no real root",
    "0 ≤ D < EPS = 10⁻⁷: the program's case of one root, −b / (2a)",
    "D ≥ EPS = 10⁻⁷, or D not a number: the program's case of two roots",
];

// Beside the verdict: how the program read a number that WebAssembly's C
// library reads otherwise than its value, and the discriminant as the page
// computes it, where it has it.
function showReckoning(facts, misread = []) {
    const p = $("discriminant");
    if (misread.length > 0)
        p.textContent = `The program read ${misread.map(({ name, text, as }) =>
            `${name} = ${written(text)} as ${formatG(as)}, not ${formatG(Number(text))}`).join(" and ")}: ` +
            "WebAssembly's C library rounds a negative number this close to −2⁻¹⁰⁷⁵ or −3 × 2⁻¹⁰⁷⁵ towards +0. " +
            "The page draws with what the program read. ";
    if (facts === null)
        return;
    const { D, count } = facts;
    p.dataset.d = D;
    p.dataset.case = count;
    p.textContent += `The page's reckoning: D = b·b − (4·a)·c = ${number(D)}, in the program's order. ${CASES[count]}.`;
}

// The curve and, under it, which equation it is and what is marked.
function draw(text, result) {
    clear([]);
    shown = { text, result };
    const printed = printedAnswer(result.stdout);
    const { count, roots } = printed;
    const { coefficients = null, facts = null, misread, why } = count === null ? {} : reckon(text, printed);
    showReckoning(facts, misread);
    const notes = plot($("plot"), coefficients, facts ?? { count, vertex: null }, roots);
    $("plot-caption").textContent = coefficients !== null ? `y = ${equation(coefficients)}`
        : roots.length > 0 ? "The program's roots on the x axis; no curve." : "";
    const finite = roots.filter((r) => Number.isFinite(Number(r)));
    const items = [];
    if (count === 0)
        items.push("No real root, as the program says.");
    else if (roots.length === 2)
        items.push(`Roots, as the program printed them: x1 = ${roots[0]} and x2 = ${roots[1]}` +
                   [": neither is a point on the axis.", `: only ${finite[0]} is a point on the axis.`,
                    count === 1 ? ", the vertex." : "."][finite.length]);
    if (facts?.vertex) {
        const [x, y] = [facts.vertex.x, facts.vertex.y].map(number);
        items.push(`Vertex, computed by this page: (${x}, ${y}); axis of symmetry x = ${x}.`);
    }
    if (coefficients !== null)
        items.push(`y-intercept, computed by this page: (0, ${number(coefficients[2])}).`);
    for (const item of items)
        $("plot-facts").appendChild(document.createElement("li")).textContent = item;
    if (why === undefined && coefficients?.[0] === 0)
        notes.unshift("a = 0: this is a line, and the program's formula divides by 2a = 0, so its roots are not the line's.");
    $("plot-note").textContent = [why ?? [], notes].flat().join(" ");
}

// Runs the program on the field's text and shows its answer; `quiet` leaves
// the address as it is (the page's own first example).
function solve(quiet = false) {
    const text = $("input").value;
    pending = module === null;
    if (pending)
        return say("The program is still loading: it will solve this as soon as it is ready.");
    keepInLink(text, quiet);
    root.dataset.runs = Number(root.dataset.runs ?? 0) + 1;
    clear(["stdout", "stderr", "status"]);
    $("copy-output").disabled = true;
    let result;
    try {
        result = run(text);
    } catch (e) {
        return say(`The program stopped: ${e.message ?? e}.`);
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
    const url = document.querySelector("link[as=fetch]").href;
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

// Solves a link's input (#input=..., form-encoded), if it has one.
function solveShared() {
    const shared = new URLSearchParams(location.hash.slice(1)).get("input");
    if (shared !== null) {
        $("input").value = shared;
        solve();
    }
    return shared !== null;
}

// The clipboard is there for secure pages alone (https, localhost).
async function copy(text, what) {
    try {
        await navigator.clipboard.writeText(text);
        $("copied").textContent = `${what} copied.`;
    } catch {
        $("copied").textContent = `${what} could not be copied here: select it and copy.`;
    }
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
$("copy-link").addEventListener("click", () => copy(new URL(linkFor($("input").value), location).href, "The link"));
// An example already in the address changes nothing there: solve it anyway.
for (const link of document.querySelectorAll("#examples a"))
    link.addEventListener("click", (event) => {
        if (link.hash === location.hash && solveShared())
            event.preventDefault();
    });
addEventListener("hashchange", solveShared);
new ResizeObserver(() => {
    const svg = $("plot").querySelector("svg");
    if (shown !== null && svg !== null && Math.abs(svg.width.baseVal.value - $("plot").clientWidth) >= 1)
        draw(shown.text, shown.result);
}).observe($("plot"));
$("solve").disabled = $("newline").disabled = false;

// The page's state, for whoever drives it: loading, ready or unavailable.
try {
    await load();
    say("");
    if (pending || !solveShared())
        solve(!pending);
    root.dataset.program = "ready";
} catch (e) {
    say(`The program cannot run here: ${e.message ?? e}.`);
    $("solve").disabled = true;
    root.dataset.program = "unavailable";
}
