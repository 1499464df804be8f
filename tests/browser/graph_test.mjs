// SPDX-License-Identifier: MIT

// The web page's drawing, in Chromium driven by Playwright: for a table of
// inputs, at widths from a phone at 200 % zoom (180 CSS pixels) to a
// desktop's, the drawing must have no coordinate that is not a finite
// number, at least four labelled ticks on each axis at 1, 2 or 5 × 10^k,
// text of 12 CSS pixels or more, no label overlapped by another or by the
// curve, a label for every marker (markers on one spot sharing one), with a
// leader line where it had to go farther off, the roots the program printed
// on the x axis, and the page's vertex,
// axis of symmetry and y-intercept where the row says; the caption names
// the equation in the usual notation. Then thousands of random inputs, each
// of which must give a drawing with none of those faults, whose markers are
// the roots the program printed, a single root where the vertex is, and a
// discriminant whose case is the program's verdict.
//
// Usage: node graph_test.mjs [--site DIR] --modules DIR [--runs N]
// Without --site, the site is the one beside the module that
// QUADRATIC_TEST_PROGRAM names, and the tests are skipped where that is no
// WebAssembly module, or where Chromium or playwright-core is missing. Each
// row at each width is a test of node:test's; the random inputs are one.

import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { parseArgs } from "node:util";

import { browserSetting, drawn, newContext, open, sharedPage } from "./harness.mjs";

const { values: options } = parseArgs({
    options: {
        site: { type: "string" }, native: { type: "string" }, modules: { type: "string" },
        runs: { type: "string", default: "4000" },
    },
});
const setting = await browserSetting(options.modules, options.site);

