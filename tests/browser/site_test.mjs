// SPDX-License-Identifier: MIT

// The web page in a real browser: Chromium, headless, driven by Playwright,
// on the site served as a user would serve it (Python's http.server). For a
// table of inputs, typed or pasted, the page must show what the native
// program prints, byte for byte (a NaN's sign aside, which is not the
// program's choice), exit status 0, a marker on each finite root it
// printed, a note on the curve where one is due, and the input in the
// address's fragment. A link with an input solves at load; the page works
// offline once loaded; a module that needs an import the page lacks is
// refused with a message; and nothing is logged to the console as an error.
//
// Usage: node site_test.mjs [--site DIR] --native PROGRAM --modules DIR
// Without --site, the site is the one beside the module that
// QUADRATIC_TEST_PROGRAM names, as for the end-to-end tests, and the tests
// are skipped where that is no WebAssembly module. --modules is where npm
// ci installed playwright-core. Chromium is QUADRATIC_CHROMIUM, or chromium
// on PATH. Each case is a test of node:test's; all are skipped, saying why,
// when Chromium or playwright-core is missing.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { after, before, describe, test } from "node:test";
import { parseArgs } from "node:util";

import { browserSetting, drawn, newContext, open, sharedPage } from "./harness.mjs";

const { values: options } = parseArgs({
    options: {
        site: { type: "string" },
        native: { type: "string" },
        modules: { type: "string" },
    },
});

const setting = await browserSetting(options.modules, options.site);

// Each row: the input, typed (Shift+Enter for each line break, Enter to
// solve) or pasted (then the Solve button); the roots that must be marked;
// what the note under the curve must begin with ("" for none); and whether
// a curve is drawn.
const CASES = [
    { name: "x2_minus_3x_plus_2", input: "1 -3 2", how: "type", roots: ["1", "2"], note: "", curve: 1 },
    { name: "one_number_a_line", input: "1\n-3\n2", how: "type", roots: ["1", "2"], note: "", curve: 1 },
    { name: "pasted_lines", input: "2\n-7\n3\n", how: "paste", roots: ["0.5", "3"], note: "", curve: 1 },
    { name: "one_root", input: "1 2 1", how: "type", roots: ["-1"], note: "", curve: 1 },
    { name: "no_root", input: "1 0 1", how: "paste", roots: [], note: "", curve: 1 },
    { name: "negative_a", input: "-1 0 4", how: "type", roots: ["2", "-2"], note: "", curve: 1 },
    { name: "fourth_number_not_read", input: "1 -3 2 7", how: "type", roots: ["1", "2"], note: "", curve: 1 },
    { name: "empty", input: "", how: "paste", roots: [], note: "", curve: 1 },
    { name: "only_a", input: "2", how: "type", roots: [], note: "", curve: 1 },
    { name: "commas", input: "1, -3, 2", how: "paste", roots: [], note: "", curve: 1 },
    { name: "letters", input: "abc", how: "type", roots: [], note: "", curve: 1 },
    { name: "decimal_comma", input: "0,5 -3 2", how: "paste", roots: [], note: "a = 0", curve: 1 },
    { name: "a_zero", input: "0 2 1", how: "type", roots: [], note: "a = 0", curve: 1 },
    { name: "huge", input: "1 1e200 1", how: "paste", roots: [],
      note: "The vertex cannot be worked out in doubles", curve: 1 },
    // Two roots a few doubles apart, far from zero.
    { name: "close_roots_far_out", input: "1 -20000000000000004 1e32", how: "paste",
      roots: ["1e+16"], note: "The y-intercept, (0, 1 × 10³²), is outside the drawing.", curve: 1 },
    { name: "out_of_range", input: "1e999 -3 2", how: "paste", roots: [],
      note: "A coefficient is infinite or not a number", curve: 0 },
    { name: "tiny_a", input: "1e-320 1 0", how: "paste", roots: ["0"],
      note: "The vertex cannot be worked out in doubles", curve: 1 },
    { name: "subnormal_root", input: "1 1e-320 0", how: "paste", roots: ["-4.99994e-321"],
      note: "The curve does not pass through the program's root", curve: 1 },
    { name: "hexadecimal", input: "0x1p0 -0x3p0 2", how: "paste", roots: ["1", "2"],
      note: "The page cannot tell how the program reads “0x1p0”", curve: 0 },
    { name: "nan", input: "nan 1 1", how: "type", roots: [], note: "The page cannot tell", curve: 0 },
];

