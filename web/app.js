// SPDX-License-Identifier: MIT

// The page: runs the program's module on what is typed, shows what it
// writes, what it read and, where the page can tell, its working with the
// typed numbers; keeps the input in the address's fragment; and draws the
// curve with what the page itself computes, where that agrees with the
// program, in a drawing that can be explored and saved.

import { equation, forms, formatG, number, pair, printedAnswer, solveLikeProgram, valueAt, working, written } from "./maths.js";
import { add, big, element, log10, nearMiss, panned, plot, scale, sub, toDouble, wideText, zoomed } from "./plot.js";
import { readCoefficients, readingNote } from "./reading.js";
import { missingImports, run as runModule } from "./wasi.js";

const root = document.documentElement;
root.dataset.script = "running"; // for boot.js: the modules loaded and run
const $ = (id) => document.getElementById(id);
const put = (id, text) => ($(id).textContent = text);
const say = (message) => put("message", message);
const field = $("input");
const plotArea = $("plot");
// The longest fragment the page puts in the address: browsers keep about
// 2 MB in theirs, some less, and a link that long is no use to anyone.
const LINK_LIMIT = 100000;
const TITLE = "quadratic";
let module = null;
let pending = false; // Enter pressed before the program was ready
let edited = false; // the field typed in before the program was ready
let shown = null; // what is explained and drawn: { text, result, ... }, and the view
let cursor = null; // the x of the point read off the curve, a wide number
let runs = 0; // how many times the program has run, for whoever drives the page
let started = false; // the first answer shown, after which answers are brought into view

say("Loading the program…");

// One run of the program with `text` on standard input: what it wrote and
// its exit status.
export const run = (text) => runModule(module, new TextEncoder().encode(text));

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
    put("link-note", fits ? "" : `This input is too long for a link (${fragment.length} ` +
        `characters, where the page keeps at most ${LINK_LIMIT}): the address holds none now, the field keeps it.`);
    $("copy-link").disabled = !fits;
}

// Empties the answer: what the program wrote, what the page says of it,
// and the drawing.
function clear() {
    for (const id of ("stdout stderr status copied read-note discriminant root-working forms plot plot-inset " +
                      "plot-caption plot-facts plot-note plot-readout stale").split(" "))
        $(id).replaceChildren();
    const { dataset } = $("discriminant");
    delete dataset.d;
    delete dataset.case;
    markGloss();
    $("plot-inset").hidden = $("explore").hidden = true;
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
    if (unsure)
        return refuse(`The page cannot tell how the program reads “${unsure}”`);
    if (!coefficients.every(isFinite))
        return refuse("A coefficient is infinite or not a number");
    const page = solveLikeProgram(...coefficients);
    if (printed.count !== page.count || printed.roots.length !== page.roots.length ||
        page.roots.some((x, i) => unsigned(formatG(x)) !== unsigned(printed.roots[i])))
        return refuse("The page's reading of the input does not give what the program printed");
    const y = coefficients[0] === 0 ? NaN : valueAt(coefficients, page.h);
    const vertex = isFinite(page.h) && isFinite(y) ? { x: page.h, y } : null;
    return { coefficients, misread, facts: { ...page, vertex } };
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
    // Under the output: what the program read, and how a number that
    // WebAssembly's C library reads otherwise than its value was read.
    put("read-note", readingNote(text, reading, number) + (r.misread.length ? ` It read ${r.misread.map(
        ({ name, text, as }) => `${name} = ${written(text)} as ${number(as)}, not ${number(Number(text))}`).join(" and ")}: ` +
        "WebAssembly's C library rounds a negative number this close to −2⁻¹⁰⁷⁵ or −3 × 2⁻¹⁰⁷⁵ towards +0. " +
        "The page draws with what the program read." : ""));
    const coefficients = r.coefficients ?? null;
    const facts = r.facts ?? { count, vertex: null };
    // The working with the typed numbers, the vertex form and the factored
    // form, where the page can tell them.
    if (r.facts) {
        const [discriminant, verdict, ...rest] = working(...coefficients);
        const d = $("discriminant");
        d.dataset.d = facts.D;
        d.dataset.case = count;
        d.textContent = `${discriminant}\n${verdict}`;
        put("root-working", rest.join("\n"));
        put("forms", forms(coefficients[0], facts.vertex, count === 2 ? roots : [], facts.roots).join("\n"));
    }
    markGloss(count);
    const name = coefficients && equation(coefficients);
    document.title = `${name ? `${name} = 0` : `“${text.trim().replace(/\s+/g, " ").slice(0, 40)}”`}: ${TITLE}`;
    put("plot-caption", name ? `y = ${name}` : roots.length ? "The program's roots on the x axis; no curve." : "");
    shown = { text, result, coefficients, facts, roots, why: r.why, view: null };
}

