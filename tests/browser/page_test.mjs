// SPDX-License-Identifier: MIT

// The web page around the program, in Chromium driven by Playwright: it is
// never silent (JavaScript off, a script that does not load or link, the
// page opened from a file, no WebAssembly, a run that fails, Enter while
// the module loads, an input too long for a link), solves again when the
// address's input changes, keeps the program's lines unwrapped with their
// English gloss, copies the output and the link, does not move when the
// answer arrives (layout shift, measured with a PerformanceObserver),
// prints dark on white without the form, names every asset by its hash,
// reloads offline from its service worker, which keeps exactly the site's
// files, and is installable; and axe-core finds no violation in any of
// those states, light or dark. (delivery_test.mjs has the updates.)
//
// Usage: node page_test.mjs [--site DIR] --native PROGRAM --modules DIR
// Without --site, the site is the one beside the module that
// QUADRATIC_TEST_PROGRAM names; the tests are skipped where that is no
// WebAssembly module, or Chromium, playwright-core or axe-core is missing.
// Each state is a test of node:test's.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { after, before, describe, test } from "node:test";
import { pathToFileURL } from "node:url";
import { parseArgs } from "node:util";

import { accessible as check, browserSetting, countLayoutShift, newContext, open, painted, ran, serve, solve }
    from "./harness.mjs";

const { values: options } = parseArgs({
    options: { site: { type: "string" }, native: { type: "string" }, modules: { type: "string" } },
});
const setting = await browserSetting(options.modules, options.site, ["axe-core"]);
const files = setting.skip ? [] : readdirSync(setting.site);
const hashed = (prefix) => files.find((f) => f.startsWith(`${prefix}.`) && f !== `${prefix}.html` && !f.endsWith(".map"));

const native = (input) => spawnSync(options.native, { input }).stdout.toString();
const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
const state = (page) => page.evaluate(() => document.documentElement.dataset.program);
const context = (more = {}, watch = true) => newContext(setting.browser, watch ? setting.errors : null, more);

const accessible = (page) => check(page, setting.axe);