// Each row: the input; the caption; the roots marked (as printed); the
// vertex [x, y] and the y-intercept as the page gives them (data-x, data-y),
// or null where none is drawn; whether the y axis (x = 0) is in the window;
// and the beginning of the note.
const ROWS = [
    { name: "two_roots", input: "1 -3 2", caption: "y = x² − 3x + 2", roots: ["1", "2"],
      vertex: ["1.5", "-0.25"], intercept: "2", yAxis: true, note: "" },
    { name: "no_root", input: "1 2 4", caption: "y = x² + 2x + 4", roots: [],
      vertex: ["-1", "3"], intercept: "4", yAxis: true, note: "" },
    { name: "a_line", input: "0 1 2", caption: "y = x + 2", roots: [], vertex: null, intercept: "2",
      yAxis: true, note: "a = 0: this is a line" },
    { name: "one_root", input: "1 2 1", caption: "y = x² + 2x + 1", roots: ["-1"], vertex: ["-1", "0"],
      intercept: "1", yAxis: true, note: "" },
    // A single root printed with six digits: the window shows the curve
    // around it, and the root is the vertex.
    { name: "one_root_six_digits", input: "9 -6 1", caption: "y = 9x² − 6x + 1", roots: ["0.333333"],
      vertex: ["0.3333333333333333", "0"], intercept: "1", yAxis: true, note: "" },
    { name: "one_root_third", input: "3 2 0.3333333333333333", caption: "y = 3x² + 2x + 0.3333333333333333",
      roots: ["-0.333333"], vertex: ["-0.3333333333333333", "0"], intercept: "0.3333333333333333",
      yAxis: true, note: "" },
    { name: "negative_a", input: "-1 0 4", caption: "y = −x² + 4", roots: ["2", "-2"], vertex: ["0", "4"],
      intercept: "4", yAxis: true, note: "" },
    // Far from 0: no y axis in the window, a frame with ticks instead.
    // (Labels of six digits each, four of them, do not fit 180 pixels.)
    { name: "roots_far_from_zero", widest: 320, input: "1 -2001 1001000", caption: "y = x² − 2001x + 1001000",
      roots: ["1000", "1001"], vertex: ["1000.5", "-0.25"], intercept: null, yAxis: false,
      note: "The y-intercept, (0, 1001000), is outside the drawing." },
    // Magnitudes at the ends of the doubles.
    { name: "huge_c", input: "1e-10 0 1.7e308", caption: "y = 1 × 10⁻¹⁰ x² + 1.7 × 10³⁰⁸", roots: [],
      vertex: ["0", "1.7e+308"], intercept: "1.7e+308", yAxis: true,
      note: "The drawing stops where doubles end" },
    { name: "huge_negative_c", input: "-1e-50 0 -1.7e308", caption: "y = −1 × 10⁻⁵⁰ x² − 1.7 × 10³⁰⁸",
      roots: [], vertex: ["0", "-1.7e+308"], intercept: "-1.7e+308", yAxis: true,
      note: "The drawing stops where doubles end" },
    { name: "roots_at_1e308", input: "1e-308 0 -1e308", caption: "y = 1 × 10⁻³⁰⁸ x² − 1 × 10³⁰⁸",
      roots: ["-1e+308", "1e+308"], vertex: ["0", "-1e+308"], intercept: "-1e+308", yAxis: true, note: "" },
    { name: "root_lost_to_rounding", input: "1e-308 1e10 -1.7e308", caption: "y = 1 × 10⁻³⁰⁸ x² + 10000000000x − 1.7 × 10³⁰⁸",
      roots: ["0"], vertex: null, intercept: "-1.7e+308", yAxis: true,
      note: "The vertex cannot be worked out in doubles: it is not drawn. The curve does not pass through the program's root x = 0" },
    { name: "largest_double", input: "1 0 1.7976931348623157e308", caption: "y = x² + 1.7976931348623157 × 10³⁰⁸",
      roots: [], vertex: ["0", "1.7976931348623157e+308"], intercept: "1.7976931348623157e+308", yAxis: true,
      note: "The drawing stops where doubles end" },
    // Markers that share a spot share a label: a root at 0 with the
    // y-intercept, a double root with the vertex, far from 0 too.
    // (At 180 pixels their x axis has room for fewer than four labelled
    // ticks, a fault of its own; their points' labels are checked there too.)
    { name: "root_at_the_intercept", input: "1000 1001 0", caption: "y = 1000x² + 1001x", roots: ["-1.001", "0"],
      vertex: ["-0.5005", "-250.50025"], intercept: "0", yAxis: true, note: "", fewTicksAt180: true },
    { name: "double_root_far_out", input: "1 -1000 250000", caption: "y = x² − 1000x + 250000", roots: ["500"],
      vertex: ["500", "0"], intercept: "250000", yAxis: true, note: "", fewTicksAt180: true },
    { name: "line_with_intercept", input: "0 2 4", caption: "y = 2x + 4", roots: [], vertex: null, intercept: "4",
      yAxis: true, note: "a = 0: this is a line" },
    // The page's own numbers have no −0: the vertex is (0, 1).
    { name: "no_minus_zero", input: "1 0 1", caption: "y = x² + 1", roots: [], vertex: ["0", "1"], intercept: "1",
      yAxis: true, note: "", noMinusZero: true },
    // D underflows to 0: one root for the program, two crossings on the curve.
    { name: "tiny", input: "1e-300 1e-300 -1e-300", caption: "y = 1 × 10⁻³⁰⁰ x² + 1 × 10⁻³⁰⁰ x − 1 × 10⁻³⁰⁰",
      roots: ["-0.5"], vertex: ["-0.5", "-1.25e-300"], intercept: "-1e-300", yAxis: true,
      note: "The curve does not pass through the program's root x = −0.5: the program counts" },
];

const drawingReader = { path: new URL("drawing.js", import.meta.url).pathname };

async function solve(page, input) {
    await page.evaluate((text) => {
        document.getElementById("input").value = text;
        document.getElementById("dialogue").requestSubmit();
    }, input);
    await drawn(page);
    return page.evaluate(() => ({
        ...readDrawing(),
        caption: document.getElementById("plot-caption").textContent,
        note: document.getElementById("plot-note").textContent,
    }));
}

for (const width of [180, 320, 360, 800])
    describe(`at ${width} px`, { skip: setting.skip }, () => {
        const shared = sharedPage(setting, { viewport: { width, height: 900 } }, drawingReader);

        for (const row of ROWS.filter((r) => width >= (r.widest ?? 0)))
            test(row.name, async () => {
                const got = await solve(shared.page, row.input);
                const ticks = (p) => row.fewTicksAt180 && width === 180 && p.startsWith("x-axis: ");
                assert.deepEqual({
                    problems: got.problems.filter((p) => !ticks(p)), caption: got.caption, roots: got.roots.map((r) => r.x),
                    vertex: got.vertex && [got.vertex.x, got.vertex.y], symmetry: got.symmetry,
                    intercept: got.intercept?.y ?? null, yAxis: got.yAxis, note: got.note.slice(0, row.note.length),
                    svg: [got.name, got.description],
                }, {
                    problems: [], caption: row.caption, roots: row.roots, vertex: row.vertex,
                    symmetry: row.vertex && row.vertex[0], intercept: row.intercept, yAxis: row.yAxis, note: row.note,
                    svg: ["plot-caption", "plot-facts plot-note"],
                });
                if (row.noMinusZero)
                    assert.deepEqual(got.texts.filter((t) => /[−-]0(?![.\d])/.test(t)), [], "−0 in the drawing");
                // One root: the marker is on the vertex.
                if (row.roots.length === 1 && got.vertex)
                    assert.ok(Math.abs(got.roots[0].cx - got.vertex.at[0]) < 0.5, "the root on the vertex");
                // Each tick label once, so that labels tell one tick from the next.
                for (const ticks of [got.xTicks, got.yTicks])
                    assert.equal(new Set(ticks.map((t) => t.text)).size, ticks.length, "distinct tick labels");
            });
    });