// The drawing of what is shown, over `shown.view` (null: the page's
// window), with its notes, a near miss's inset and the point read off the
// curve.
function draw() {
    const { coefficients, facts, roots, why, view } = shown;
    const drawing = plot(plotArea, coefficients, facts, roots, view);
    shown.drawing = drawing;
    $("explore").hidden = !drawing.value;
    // Under it, what its markers mark, and what it does not show.
    put("plot-facts", drawing.marked.length ? `Marked: ${drawing.marked.join("; ")}.` : "");
    const notes = [why ?? [], drawing.notes];
    if (why === undefined && coefficients?.[0] === 0)
        notes.unshift("a = 0: this is a line, and the program's formula divides by 2a = 0, so its roots are not the line's.");
    const near = !view && nearMiss(drawing, coefficients, facts);
    $("plot-inset").hidden = !near;
    if (near) {
        const pixels = near.pixels < 1 ? "under a pixel" : `${Math.round(near.pixels)} pixels`;
        const [x, y] = near.roots ?? [near.vertex.x, near.vertex.y];
        notes.push(`Near miss: ${near.roots ? `the roots ${number(x)} and ${number(y)} are ${number(Math.abs(y - x))} apart`
            : `the vertex ${pair(x, y)} is ${number(Math.abs(y))} ${y < 0 ? "below" : "above"} the axis`}, ` +
            `${pixels} here, and D = ${number(facts.D)}: ${["no real root", "one root", "two roots"][facts.count]} for ` +
            "the program. The inset shows the difference.");
        // (Named by the note, which says what it shows.)
        plot($("plot-inset"), coefficients, facts, roots, near.view, "plot-note");
    }
    if (drawing.left.length)
        notes.push(`Labels left out: ${drawing.left.join("; ")}.`);
    put("plot-note", notes.flat().join(" "));
    if (cursor)
        point(cursor);
}

// The point of the curve at `x`, to the digits that a pixel tells apart:
// marked, and said (politely, where `announce`).
function point(x, announce) {
    const { screen, value, view } = shown.drawing;
    const svg = plotArea.firstChild;
    svg.querySelector(".cursor")?.remove();
    const d = toDouble(x);
    const digits = Math.log10(Math.abs(d) || 1) - log10(sub(view.x[1], view.x[0])) + Math.log10(screen.frame.width);
    const xd = Number(d.toPrecision(Math.min(17, Math.max(1, Math.ceil(digits) + 1))));
    const y = value((cursor = big(xd)));
    svg.append(element("circle", { class: "cursor", cx: screen.px(cursor), cy: screen.py(y), r: 4,
                                   "clip-path": `url(#${svg.id}-frame)` }));
    $("plot-readout").setAttribute("aria-live", announce ? "polite" : "off");
    put("plot-readout", `On the curve: x = ${number(xd)}, y = ${wideText(y, 7)}.`);
}