// The answers, each a state for axe-core, in one page with the clipboard.
describe("the answers", { skip: setting.skip }, () => {
    let main;
    let page;
    before(async () => {
        main = await context();
        await main.grantPermissions(["clipboard-read", "clipboard-write"]);
        page = await main.newPage();
        await open(page, setting.base);
    });
    after(() => main.close());

    test("first_view", async () => {
        assert.equal(await text(page, "stdout"), native("1 -3 2"), "the example solved at once");
        assert.equal(await page.evaluate(() => location.hash), "", "the address");
        await accessible(page);
    });
    // The program's Georgian in Latin letters said as such; an empty
    // stream is no stop for the keyboard.
    test("the streams", async () => {
        assert.deepEqual(await page.evaluate(() => [document.getElementById("stdout").lang,
                                                    document.getElementById("stdout").tabIndex,
                                                    document.getElementById("stderr").hasAttribute("tabindex")]),
                         ["ka-Latn", 0, false]);
    });
    for (const [name, input] of [["one_root", "1 2 1"], ["no_root", "1 0 1"], ["a_zero", "0 2 1"],
                                 ["cannot_tell", "0x1p0 -3 2"], ["several_lines", "1\n-3\n2"]])
        test(name, async () => {
            await solve(page, input);
            assert.equal(await text(page, "stdout"), native(input));
            await accessible(page);
        });

    // The program's lines as written, never wrapped, with their gloss.
    test("narrow: no wrapping, the gloss", async () => {
        await page.setViewportSize({ width: 320, height: 800 });
        try {
            await solve(page, "1 -3 2");
            assert.equal(await page.evaluate(() => {
                const range = document.createRange();
                range.selectNodeContents(document.getElementById("stdout"));
                return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size;
            }), 4, "lines shown");
            assert.deepEqual(await page.evaluate(() => {
                const e = document.getElementById("stdout");
                return [getComputedStyle(e).whiteSpace, e.scrollWidth > e.clientWidth];
            }), ["pre", true], "scrolls sideways");
            assert.deepEqual(await page.$$eval("#gloss dt", (dts) => dts.map((d) => d.textContent)),
                             ["shemoitanet kv. gant. koeficientebi: a, b, c", "D<0 ar aqvs amoxsna",
                              "D<EPS=1e-07 aqvs 1 fesvi", "D>EPS=1e-07 aqvs 2 fesvi", "x1=…: x2=…"], "the gloss");
            await accessible(page);
        } finally {
            await page.setViewportSize({ width: 800, height: 900 });
        }
    });

    // The discriminant beside the verdict.
    test("discriminant", async () => {
        await solve(page, "1 2 0.99999999");
        assert.deepEqual(await page.$eval("#discriminant", (e) => [e.dataset.d, e.dataset.case]),
                         ["4.000000020099037e-8", "1"]);
    });

    // The two numbers that WebAssembly's C library reads otherwise than
    // their value (34 digits, just above −2^-1075 and −3·2^-1075), and a
    // neighbour it reads right: what the module prints, and what the page
    // says and draws with.
    const READ = "WebAssembly's C library rounds a negative number this close to −2⁻¹⁰⁷⁵ or −3 × 2⁻¹⁰⁷⁵ " +
        "towards +0. The page draws with what the program read.";
    for (const row of [
        { name: "a_read_as_0", input: "-2.470328229206232720882843964341107e-324 1 0",
          printed: "D>EPS=1e-07 aqvs 2 fesvi\nx1=-inf:\n x2=nan\n",
          said: "The program read a = 0, b = 1 and c = 0. It read a = −2.470328229206232720882843964341107 × 10⁻³²⁴ " +
              `as 0, not −5 × 10⁻³²⁴: ${READ}`,
          d: ["1", "2"], caption: "y = x", note: "a = 0: this is a line", roots: [], vertex: null },
        { name: "b_read_as_one_step", input: "1 -7.410984687618698162648531893023321e-324 0",
          printed: "D<EPS=1e-07 aqvs 1 fesvi\nx1=0:\n x2=0\n",
          said: "The program read a = 1, b = −5 × 10⁻³²⁴ and c = 0. It read b = " +
              `−7.410984687618698162648531893023321 × 10⁻³²⁴ as −5 × 10⁻³²⁴, not −1 × 10⁻³²³: ${READ}`,
          d: ["0", "1"], caption: "y = x² − 5 × 10⁻³²⁴ x", note: "", roots: ["0"], vertex: ["0", "0"] },
        { name: "a_read_right", input: "-2.470328229206232720882843964341108e-324 1 0",
          printed: "D>EPS=1e-07 aqvs 2 fesvi\nx1=inf:\n x2=-0\n", said: "The program read a = −5 × 10⁻³²⁴, b = 1 and c = 0.",
          d: ["1", "2"], caption: "y = −5 × 10⁻³²⁴ x² + x", note: "The vertex", roots: ["-0"], vertex: null },
    ])
        test(row.name, async () => {
            await solve(page, row.input);
            assert.equal((await text(page, "stdout")).replace("-nan", "nan"),
                         `shemoitanet kv. gant. koeficientebi: a, b, c\n${row.printed}`, "standard output");
            assert.equal(await text(page, "read-note"), row.said, "said beside the answer");
            assert.ok((await text(page, "discriminant")).startsWith("D = b·b − (4·a)·c = "), "the working");
            assert.deepEqual(await page.$eval("#discriminant", (e) => [e.dataset.d, e.dataset.case]), row.d,
                             "the discriminant");
            assert.deepEqual(await page.evaluate((length) => ({
                caption: document.getElementById("plot-caption").textContent,
                note: document.getElementById("plot-note").textContent.slice(0, length),
                roots: [...document.querySelectorAll("#plot .root")].map((e) => e.dataset.x),
                vertex: (({ x, y } = {}) => (x === undefined ? null : [x, y]))(document.querySelector("#plot .vertex")?.dataset),
            }), row.note.length), { caption: row.caption, note: row.note, roots: row.roots, vertex: row.vertex }, "drawn");
        });

    // Copying, the New line button, Enter on touch keyboards.
    test("copy", async () => {
        await solve(page, "2 -7 3");
        await page.click("#copy-output");
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), native("2 -7 3"), "the output");
        await page.click("#copy-link");
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), `${setting.base}index.html#input=2+-7+3`,
                     "the link");
        assert.equal(await text(page, "copied"), "The link copied.", "said");
        await accessible(page);
    });
    test("copied_then_solved", async () => {
        await solve(page, "1 2 1");
        assert.equal(await text(page, "copied"), "", "said no more");
    });
    test("new_line", async () => {
        await page.fill("#input", "1-3");
        await page.evaluate(() => document.getElementById("input").setSelectionRange(1, 1));
        await page.click("#newline");
        assert.equal(await page.inputValue("#input"), "1\n-3", "the field");
        assert.deepEqual(await page.evaluate(() => [
            document.getElementById("input").enterKeyHint, document.querySelector("label").textContent.includes("New line"),
        ]), ["go", true], "enterkeyhint and the label");
    });

    // The address: examples, hashchange, an input too long for a link.
    test("example", async () => {
        await ran(page, () => page.click("#examples a[href='#input=1+2+1']"));
        assert.equal(await text(page, "stdout"), native("1 2 1"));
    });
    test("example_again", async () => {
        await page.fill("#input", "5");
        await ran(page, () => page.click("#examples a[href='#input=1+2+1']"));
        assert.equal(await text(page, "stdout"), native("1 2 1"), "solved though the address had it");
    });
    test("hashchange", async () => {
        await ran(page, () => page.evaluate(() => (location.hash = "#input=1+0+1")));
        assert.equal(await page.inputValue("#input"), "1 0 1", "the field");
        assert.equal(await text(page, "stdout"), native("1 0 1"), "solved again");
    });
    test("too_long", async () => {
        const long = `1${" ".repeat(100000)}-3 2`;
        await page.fill("#input", long);
        await page.click("#solve");
        assert.equal(await page.evaluate(() => location.hash), "", "the address");
        assert.equal((await page.inputValue("#input")).length, long.length, "the field");
        assert.equal(await text(page, "stdout"), native(long), "the answer");
        assert.ok((await text(page, "link-note")).startsWith("This input is too long for a link"), "said");
        await accessible(page);
    });

    // A run that fails clears the old answer.
    test("failed_run", async () => {
        await solve(page, "1 -3 2");
        await page.evaluate(() => {
            WebAssembly.Instance = function () {
                throw new RangeError("WebAssembly.Instance(): Out of memory");
            };
        });
        await solve(page, "1 2 1");
        assert.deepEqual([await text(page, "stdout"), await text(page, "status"),
                          await page.$$eval("#plot svg", (s) => s.length)], ["", "", 0], "the answer");
        assert.equal(await text(page, "message"), "The program stopped: WebAssembly.Instance(): Out of memory.", "said");
        assert.equal(await page.evaluate(() => location.hash), "#input=1+2+1", "the address");
        await accessible(page);
    });

    // Printed: dark on white, no form, the curve kept with its heading.
    test("print", async () => {
        await page.reload();
        await page.waitForFunction(() => document.documentElement.dataset.program === "ready");
        for (const colorScheme of ["light", "dark"]) {
            await page.emulateMedia({ media: "print", colorScheme });
            assert.deepEqual(await page.evaluate(() => {
                const style = (s) => getComputedStyle(document.querySelector(s));
                return [style("body").color, style("body").backgroundColor, style("#stdout").color,
                        style("#dialogue").display, style("nav").display, style("#figure").breakInside,
                        style("#plot-heading").breakAfter];
            }), ["rgb(0, 0, 0)", "rgb(255, 255, 255)", "rgb(0, 0, 0)", "none", "none", "avoid", "avoid"], colorScheme);
        }
        await page.emulateMedia({ media: "screen", colorScheme: "light" });
    });

    // Assets named by their content, the module preloaded (the scripts are
    // one, which the page names itself); a description.
    test("assets", async () => {
        assert.deepEqual(files.filter((f) => !/\.[0-9a-f]{10}\.|\.map$/.test(f)).sort(), ["index.html", "sw.js"], "hashed names");
        assert.deepEqual(await page.evaluate(() => [
            ...[...document.querySelectorAll("link[rel=modulepreload]")].map((l) => l.href.split("/").pop().split(".")[0]),
            document.querySelector("link[rel=preload][as=fetch]").href.split("/").pop().split(".")[0],
            document.querySelector("meta[name=description]").content.length > 50,
        ]), ["quadratic", true], "preloads");
    });

    // Offline: the service worker keeps exactly the site's files (not the
    // source maps, which only developer tools fetch), and the page reloads
    // with the network cut.
    test("precache", async () => {
        await page.evaluate(() => navigator.serviceWorker.ready);
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
        assert.deepEqual(await page.evaluate(async () => {
            const names = await caches.keys();
            const cache = await caches.open(names[0]);
            return [names.length, (await cache.keys()).map((r) => r.url.split("/").pop()).sort()];
        }), [1, files.filter((f) => f !== "sw.js" && !f.endsWith(".map")).sort()], "the files kept");
    });
    test("installable", async () => {
        const cdp = await main.newCDPSession(page);
        const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
        assert.deepEqual(installabilityErrors.map((e) => e.errorId).filter((e) => e !== "in-incognito"), []);
    });
    test("offline", async () => {
        await main.setOffline(true);
        try {
            assert.equal(await page.evaluate(() => fetch("absent").then(() => "reached", () => "cut")), "cut",
                         "the network is cut");
            setting.errors.length = 0; // the failed fetch just made
            await page.reload();
            await page.waitForFunction(() => document.documentElement.dataset.program === "ready");
            await solve(page, "2 -7 3");
            assert.equal(await text(page, "stdout"), native("2 -7 3"), "reloaded and solved");
        } finally {
            await main.setOffline(false);
        }
    });
});

