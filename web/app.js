// SPDX-License-Identifier: MIT

// The page: runs the program's module on what is typed, shows what it
// writes, what it read and, where the page can tell, its working with the
// typed numbers; keeps the input in the address's fragment; and draws the
// curve with what the page itself computes, where that agrees with the
// program.

import { equation, forms, formatG, number, printedAnswer, solveLikeProgram, valueAt, working, written } from "./maths.js";
import { nearMiss, plot, wideText } from "./plot.js";
import { readCoefficients, readingNote } from "./reading.js";
import { missingImports, Run } from "./wasi.js";

const root = document.documentElement;
root.dataset.script = "running"; // for boot.js: the modules loaded and run
const $ = (id) => document.getElementById(id);
const say = (message) => ($("message").textContent = message);
const field = $("input");
// The longest fragment the page puts in the address: browsers keep about
// 2 MB in theirs, some less, and a link that long is no use to anyone.
const LINK_LIMIT = 100000;
const TITLE = "quadratic";
let module = null;
let pending = false; // Enter pressed before the program was ready
let edited = false; // the field typed in before the program was ready
let shown = null; // what is explained and drawn: { text, result, ... }, and the view
let started = false; // the first answer shown, after which answers are brought into view

say("Loading the program…");

// One run of the program with `text` on standard input: what it wrote and
// its exit status.
export function run(text) {
    const { stdout, stderr, status } = new Run(new TextEncoder().encode(text)).start(module);
    const decoder = new TextDecoder();
    return { stdout: decoder.decode(stdout), stderr: decoder.decode(stderr), status };
}

const linkFor = (text) => `#${new URLSearchParams({ input: text })}`;
const linked = () => new URLSearchParams(location.hash.slice(1)).get("input");

// Puts the input in the address, as a new entry of the history where it is
// a new input, or says why it cannot; `quiet` leaves the address as it is.
function keepInLink(text, quiet) {
    const fragment = linkFor(text);
    const fits = fragment.length <= LINK_LIMIT;
    if (!quiet && !fits)
        history.replaceState(null, "", location.pathname + location.search);
    else if (!quiet)
        history[linked() === text ? "replaceState" : "pushState"](null, "", fragment);
    $("link-note").textContent = fits ? "" : `This input is too long for a link (${fragment.length} ` +
        `characters, where the page keeps at most ${LINK_LIMIT}): the address holds none now, the field keeps it.`;
    $("copy-link").disabled = !fits;
}

// Empties the answer: the parts that `ids` names, what the page says of
// it, and the drawing.
function clear(ids) {
    for (const id of [...ids, "copied", "read-note", "discriminant", "root-working", "forms", "plot", "plot-inset",
                      "inset-caption", "plot-caption", "plot-facts", "plot-note", "stale"])
        $(id).replaceChildren();
    delete $("discriminant").dataset.d;
    delete $("discriminant").dataset.case;
    markGloss();
    $("plot-inset").hidden = true;
    document.title = TITLE;
    shown = null;
}

const unsigned = (text) => text.replace(/^-nan/, "nan");