// Runs the program on the field's text and shows its answer; `quiet` leaves
// the address as it is (the page's own first example), and keeps the page
// where it is scrolled.
function solve(quiet = false) {
    const text = field.value;
    pending = !module;
    if (pending)
        return say("The program is still loading: it will solve this as soon as it is ready.");
    keepInLink(text, quiet);
    root.dataset.runs = ++runs;
    clear();
    cursor = null;
    $("copy-output").disabled = true;
    let result;
    try {
        result = run(text);
    } catch (e) {
        return say(`The program stopped: ${e.message ?? e}.`);
    }
    say("");
    put("stdout", result.stdout);
    put("stderr", result.stderr);
    // Only a stream with text in it is a stop for the keyboard.
    $("stderr").toggleAttribute("tabindex", !!result.stderr);
    put("status", `exit status ${result.status}`);
    put("printed-input", text);
    $("copy-output").disabled = false;
    explain(text, result);
    // The curve a frame later, so that the answer is painted first: the
    // drawing is most of a run's work. #plot is busy until then.
    plotArea.setAttribute("aria-busy", "true");
    requestAnimationFrame(() => setTimeout(() => {
        if (shown)
            draw();
        plotArea.removeAttribute("aria-busy");
    }));
    // On a narrow screen the answer is below the form: bring it into view.
    // (Not at the first answer, which is laid out once, with the page.)
    const top = started && !quiet && $("stdout").getBoundingClientRect().top;
    if (top < 0 || top > innerHeight - 80) {
        $("answer").scrollIntoView();
        $("stdout").focus({ preventScroll: true });
    }
}

// Marks the answer as being for an earlier input while the field holds
// another.
function markStale() {
    edited ||= !module;
    put("stale", shown && field.value !== shown.text ? "This answer is for the earlier input." : "");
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
    if (missing.length)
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
        put("copied", `${what} copied.`);
    } catch {
        put("copied", `${what} could not be copied here: select it and copy.`);
    }
}

// The drawing as a file of its own, SVG, with each element's colours and
// fonts as shown, on the page's background; or PNG, that file as the
// browser paints it, at twice its size. Saved under the input's name.
async function save(png) {
    const svg = plotArea.firstChild;
    const copy = svg.cloneNode(true);
    const from = svg.querySelectorAll("*");
    copy.querySelectorAll("*").forEach((e, i) => {
        const style = getComputedStyle(from[i]);
        for (const p of "fill stroke stroke-width stroke-dasharray font-family font-size font-weight".split(" "))
            e.setAttribute(p, style.getPropertyValue(p));
    });
    copy.prepend(element("rect", { width: "100%", height: "100%", fill: getComputedStyle(document.body).backgroundColor }));
    let file = new Blob([new XMLSerializer().serializeToString(copy)], { type: "image/svg+xml" });
    if (png) {
        const image = new Image();
        image.src = URL.createObjectURL(file);
        await image.decode();
        const canvas = new OffscreenCanvas(image.width * 2, image.height * 2);
        canvas.getContext("2d").drawImage(image, 0, 0, canvas.width, canvas.height);
        file = await canvas.convertToBlob();
    }
    const a = document.createElement("a");
    a.href = URL.createObjectURL(file);
    a.download = `${field.value.trim().replace(/[^\w.+-]+/g, "_").slice(0, 60) || TITLE}.${png ? "png" : "svg"}`;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href));
}

$("dialogue").onsubmit = (event) => {
    event.preventDefault();
    solve();
};
field.onkeydown = (event) => {
    if (event.key === "Enter" && !event.shiftKey && !event.isComposing) {
        event.preventDefault();
        solve();
    }
};
field.oninput = markStale;
$("newline").onclick = () => {
    field.setRangeText("\n", field.selectionStart, field.selectionEnd, "end");
    field.focus();
    markStale();
};
$("copy-output").onclick = () => copy($("stdout").textContent, "The output");
$("copy-link").onclick = () => copy(new URL(linkFor(field.value), location).href, "The link");
// An example already in the address changes nothing there: solve it anyway.
for (const link of document.querySelectorAll("#examples a"))
    link.onclick = (event) => {
        if (link.hash === location.hash && solveShared())
            event.preventDefault();
    };