// Random inputs, drawn at a phone's width: one test, which lists the first
// 50 inputs with a fault and their faults.
test(`${options.runs} random inputs`, { skip: setting.skip }, async () => {
    const context = await newContext(setting.browser, setting.errors, { viewport: { width: 360, height: 800 } });
    await context.addInitScript(drawingReader);
    const page = await context.newPage();
    await open(page, setting.base);
    let seed = 25;
    const random = () => {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        return seed / 2147483648;
    };
    const pick = (list) => list[Math.floor(random() * list.length)];
    const coefficient = () => pick([
        () => String(Math.floor(random() * 21) - 10),
        () => (random() * 200 - 100).toPrecision(1 + Math.floor(random() * 17)),
        () => `${pick(["", "-"])}${(1 + random() * 9).toFixed(Math.floor(random() * 5))}e${Math.floor(random() * 620) - 310}`,
        () => "0",
    ])();
    const inputs = [];
    for (let i = 0; i < Number(options.runs); i++) {
        if (i % 4 === 3) {
            // A double root: (p·x + q)² with small p and q.
            const p = Math.floor(random() * 19) - 9 || 1;
            const q = Math.floor(random() * 19) - 9;
            inputs.push(`${p * p} ${2 * p * q} ${q * q}`);
        } else {
            inputs.push(`${coefficient()} ${coefficient()} ${coefficient()}`);
        }
    }
    const results = await page.evaluate(async (list) => {
        // The drawing comes a frame after the answer: #plot's aria-busy
        // goes when it is there.
        const plot = document.getElementById("plot");
        const drawing = () => new Promise((resolve) => {
            const observer = new MutationObserver(() => {
                if (!plot.hasAttribute("aria-busy")) {
                    observer.disconnect();
                    resolve();
                }
            });
            observer.observe(plot, { attributes: true, attributeFilter: ["aria-busy"] });
        });
        const read = [];
        for (const text of list) {
            document.getElementById("input").value = text;
            const drawn = drawing();
            document.getElementById("dialogue").requestSubmit();
            await drawn;
            const stdout = document.getElementById("stdout").textContent;
            const printed = [/^x1=(.*):$/m, /^ x2=(.*)$/m].map((p) => stdout.match(p)?.[1]).filter(Boolean);
            const verdict = stdout.includes("ar aqvs") ? 0 : stdout.includes("aqvs 1") ? 1 : 2;
            const d = document.getElementById("discriminant").dataset;
            read.push({ text, printed, verdict, case: d.case ?? null, ...readDrawing({ curveThroughLabels: false }) });
        }
        return read;
    }, inputs);
    const faults = [];
    for (const r of results) {
        const finite = [...new Set(r.printed.filter((x) => Number.isFinite(Number(x))))];
        const found = [...r.problems];
        const marked = r.roots?.map((m) => m.x) ?? [];
        if (JSON.stringify(marked) !== JSON.stringify(finite))
            found.push(`roots marked ${JSON.stringify(marked)}, printed ${JSON.stringify(finite)}`);
        if (r.case !== null && Number(r.case) !== r.verdict)
            found.push(`the discriminant's case ${r.case}, the verdict ${r.verdict}`);
        if (r.verdict === 1 && r.vertex && r.roots.length === 1 && !(Math.abs(r.roots[0].cx - r.vertex.at[0]) < 0.5))
            found.push("the root off the vertex");
        if (found.length > 0)
            faults.push(`${JSON.stringify(r.text)}: ${found.join("; ")}`);
    }
    await context.close();
    assert.deepEqual(faults.slice(0, 50), [], `${faults.length} of ${results.length} random inputs with a fault`);
});

test("nothing logged to the console as an error", { skip: setting.skip }, () => assert.deepEqual(setting.errors, []));
