// SPDX-License-Identifier: MIT

// Exploring and keeping the web page's drawing, in Chromium driven by
// Playwright: the curve's coordinates under the pointer, and by keyboard
// along the curve, said politely; zoom by wheel and keys, pan by dragging
// and keys, and Reset, at any magnitude without a coordinate that
// is not a number; and the drawing saved as SVG that parses and as PNG
// that decodes. axe-core finds no violation in these states, light or
// dark.
//
// Usage: node explore_test.mjs [--site DIR] --modules DIR
// Without --site, the site is the one beside the module that
// QUADRATIC_TEST_PROGRAM names; the tests are skipped where that is no
// WebAssembly module, or Chromium, playwright-core or axe-core is missing.

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { describe, test } from "node:test";
import { parseArgs } from "node:util";

import { accessible, browserSetting, sharedPage, solve } from "./harness.mjs";

const { values: options } = parseArgs({
    options: { site: { type: "string" }, native: { type: "string" }, modules: { type: "string" } },
});
const setting = await browserSetting(options.modules, options.site, ["axe-core"]);
const drawingReader = { path: new URL("drawing.js", import.meta.url).pathname };

// A number as the page writes it, back to a JavaScript number.
const value = (text) => Number(text.replace(/−/g, "-").replace(/ × 10([⁻⁰¹²³⁴⁵⁶⁷⁸⁹]+)/, (_, power) =>
    `e${[...power].map((ch) => (ch === "⁻" ? "-" : "⁰¹²³⁴⁵⁶⁷⁸⁹".indexOf(ch))).join("")}`));
const readout = async (page) => {
    const said = await page.textContent("#plot-readout");
    const [, x, y] = /^On the curve: x = (.*), y = (.*?)(, off the drawing)?\.$/.exec(said) ?? [];
    return { said, x: x && value(x), y: y && value(y) };
};
// The x at the frame's left and right, from its first and last labelled
// ticks.
const xRange = (page) => page.evaluate(() => {
    const ticks = [...document.querySelectorAll("#plot g.x-axis text")].map((t) => {
        const [n, k = 0] = t.dataset.value.split("e").map(Number);
        return [n * 10 ** k, Number(t.getAttribute("x"))];
    });
    const [[v0, p0], [v1, p1]] = [ticks[0], ticks.at(-1)];
    const f = document.querySelector("#plot rect.frame").getBBox();
    const at = (p) => v0 + ((p - p0) * (v1 - v0)) / (p1 - p0);
    return [at(f.x), at(f.x + f.width)].map((v) => Number(v.toPrecision(12)));
});
// The middle of the drawing's frame, in the viewport, scrolled into it.
const middle = async (page) => (await page.locator("#plot").scrollIntoViewIfNeeded(), page.evaluate(() => {
    const svg = document.querySelector("#plot svg").getBoundingClientRect();
    const f = document.querySelector("#plot rect.frame");
    return [svg.left + Number(f.getAttribute("x")) + f.width.baseVal.value / 2,
            svg.top + Number(f.getAttribute("y")) + f.height.baseVal.value / 2];
}));

