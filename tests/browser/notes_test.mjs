// SPDX-License-Identifier: MIT

// What the web page says beside the program's answer, in Chromium driven
// by Playwright: what the program read and why it stopped, for each common
// slip; the mark on an answer whose input has since been edited; the
// working with the typed numbers, against values worked out by hand; the
// note and the inset of a near miss; the lines of the gloss that applied;
// one way of writing numbers, with no −0 of the page's own; the tab's
// title; nothing wider than the screen at 180 CSS pixels; and axe-core
// with no violation in these states, light and dark.
//
// Usage: node notes_test.mjs [--site DIR] --native PROGRAM --modules DIR
// Without --site, the site is the one beside the module that
// QUADRATIC_TEST_PROGRAM names; the tests are skipped where that is no
// WebAssembly module, or Chromium, playwright-core or axe-core is missing.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { describe, test } from "node:test";
import { parseArgs } from "node:util";

import { accessible, browserSetting, newContext, open, sharedPage, solve } from "./harness.mjs";

const { values: options } = parseArgs({
    options: { site: { type: "string" }, native: { type: "string" }, modules: { type: "string" } },
});
const setting = await browserSetting(options.modules, options.site, ["axe-core"]);
const native = (input) => spawnSync(options.native, { input }).stdout.toString();
const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
// The inset's first and last x ticks, from their exact values.
const insetRange = (page) => page.$$eval("#plot-inset g.x-axis text", (labels) =>
    [labels[0], labels.at(-1)].map((t) => Number(t.dataset.value)));