// A new address solves its input; one without any, the page's own example.
onhashchange = () => {
    if (module && !solveShared()) {
        field.value = field.defaultValue;
        solve(true);
    }
};
new ResizeObserver(() => {
    const svg = plotArea.querySelector("svg");
    if (shown && svg && Math.abs(svg.width.baseVal.value - plotArea.clientWidth) >= 1)
        draw();
}).observe(plotArea);

// Exploring the drawing, where it has a curve: the point under the pointer
// or a tap is read off it; a drag pans, two fingers or the wheel zoom; the
// keys move along the curve, pan and zoom; the buttons reset and save.
const pointers = new Map();
let gesture = null;
const drawn = () => shown?.drawing?.value && shown.drawing;
// Shows the drawing over another view; null goes back to the page's.
const show = (view) => {
    shown.view = view;
    draw();
};
// Zooms by `f` (under 1: in) about the point `at` of the drawing, or the
// point read off the curve, or the middle of the frame.
const zoom = (f, at) => {
    const { view, value, screen: { frame, at: back } } = drawn();
    show(zoomed(view, at ?? (cursor ? [cursor, value(cursor)] : back(frame.x + frame.width / 2, frame.y + frame.height / 2)), f));
};
const local = (event) => {
    const box = plotArea.firstChild.getBoundingClientRect();
    return [event.clientX - box.left, event.clientY - box.top];
};
const under = (event) => drawn().screen.at(...local(event));
const apart = (p, q) => Math.hypot(p[0] - q[0], p[1] - q[1]);
// What a gesture starts from: the view, and where the pointers were.
const start = (moved) => (gesture = pointers.size && { ...drawn(), at: [...pointers.values()], moved });
plotArea.onpointerdown = (event) => {
    if (drawn()) {
        plotArea.setPointerCapture(event.pointerId);
        pointers.set(event.pointerId, local(event));
        start(pointers.size > 1);
    }
};
plotArea.onpointermove = (event) => {
    if (!drawn())
        return;
    if (!pointers.has(event.pointerId))
        return point(under(event)[0]);
    const p = local(event);
    pointers.set(event.pointerId, p);
    const { view, screen, at: [a, b] } = gesture;
    const [c, d] = [...pointers.values()];
    if (b && d)
        show(zoomed(view, screen.at((a[0] + b[0]) / 2, (a[1] + b[1]) / 2), apart(a, b) / Math.max(1, apart(c, d))));
    else if ((gesture.moved ||= apart(p, a) > 3))
        show(panned(view, (a[0] - p[0]) / screen.frame.width, (p[1] - a[1]) / screen.frame.height));
};
plotArea.onpointerup = plotArea.onpointercancel = (event) => {
    // A tap reads the curve where it touched.
    if (pointers.delete(event.pointerId) && !gesture.moved && !pointers.size && drawn())
        point(under(event)[0]);
    start(true);
};
plotArea.onwheel = (event) => {
    if (drawn()) {
        event.preventDefault();
        zoom(1.2 ** Math.max(-3, Math.min(3, event.deltaY / 100)), under(event));
    }
};
plotArea.onkeydown = (event) => {
    const drawing = drawn();
    const step = { ArrowLeft: -1, ArrowRight: 1 }[event.key];
    if (!drawing)
        return;
    const { view, screen } = drawing;
    if (step && event.shiftKey)
        show(panned(view, step / 10, 0));
    else if (step)
        point(add(cursor ?? screen.at(screen.frame.x + screen.frame.width / 2, 0)[0],
                  scale(sub(view.x[1], view.x[0]), step / 50)), true);
    else if ("+=-0".includes(event.key))
        event.key === "0" ? show(null) : zoom(event.key === "-" ? 1.5 : 1 / 1.5);
    else
        return;
    event.preventDefault();
};
$("reset").onclick = () => drawn() && show(null);
$("save-svg").onclick = () => drawn() && save(false);
$("save-png").onclick = () => drawn() && save(true);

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