describe("the drawing", { skip: setting.skip }, () => {
    const shared = sharedPage(setting, { acceptDownloads: true, reducedMotion: "reduce" }, drawingReader);

    test("pointer", async () => {
        await shared.page.hover("#plot svg", { position: { x: 300, y: 100 } });
        const { said, x, y } = await readout(shared.page);
        assert.ok(Number.isFinite(x) && Math.abs(y - (x * x - 3 * x + 2)) <= 1e-6, said);
        assert.deepEqual([await shared.page.getAttribute("#plot-readout", "aria-live"), await shared.page.locator("#plot .cursor").count()],
                         ["off", 1]);
        await accessible(shared.page, setting.axe);
    });

    test("keyboard along the curve", async () => {
        await shared.page.focus("#plot");
        const before = await readout(shared.page);
        await shared.page.keyboard.press("ArrowRight");
        await shared.page.keyboard.press("ArrowRight");
        const after = await readout(shared.page);
        const [lo, hi] = await shared.page.evaluate(() => readDrawing().xTicks.map((t) => t.at));
        assert.ok(after.x > before.x && Math.abs(after.y - (after.x * after.x - 3 * after.x + 2)) <= 1e-6, after.said);
        assert.equal(await shared.page.getAttribute("#plot-readout", "aria-live"), "polite");
        assert.ok(lo < hi);
    });

    // The keys + and − zoom, 0 and the Reset button reset.
    test("zoom and Reset", async () => {
        await solve(shared.page, "1 -3 2");
        const first = await xRange(shared.page);
        await shared.page.focus("#plot");
        await shared.page.keyboard.press("+");
        const zoomed = await xRange(shared.page);
        assert.ok(zoomed[1] - zoomed[0] < first[1] - first[0], `${zoomed} within ${first}`);
        assert.deepEqual(await shared.page.evaluate(() => readDrawing().problems), []);
        await shared.page.keyboard.press("-");
        await shared.page.keyboard.press("-");
        assert.ok((await xRange(shared.page))[1] - (await xRange(shared.page))[0] > first[1] - first[0], "out");
        await accessible(shared.page, setting.axe);
        await shared.page.click("#reset");
        assert.deepEqual(await xRange(shared.page), first, "reset");
        await shared.page.focus("#plot");
        await shared.page.keyboard.press("+");
        assert.notDeepEqual(await xRange(shared.page), first, "+");
        await shared.page.keyboard.press("0");
        assert.deepEqual(await xRange(shared.page), first, "0");
    });

    test("wheel and drag", async () => {
        await solve(shared.page, "1 -3 2");
        const first = await xRange(shared.page);
        const [x, y] = await middle(shared.page);
        const drawn = () => shared.page.evaluate(() => document.querySelector("#plot g.x-axis").outerHTML);
        const was = await drawn();
        await shared.page.mouse.move(x, y);
        await shared.page.mouse.wheel(0, -300);
        // The wheel's event comes in its own time: wait for the drawing.
        await shared.page.waitForFunction((before) => document.querySelector("#plot g.x-axis").outerHTML !== before, was);
        const wheeled = await xRange(shared.page);
        assert.ok(wheeled[1] - wheeled[0] < first[1] - first[0], `${wheeled} within ${first}`);
        await shared.page.click("#reset");
        // Dragging right by a quarter of the frame shows what is left of it.
        const width = await shared.page.evaluate(() => document.querySelector("#plot rect.frame").width.baseVal.value);
        await shared.page.mouse.move(x, y);
        await shared.page.mouse.down();
        await shared.page.mouse.move(x + width / 4, y, { steps: 5 });
        await shared.page.mouse.up();
        const dragged = await xRange(shared.page);
        assert.ok(dragged[0] < first[0] && dragged[1] < first[1], `${dragged} left of ${first}`);
        await shared.page.click("#reset");
    });

    // Any magnitude: the window's numbers are wide, and zoom stops where
    // the doubles do.
    test("zoom at the ends of the doubles", async () => {
        for (const input of ["1e-300 1e-300 -1e-300", "1e-10 0 1.7e308"]) {
            await solve(shared.page, input);
            await shared.page.focus("#plot");
            for (const [key, times] of [["-", 10], ["+", 90]]) {
                for (let i = 0; i < times; i++)
                    await shared.page.keyboard.press(key);
                assert.deepEqual(await shared.page.evaluate(() => readDrawing().problems), [], `${input}, ${key} × ${times}`);
            }
        }
    });

    test("save as SVG and PNG", async () => {
        await solve(shared.page, "1 -3 2");
        const saved = async (button) => {
            const [download] = await Promise.all([shared.page.waitForEvent("download"), shared.page.click(button)]);
            return [download.suggestedFilename(), readFileSync(await download.path())];
        };
        const [svgName, svg] = await saved("#save-svg");
        assert.equal(svgName, "1_-3_2.svg");
        assert.deepEqual(await shared.page.evaluate((text) => {
            const doc = new DOMParser().parseFromString(text, "image/svg+xml");
            return [doc.querySelector("parsererror") === null, doc.documentElement.namespaceURI,
                    doc.querySelectorAll("path.curve").length, doc.querySelectorAll(".root").length];
        }, svg.toString()), [true, "http://www.w3.org/2000/svg", 1, 2]);
        const [pngName, png] = await saved("#save-png");
        assert.equal(pngName, "1_-3_2.png");
        assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
        assert.deepEqual(await shared.page.evaluate(async (bytes) => {
            const image = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: "image/png" }));
            const svg = document.querySelector("#plot svg").viewBox.baseVal;
            return [image.width, image.height, svg.width * 2, svg.height * 2];
        }, [...png]).then(([w, h, sw, sh]) => [w === sw, h === sh, w > 0]), [true, true, true], "decoded, at twice the size");
    });
});

test("nothing logged to the console as an error", { skip: setting.skip }, () => assert.deepEqual(setting.errors, []));