describe("beside the answer", { skip: setting.skip }, () => {
    const shared = sharedPage(setting);

    // Each slip: what the note under the output says, and that the
    // output itself is the program's.
    for (const [name, input, said] of [
        ["comma", "1, -3, 2", "The program read a = 1, then stopped at ','; b and c keep their starting values 2 " +
            "and 4. The program takes numbers apart by white space, not commas: 1 -3 2."],
        ["decimal_comma", "0,5 -3 2", "The program read a = 0, then stopped at ','; b and c keep their starting " +
            "values 2 and 4. A decimal comma: the program reads 0.5, not 0,5."],
        ["unicode_minus", "1 −3 2", "The program read a = 1, then stopped at '−' (U+2212); b and c keep their " +
            "starting values 2 and 4. A dash: the program's minus sign is the hyphen-minus, -."],
        ["equation", "x^2-3x+2", "The program read no number: it stopped at 'x'; a, b and c keep their starting " +
            "values 1, 2 and 4. An equation: the program wants a, b and c alone, 1 -3 2 for x² − 3x + 2."],
        ["too_few", "1 -3", "The program read a = 1 and b = −3, then the input ended; c keeps its starting value 4."],
        ["after_the_third", "1 -3 2 7", "The program read a = 1, b = −3 and c = 2. It never reads what follows: “7”."],
        ["empty", "", "The program read no number: the input holds none; a, b and c keep their starting values " +
            "1, 2 and 4."],
    ])
        test(`read: ${name}`, async () => {
            await solve(shared.page, input);
            assert.deepEqual([await text(shared.page, "stdout"), await text(shared.page, "read-note")], [native(input), said]);
        });

    test("stale", async () => {
        await solve(shared.page, "1 -3 2");
        await shared.page.type("#input", " 7");
        const mark = () => shared.page.evaluate(() => [getComputedStyle(document.getElementById("stdout")).outlineStyle,
                                                       document.getElementById("stale").textContent]);
        assert.deepEqual(await mark(), ["dashed", "This answer is for the earlier input."], "edited");
        await accessible(shared.page, setting.axe);
        await shared.page.keyboard.press("Backspace");
        await shared.page.keyboard.press("Backspace");
        assert.deepEqual(await mark(), ["none", ""], "edited back");
        await shared.page.type("#input", "9");
        await shared.page.click("#solve");
        assert.deepEqual(await mark(), ["none", ""], "solved again");
    });

    // Worked by hand: b·b = 49, 4·a = 8, (4·a)·c = 24, D = 25, √D = 5,
    // 2·a = 4, x1 = 2 / 4, x2 = 12 / 4; the vertex 7/4 and 2·(7/4)² − 7·7/4 + 3.
    test("working", async () => {
        await solve(shared.page, "2 -7 3");
        assert.deepEqual(await Promise.all(["discriminant", "root-working", "forms"].map((id) => text(shared.page, id))), [
            "D = b·b − (4·a)·c = (−7)·(−7) − (4·2)·3 = 49 − 8·3 = 49 − 24 = 25\n" +
            "D = 25 ≥ EPS = 10⁻⁷: two roots.",
            "x = (−b ± √D) / (2·a) = (7 ± √25) / (2·2), with √25 = 5\nx1 = (7 − 5) / 4 = 2 / 4 = 0.5\n" +
            "x2 = (7 + 5) / 4 = 12 / 4 = 3",
            "Vertex form: y = 2(x − 1.75)² − 3.125\nFactored form, with the printed roots: y = 2(x − 0.5)(x − 3)",
        ]);
        // One root: the vertex form alone.
        await solve(shared.page, "1 2 1");
        assert.equal(await text(shared.page, "forms"), "Vertex form: y = (x + 1)²", "one root");
        // Where the page cannot tell how the program read the input: none.
        await solve(shared.page, "0x1p1 -7 3");
        assert.deepEqual(await Promise.all(["discriminant", "root-working", "forms"].map((id) => text(shared.page, id))),
                         ["", "", ""], "cannot tell");
    });

    test("gloss", async () => {
        const said = () => shared.page.$$eval("#gloss dd", (dds) => dds.map((d) => d.classList.contains("said")));
        await solve(shared.page, "1 -3 2");
        assert.deepEqual(await said(), [true, false, false, true, true], "two roots");
        await solve(shared.page, "1 0 1");
        assert.deepEqual(await said(), [true, true, false, false, false], "none");
        await solve(shared.page, "1 2 1");
        assert.deepEqual(await said(), [true, false, true, false, true], "one");
    });

    // −2x² + 4x − 2.0000001: D = 16 − 16.0000008 < 0, the vertex 10⁻⁷ below
    // the axis (in doubles, 16 − 16.0000008 = −7.999999986907369e-7 and
    // 2 − 2.0000001 = −9.999999983634211e-8).
    test("near_miss: a vertex under a pixel from the axis", async () => {
        await solve(shared.page, "-2 4 -2.0000001");
        assert.equal(await text(shared.page, "plot-note"), "Near miss: the vertex (1, −9.999999983634211 × 10⁻⁸) is " +
            "9.999999983634211 × 10⁻⁸ below the axis, under a pixel here, and D = −7.999999986907369 × 10⁻⁷: no real " +
            "root for the program. The inset shows the difference.");
        // In the inset the vertex is well off the axis.
        assert.ok(await shared.page.evaluate(() => {
            const svg = document.querySelector("#plot-inset svg");
            const axis = svg.querySelector("g.x-axis line.axis").getBBox().y;
            const v = svg.querySelector(".vertex").getBBox();
            return v.y - axis > 20 && !document.getElementById("plot-inset").hidden;
        }), "the gap shown");
        assert.deepEqual(await insetRange(shared.page).then(([lo, hi]) => [lo >= 0.99, hi <= 1.01]), [true, true]);
        await accessible(shared.page, setting.axe);
    });

    // 10x² − 20000.001x + 10000001: roots 1000 and 1000.0001, D ≈ 10⁻⁶ ≥
    // EPS, both printed 1000 (in doubles, 999.9999996691207 and
    // 1000.0001003308793), a few pixels apart in a window of 0.02.
    test("near_miss: two roots a few pixels apart", async () => {
        await solve(shared.page, "10 -20000.001 10000001");
        assert.match(await text(shared.page, "plot-note"), /Near miss: the roots 999\.9999996691207 and 1000\.0001003308793 are /);
        assert.deepEqual(await insetRange(shared.page).then(([lo, hi]) => [lo >= 999.99, hi <= 1000.01]), [true, true]);
        await solve(shared.page, "1 -3 2");
        assert.deepEqual([await text(shared.page, "plot-note"), await shared.page.isHidden("#plot-inset")], ["", true], "none");
    });

    test("title", async () => {
        for (const [input, title] of [["1 -3 2", "x² − 3x + 2 = 0: quadratic"], ["1, -3, 2", "x² + 2x + 4 = 0: quadratic"],
                                      ["0x1p0  -3\n2", "“0x1p0 -3 2”: quadratic"]]) {
            await solve(shared.page, input);
            assert.equal(await shared.page.title(), title, input);
        }
    });

    // The page's own numbers: one minus sign, U+2212, and no −0 of its own
    // (1 0 1's vertex is at 0 for the page, −0 for its doubles).
    test("numbers", async () => {
        for (const input of ["1 0 1", "-1 0 4", "1e-300 1e-300 -1e-300", "-2 4 -2.0000001", "2 -7 3"]) {
            await solve(shared.page, input);
            assert.deepEqual(await shared.page.evaluate(() => {
                // Not the program's lines, nor what is typed.
                const skip = "#stdout, #stderr, #printed-input, #gloss dt, textarea, #examples a, script, style";
                const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
                const found = [];
                for (let n = walker.nextNode(); n; n = walker.nextNode())
                    if (!n.parentElement.closest(skip) && /-[\d∞]|[−-]0(?![.\d])/.test(n.data))
                        found.push(n.data);
                return found;
            }), [], input);
        }
    });
});

// Nothing wider than the screen at 180 CSS pixels (a phone at 200 %),
// whatever the answer.
test("no sideways scroll at 180 px", { skip: setting.skip }, async () => {
    const context = await newContext(setting.browser, setting.errors, { viewport: { width: 180, height: 800 } });
    const page = await context.newPage();
    await open(page, setting.base);
    for (const input of ["1 -3 2", "-2 4 -2.0000001", "1e-10 0 1.7e308", "1 1e-320 0", "1 -1000 250000",
                         "-2.470328229206232720882843964341107e-324 1 0", "1, -3, 2 and more words after"]) {
        await solve(page, input);
        assert.deepEqual(await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]), [180, 180], input);
    }
    await accessible(page, setting.axe);
    await context.close();
});

test("nothing logged to the console as an error", { skip: setting.skip }, () => assert.deepEqual(setting.errors, []));