// The same text with every NaN unsigned.
const nanUnsigned = (text) => text.replaceAll("-nan", "nan");

function native(input) {
    const r = spawnSync(options.native, { input });
    return { stdout: r.stdout.toString(), stderr: r.stderr.toString(), status: r.status };
}

// A module that imports a WASI call that the page does not provide.
function moduleNeedingPathOpen() {
    const text = (s) => [s.length, ...new TextEncoder().encode(s)];
    const imports = [1, ...text("wasi_snapshot_preview1"), ...text("path_open"), 0, 0];
    return Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 4, 1, 0x60, 0, 0,
                        2, imports.length, ...imports]);
}

async function answer(page) {
    await drawn(page);
    return {
        stdout: await page.textContent("#stdout"),
        stderr: await page.textContent("#stderr"),
        status: await page.textContent("#status"),
        roots: await page.$$eval("#plot .root", (els) => els.map((e) => e.getAttribute("data-x"))),
        note: await page.textContent("#plot-note"),
        curve: (await page.$$("#plot path.curve")).length,
        hash: await page.evaluate(() => location.hash),
    };
}

describe("the page's answers", { skip: setting.skip }, () => {
    const shared = sharedPage(setting);

    for (const example of CASES)
        test(example.name, async () => {
            await shared.page.fill("#input", "");
            await shared.page.focus("#input");
            if (example.how === "type") {
                const lines = example.input.split("\n");
                for (const [i, line] of lines.entries()) {
                    await shared.page.keyboard.type(line);
                    await shared.page.keyboard.press(i + 1 < lines.length ? "Shift+Enter" : "Enter");
                }
            } else {
                await shared.page.keyboard.insertText(example.input);
                await shared.page.click("#solve");
            }
            const got = await answer(shared.page);
            const want = native(example.input);
            assert.deepEqual({ ...got, stdout: nanUnsigned(got.stdout), note: got.note.slice(0, example.note.length || Infinity),
                               field: await shared.page.inputValue("#input") }, {
                stdout: nanUnsigned(want.stdout), stderr: want.stderr, status: `exit status ${want.status}`,
                roots: example.roots, note: example.note, curve: example.curve, hash: `#${new URLSearchParams({ input: example.input })}`,
                field: example.input,
            });
        });
});

describe("the site", { skip: setting.skip }, () => {
    let context;
    before(async () => (context = await newContext(setting.browser, setting.errors)));
    after(() => context.close());

    // A shared link solves at load; then the page needs the network no more.
    test("a link solves at load, and offline", async () => {
        const linked = await context.newPage();
        await open(linked, setting.base, "#input=2+-7+3");
        let got = await answer(linked);
        assert.equal(got.stdout, native("2 -7 3").stdout);
        assert.deepEqual(got.roots, ["0.5", "3"]);
        // Once the page has all it asks for, the icon too.
        await linked.waitForLoadState("networkidle");
        await linked.evaluate(() => navigator.serviceWorker.ready);
        await context.setOffline(true);
        try {
            await linked.fill("#input", "1 2 1");
            await linked.click("#solve");
            got = await answer(linked);
            assert.equal(got.stdout, native("1 2 1").stdout, "offline");
        } finally {
            await context.setOffline(false);
        }
    });

    // A context of its own, which no service worker answers for.
    test("a module that needs another import is refused", async () => {
        const fresh = await newContext(setting.browser, setting.errors);
        const refused = await fresh.newPage();
        await refused.route("**/quadratic.*.wasm", (route) =>
            route.fulfill({ body: moduleNeedingPathOpen(), contentType: "application/wasm" }));
        await open(refused, setting.base);
        assert.deepEqual([await refused.evaluate(() => document.documentElement.dataset.program),
                          await refused.textContent("#message"), await refused.isDisabled("#solve")],
                         ["unavailable", "The program cannot run here: the module needs " +
                          "wasi_snapshot_preview1.path_open, which this page does not provide.", true]);
        await fresh.close();
    });
});

test("nothing logged to the console as an error", { skip: setting.skip }, () => assert.deepEqual(setting.errors, []));