// Each new input a new entry of the history: Back goes to the example
// clicked before, then to the address without an input, the page's own
// example.
test("history", { skip: setting.skip }, async () => {
    const c = await context();
    const p = await c.newPage();
    await open(p, setting.base);
    await ran(p, () => p.click("#examples a[href='#input=1+2+1']"));
    await solve(p, "2 -7 3");
    assert.equal(await p.evaluate(() => location.hash), "#input=2+-7+3");
    await ran(p, () => p.goBack());
    assert.deepEqual([await p.inputValue("#input"), await text(p, "stdout")], ["1 2 1", native("1 2 1")], "back once");
    await ran(p, () => p.goBack());
    assert.deepEqual([await p.evaluate(() => location.hash), await p.inputValue("#input"), await text(p, "stdout")],
                     ["", "1 -3 2", native("1 -3 2")], "back to no input");
    await c.close();
});

// The reader's font size, from the browser's settings, is the page's.
test("font_size", { skip: setting.skip }, async () => {
    const c = await context();
    const p = await c.newPage();
    const cdp = await c.newCDPSession(p);
    await cdp.send("Page.setFontSizes", { fontSizes: { standard: 32 } });
    await open(p, setting.base);
    assert.deepEqual(await p.evaluate(() => [getComputedStyle(document.body).fontSize,
                                             getComputedStyle(document.getElementById("stdout")).fontSize]),
                     ["32px", "32px"]);
    await c.close();
});