// What the page can say of its own about the input: the coefficients, the
// numbers the program read otherwise than their value, the discriminant and
// the vertex, where its reading and its arithmetic give exactly what the
// program printed; otherwise why not.
function reckon(reading, printed) {
    const { coefficients, misread = [], unsure } = reading;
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

// Under the output: what the program read, and how a number that
// WebAssembly's C library reads otherwise than its value was read.
function showReading(text, reading, misread) {
    let note = readingNote(text, reading, number);
    if (misread.length > 0)
        note += ` It read ${misread.map(({ name, text, as }) =>
            `${name} = ${written(text)} as ${number(as)}, not ${number(Number(text))}`).join(" and ")}: ` +
            "WebAssembly's C library rounds a negative number this close to −2⁻¹⁰⁷⁵ or −3 × 2⁻¹⁰⁷⁵ " +
            "towards +0. The page draws with what the program read.";
    $("read-note").textContent = note;
}

// The working with the typed numbers, the vertex form and the factored
// form, where the page can tell them.
function showWorking({ coefficients, facts }, roots) {
    if (!facts)
        return;
    const [discriminant, verdict, ...rest] = working(...coefficients);
    const d = $("discriminant");
    d.dataset.d = facts.D;
    d.dataset.case = facts.count;
    d.textContent = `${discriminant}\n${verdict}`;
    $("root-working").textContent = rest.join("\n");
    $("forms").textContent = forms(coefficients[0], facts.vertex, facts.count === 2 ? roots : [], facts.roots).join("\n");
}

// Marks the lines of the gloss that this run printed.
function markGloss(count) {
    document.querySelectorAll("#gloss dd").forEach((dd, i) =>
        dd.classList.toggle("said", count !== undefined && (!i || i === count + 1 || (i === 4 && count > 0))));
}

// What the answer means and what it is drawn from, once for each run.
function explain(text, result) {
    const printed = printedAnswer(result.stdout);
    const { count, roots } = printed;
    const reading = readCoefficients(text);
    const r = count === null ? { misread: reading.misread ?? [] } : reckon(reading, printed);
    showReading(text, reading, r.misread);
    showWorking(r, roots);
    markGloss(count);
    const coefficients = r.coefficients ?? null;
    const facts = r.facts ?? { count, vertex: null };
    const name = coefficients !== null ? `y = ${equation(coefficients)}` : "";
    document.title = `${coefficients !== null ? `${equation(coefficients)} = 0`
        : `“${text.trim().replace(/\s+/g, " ").slice(0, 40)}”`}: ${TITLE}`;
    $("plot-caption").textContent = name || (roots.length > 0 ? "The program's roots on the x axis; no curve." : "");
    const finite = roots.filter((x) => Number.isFinite(Number(x)));
    const items = [];
    if (count === 0)
        items.push("No real root.");
    else if (roots.length === 2)
        items.push(`Roots as printed: x1 = ${written(roots[0])}, x2 = ${written(roots[1])}` +
                   (finite.length === 0 ? "; neither on the axis." : finite.length === 1 ? `; only ${written(finite[0])} on the axis.`
                       : count === 1 ? ", the vertex." : "."));
    if (facts.vertex) {
        const [x, y] = [facts.vertex.x, facts.vertex.y].map(number);
        items.push(`Vertex (${x}, ${y}); axis of symmetry x = ${x}.`);
    }
    if (coefficients !== null)
        items.push(`y-intercept (0, ${number(coefficients[2])}).`);
    for (const item of items)
        $("plot-facts").appendChild(document.createElement("li")).textContent = item;
    shown = { text, result, coefficients, facts, roots, why: r.why };
}

// The drawing of what is shown, with its notes and a near miss's inset.
function draw() {
    const { coefficients, facts, roots, why } = shown;
    const drawing = plot($("plot"), coefficients, facts, roots);
    shown.drawing = drawing;
    const notes = [why ?? [], drawing.notes];
    if (why === undefined && coefficients?.[0] === 0)
        notes.unshift("a = 0: this is a line, and the program's formula divides by 2a = 0, so its roots are not the line's.");
    const near = nearMiss(drawing, coefficients, facts);
    $("plot-inset").hidden = !near;
    $("inset-caption").textContent = "";
    if (near) {
        const pixels = near.pixels < 1 ? "under a pixel" : `${Math.round(near.pixels)} pixels`;
        const [x, y] = near.roots ?? [near.vertex.x, near.vertex.y];
        notes.push(`Near miss: ${near.roots ? `the roots ${number(x)} and ${number(y)} are ${number(Math.abs(y - x))} apart`
            : `the vertex (${number(x)}, ${number(y)}) is ${number(Math.abs(y))} ${y < 0 ? "below" : "above"} the axis`}, ` +
            `${pixels} here, and D = ${number(facts.D)}: ${["no real root", "one root", "two roots"][facts.count]} for ` +
            "the program. The inset shows the difference.");
        plot($("plot-inset"), coefficients, facts, roots, near.view);
        const svg = $("plot-inset").firstChild;
        svg.setAttribute("aria-labelledby", "inset-caption");
        svg.removeAttribute("aria-describedby");
        $("inset-caption").textContent = `Inset: x from ${wideText(near.view.x[0], 8)} to ${wideText(near.view.x[1], 8)}.`;
    }
    if (drawing.left.length > 0)
        notes.push(`Labels left out: ${drawing.left.join("; ")}.`);
    $("plot-note").textContent = notes.flat().join(" ");
}

// Runs the program on the field's text and shows its answer; `quiet` leaves
// the address as it is (the page's own first example), and keeps the page
// where it is scrolled.
function solve(quiet = false) {
    const text = field.value;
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
    // Only a stream with text in it is a stop for the keyboard.
    $("stderr").toggleAttribute("tabindex", result.stderr !== "");
    $("status").textContent = `exit status ${result.status}`;
    $("printed-input").textContent = text;
    $("copy-output").disabled = false;
    explain(text, result);
    draw();
    delete $("answer").dataset.stale;
    // On a narrow screen the answer is below the form: bring it into view.
    const top = $("stdout").getBoundingClientRect().top;
    if (started && !quiet && (top < 0 || top > innerHeight - 80)) {
        const still = matchMedia("(prefers-reduced-motion: reduce)").matches;
        $("answer").scrollIntoView({ block: "start", behavior: still ? "auto" : "smooth" });
        $("stdout").focus({ preventScroll: true });
    }
}

// Marks the answer as being for an earlier input while the field holds
// another.
function markStale() {
    if (module === null)
        edited = true;
    const stale = shown !== null && field.value !== shown.text;
    $("answer").toggleAttribute("data-stale", stale);
    $("stale").textContent = stale ? "This answer is for the earlier input." : "";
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
    const shared = linked();
    if (shared !== null) {
        field.value = shared;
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
field.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && !event.shiftKey && !event.isComposing) {
        event.preventDefault();
        solve();
    }
});
field.addEventListener("input", markStale);
$("newline").addEventListener("click", () => {
    field.setRangeText("\n", field.selectionStart, field.selectionEnd, "end");
    field.focus();
    markStale();
});
$("copy-output").addEventListener("click", () => copy($("stdout").textContent, "The output"));
$("copy-link").addEventListener("click", () => copy(new URL(linkFor(field.value), location).href, "The link"));
// An example already in the address changes nothing there: solve it anyway.
for (const link of document.querySelectorAll("#examples a"))
    link.addEventListener("click", (event) => {
        if (link.hash === location.hash && solveShared())
            event.preventDefault();
    });
// A new address solves its input; one without any, the page's own example.
addEventListener("hashchange", () => {
    if (module !== null && !solveShared()) {
        field.value = field.defaultValue;
        solve(true);
    }
});
new ResizeObserver(() => {
    const svg = $("plot").querySelector("svg");
    if (shown !== null && svg !== null && Math.abs(svg.width.baseVal.value - $("plot").clientWidth) >= 1)
        draw();
}).observe($("plot"));

$("solve").disabled = $("newline").disabled = false;

// The page's state, for whoever drives it: loading, ready or unavailable.
try {
    await load();
    say("");
    // What was typed while the program loaded is solved, not replaced.
    if (pending || edited)
        solve();
    else if (!solveShared())
        solve(true);
    root.dataset.program = "ready";
    started = true;
} catch (e) {
    say(`The program cannot run here: ${e.message ?? e}.`);
    $("solve").disabled = $("newline").disabled = true;
    root.dataset.program = "unavailable";
}