// On paper: the input, the output, the drawing and its caption, on one
// page.
test("print_one_page", { skip: setting.skip }, async () => {
    const c = await context();
    const p = await c.newPage();
    await open(p, setting.base);
    await p.emulateMedia({ media: "print" });
    assert.deepEqual(await p.evaluate(() => ["printed-input", "stdout", "plot", "plot-caption"].map((id) => {
        const e = document.getElementById(id);
        return getComputedStyle(e).display !== "none" && e.getBoundingClientRect().height > 0;
    })), [true, true, true, true], "shown");
    assert.deepEqual([await p.textContent("#printed-input"), await p.textContent("#plot-caption")],
                     ["1 -3 2", "y = x² − 3x + 2"]);
    await p.emulateMedia({ media: null });
    const pdf = (await p.pdf({ format: "A4" })).toString("latin1");
    assert.equal(pdf.match(/\/Type\s*\/Page\b/g).length, 1, "pages");
    await c.close();
});

// On a phone the form fills the screen: the answer comes into view, and
// focus moves to it, after Solve, Enter or an example.
test("answer_in_view@360x640", { skip: setting.skip }, async () => {
    const c = await context({ viewport: { width: 360, height: 640 } });
    const p = await c.newPage();
    await open(p, setting.base);
    const inView = () => p.waitForFunction(() => {
        const r = document.getElementById("stdout").getBoundingClientRect();
        return r.top >= 0 && r.bottom <= innerHeight && document.activeElement.id === "stdout";
    });
    for (const how of ["Enter", "Solve", "example"]) {
        await p.evaluate(() => scrollTo(0, 0));
        if (how === "Enter")
            await solve(p, "1 2 1");
        else if (how === "Solve")
            await p.click("#solve");
        else
            await ran(p, () => p.click("#examples a[href='#input=1+0+1']"));
        await inView();
    }
    await accessible(p);
    await c.close();
});

// Layout shift when the answer arrives, for a link, at a desktop's and a
// phone's width.
for (const width of [1350, 412])
    test(`layout_shift@${width}`, { skip: setting.skip }, async () => {
        const c = await context({ viewport: { width, height: 900 } });
        await c.addInitScript(countLayoutShift);
        const p = await c.newPage();
        await open(p, setting.base, "#input=1+-3+2");
        await ran(p, () => p.evaluate(() => (location.hash = "#input=1+2+1")));
        await painted(p);
        assert.equal(await p.evaluate(() => window.shift), 0, "the sum of shifts");
        await c.close();
    });

// Enter while the module loads is kept, and solved once when it is ready.
test("enter_while_loading", { skip: setting.skip }, async () => {
    const c = await context();
    const p = await c.newPage();
    let release;
    const held = new Promise((resolve) => (release = resolve));
    await p.route("**/quadratic.*.wasm", async (route) => {
        await held;
        await route.continue();
    });
    await p.goto(`${setting.base}index.html`);
    await p.waitForFunction(() => !document.getElementById("solve").disabled);
    await accessible(p);
    await solve(p, "1 2 1");
    assert.equal(await text(p, "message"), "The program is still loading: it will solve this as soon as it is ready.",
                 "said");
    release();
    await p.waitForFunction(() => document.documentElement.dataset.program === "ready");
    assert.deepEqual([await text(p, "stdout"), await p.evaluate(() => document.documentElement.dataset.runs)],
                     [native("1 2 1"), "1"], "solved once");
    await c.close();
});

// Never silent: each way the page cannot start says why.
describe("never silent", { skip: setting.skip }, () => {
    const SILENT = [
        { name: "javascript_off", options: { javaScriptEnabled: false }, expect: "This page runs the program with JavaScript" },
        { name: "script_missing", route: [`**/${hashed("app")}`, (r) => r.fulfill({ status: 404, body: "" })],
          expect: `The page could not start: ${hashed("app")}, or a module it imports, did not load.` },
        { name: "script_stale", route: [`**/${hashed("app")}`, (r) => r.fulfill({ contentType: "text/javascript", body: 'import { absent } from "./sw.js";' })],
          expect: "The page could not start: Uncaught SyntaxError: The requested module" },
        { name: "no_webassembly", init: () => delete globalThis.WebAssembly,
          expect: "The program cannot run here: this browser has no WebAssembly, or it is turned off." },
        { name: "module_missing", route: ["**/quadratic.*.wasm", (r) => r.fulfill({ status: 404, body: "" })],
          expect: `The program cannot run here: ${hashed("quadratic")}: 404` },
        { name: "from_a_file", url: pathToFileURL(resolve(setting.site ?? ".", "index.html")).href,
          expect: "This page cannot run from a file: browsers run its scripts only from a web server." },
    ];
    for (const failure of SILENT)
        test(failure.name, async () => {
            const c = await context(failure.options ?? {}, false);
            if (failure.init)
                await c.addInitScript(failure.init);
            const p = await c.newPage();
            if (failure.route)
                await p.route(...failure.route);
            await p.goto(failure.url ?? `${setting.base}index.html`);
            await p.waitForLoadState("load");
            if (!failure.options)
                await p.waitForFunction(() => document.documentElement.dataset.program !== "loading");
            const said = failure.name === "javascript_off"
                ? await p.evaluate(() => document.querySelector("noscript").textContent)
                : await text(p, "message");
            assert.equal(said.replace(/\s+/g, " ").slice(0, failure.expect.length), failure.expect, "said");
            // (axe-core is itself a script, and cannot run with JavaScript off.)
            if (failure.name !== "javascript_off") {
                assert.equal(await state(p), "unavailable", "the state");
                assert.deepEqual(await p.evaluate(() => [document.getElementById("solve").disabled,
                                                         document.getElementById("newline").disabled]),
                                 [true, true], "the buttons");
                await accessible(p);
            } else {
                assert.equal(await text(p, "message"), "", "no word of loading");
            }
            await c.close();
        });
});

test("nothing logged to the console as an error", { skip: setting.skip }, () => assert.deepEqual(setting.errors, []));
