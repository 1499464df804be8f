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
// QUADRATIC_TEST_PROGRAM names, and the test is skipped where that is no
// WebAssembly module. Exits 0 when every case passes, 1 when one fails, 77
// when Chromium, playwright-core or axe-core is missing.

import { spawnSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { parseArgs } from "node:util";

import { checker, countLayoutShift, findBrowser, launch, open, serve, skip, testedSite, watchErrors } from "./harness.mjs";

const { values: options } = parseArgs({
    options: { site: { type: "string" }, native: { type: "string" }, modules: { type: "string" } },
});
const browserFound = await findBrowser(options.modules);
const axePath = join(options.modules, "axe-core", "axe.min.js");
if (browserFound.missing || !existsSync(axePath))
    skip(browserFound.missing ?? `axe-core is not installed in ${options.modules}`);
const axeSource = readFileSync(axePath, "utf8");
const site = testedSite(options.site);
const files = readdirSync(site);
const hashed = (prefix) => files.find((f) => f.startsWith(`${prefix}.`) && f !== `${prefix}.html` && !f.endsWith(".map"));

const { check, finish } = checker();
const native = (input) => spawnSync(options.native, { input }).stdout.toString();
const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
const state = (page) => page.evaluate(() => document.documentElement.dataset.program);

// axe-core in the page, light and dark: its violations, by rule and target.
async function accessible(page, name) {
    for (const colorScheme of ["light", "dark"]) {
        await page.emulateMedia({ colorScheme });
        await page.evaluate(axeSource);
        const violations = await page.evaluate(async () =>
            (await axe.run(document)).violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(" ")}`));
        check(`${name}, ${colorScheme}`, "axe-core's violations", violations, []);
    }
    await page.emulateMedia({ colorScheme: "light" });
}

async function solve(page, input) {
    await page.fill("#input", input);
    await page.press("#input", "Enter");
}

// Does what may solve after an event of its own (a click on an example
// link, a new address), and waits until the page has run the program.
async function ran(page, action) {
    const runs = () => Number(document.documentElement.dataset.runs ?? 0);
    const before = await page.evaluate(runs);
    await action();
    await page.waitForFunction((n) => Number(document.documentElement.dataset.runs ?? 0) > n, before);
}

const { server, base } = await serve(site);
const browser = await launch(browserFound);
const consoleErrors = [];
async function context(options = {}, watch = true) {
    const c = await browser.newContext({ viewport: { width: 800, height: 900 }, ...options });
    if (watch) {
        watchErrors(c, consoleErrors);
    }
    return c;
}

try {
    // The answers, each a state for axe-core.
    const main = await context();
    await main.grantPermissions(["clipboard-read", "clipboard-write"]);
    const page = await main.newPage();
    await open(page, base);
    check("first_view", "the example solved at once", await text(page, "stdout"), native("1 -3 2"));
    check("first_view", "the address", await page.evaluate(() => location.hash), "");
    await accessible(page, "first_view");
    for (const [name, input] of [["one_root", "1 2 1"], ["no_root", "1 0 1"], ["a_zero", "0 2 1"],
                                 ["cannot_tell", "0x1p0 -3 2"], ["several_lines", "1\n-3\n2"]]) {
        await solve(page, input);
        check(name, "standard output", await text(page, "stdout"), native(input));
        await accessible(page, name);
    }

    // The program's lines as written, never wrapped, with their gloss.
    await page.setViewportSize({ width: 320, height: 800 });
    await solve(page, "1 -3 2");
    check("no_wrapping", "lines shown", await page.evaluate(() => {
        const range = document.createRange();
        range.selectNodeContents(document.getElementById("stdout"));
        return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size;
    }), 4);
    check("no_wrapping", "scrolls sideways", await page.evaluate(() => {
        const e = document.getElementById("stdout");
        return [getComputedStyle(e).whiteSpace, e.scrollWidth > e.clientWidth];
    }), ["pre", true]);
    check("gloss", "the program's texts", await page.$$eval("#gloss dt", (dts) => dts.map((d) => d.textContent)),
          ["shemoitanet kv. gant. koeficientebi: a, b, c", "D<0 ar aqvs amoxsna", "D<EPS=1e-07 aqvs 1 fesvi",
           "D>EPS=1e-07 aqvs 2 fesvi", "x1=…: x2=…"]);
    await accessible(page, "narrow");
    await page.setViewportSize({ width: 800, height: 900 });

    // The discriminant beside the verdict.
    await solve(page, "1 2 0.99999999");
    check("discriminant", "its case", await page.$eval("#discriminant", (e) => [e.dataset.d, e.dataset.case]),
          ["4.000000020099037e-8", "1"]);

    // The two numbers that WebAssembly's C library reads otherwise than
    // their value (34 digits, just above −2^-1075 and −3·2^-1075), and a
    // neighbour it reads right: what the module prints, and what the page
    // says and draws with.
    const READ = "WebAssembly's C library rounds a negative number this close to −2⁻¹⁰⁷⁵ or −3 × 2⁻¹⁰⁷⁵ " +
        "towards +0. The page draws with what the program read. The page's reckoning:";
    for (const row of [
        { name: "a_read_as_0", input: "-2.470328229206232720882843964341107e-324 1 0",
          printed: "D>EPS=1e-07 aqvs 2 fesvi\nx1=-inf:\n x2=nan\n",
          said: `The program read a = −2.470328229206232720882843964341107 × 10⁻³²⁴ as 0, not -4.94066e-324: ${READ}`,
          d: ["1", "2"], caption: "y = x", note: "a = 0: this is a line", roots: [], vertex: null },
        { name: "b_read_as_one_step", input: "1 -7.410984687618698162648531893023321e-324 0",
          printed: "D<EPS=1e-07 aqvs 1 fesvi\nx1=0:\n x2=0\n",
          said: `The program read b = −7.410984687618698162648531893023321 × 10⁻³²⁴ as -4.94066e-324, not -9.88131e-324: ${READ}`,
          d: ["0", "1"], caption: "y = x² − 5 × 10⁻³²⁴ x", note: "", roots: ["0"], vertex: ["0", "0"] },
        { name: "a_read_right", input: "-2.470328229206232720882843964341108e-324 1 0",
          printed: "D>EPS=1e-07 aqvs 2 fesvi\nx1=inf:\n x2=-0\n", said: "The page's reckoning:",
          d: ["1", "2"], caption: "y = −5 × 10⁻³²⁴ x² + x", note: "The vertex", roots: ["-0"], vertex: null },
    ]) {
        await solve(page, row.input);
        check(row.name, "standard output", (await text(page, "stdout")).replace("-nan", "nan"),
              `shemoitanet kv. gant. koeficientebi: a, b, c\n${row.printed}`);
        check(row.name, "said beside the answer", (await text(page, "discriminant")).slice(0, row.said.length), row.said);
        check(row.name, "the discriminant", await page.$eval("#discriminant", (e) => [e.dataset.d, e.dataset.case]), row.d);
        check(row.name, "drawn", await page.evaluate((length) => ({
            caption: document.getElementById("plot-caption").textContent,
            note: document.getElementById("plot-note").textContent.slice(0, length),
            roots: [...document.querySelectorAll("#plot .root")].map((e) => e.dataset.x),
            vertex: (({ x, y } = {}) => (x === undefined ? null : [x, y]))(document.querySelector("#plot .vertex")?.dataset),
        }), row.note.length), { caption: row.caption, note: row.note, roots: row.roots, vertex: row.vertex });
    }

    // Copying, the New line button, Enter on touch keyboards.
    await solve(page, "2 -7 3");
    await page.click("#copy-output");
    check("copy", "the output", await page.evaluate(() => navigator.clipboard.readText()), native("2 -7 3"));
    await page.click("#copy-link");
    check("copy", "the link", await page.evaluate(() => navigator.clipboard.readText()),
          `${base}index.html#input=2+-7+3`);
    check("copy", "said", await text(page, "copied"), "The link copied.");
    await accessible(page, "copied");
    await page.fill("#input", "1-3");
    await page.evaluate(() => document.getElementById("input").setSelectionRange(1, 1));
    await page.click("#newline");
    check("new_line", "the field", await page.inputValue("#input"), "1\n-3");
    check("new_line", "enterkeyhint and the label", await page.evaluate(() => [
        document.getElementById("input").enterKeyHint, document.querySelector("label").textContent.includes("New line"),
    ]), ["go", true]);

    // The address: examples, hashchange, an input too long for a link.
    await ran(page, () => page.click("#examples a[href='#input=1+2+1']"));
    check("example", "solved", await text(page, "stdout"), native("1 2 1"));
    await page.fill("#input", "5");
    await ran(page, () => page.click("#examples a[href='#input=1+2+1']"));
    check("example_again", "solved though the address had it", await text(page, "stdout"), native("1 2 1"));
    await ran(page, () => page.evaluate(() => (location.hash = "#input=1+0+1")));
    check("hashchange", "the field", await page.inputValue("#input"), "1 0 1");
    check("hashchange", "solved again", await text(page, "stdout"), native("1 0 1"));
    const long = `1${" ".repeat(100000)}-3 2`;
    await page.fill("#input", long);
    await page.click("#solve");
    check("too_long", "the address", await page.evaluate(() => location.hash), "");
    check("too_long", "the field", (await page.inputValue("#input")).length, long.length);
    check("too_long", "the answer", await text(page, "stdout"), native(long));
    check("too_long", "said", (await text(page, "link-note")).startsWith("This input is too long for a link"), true);
    await accessible(page, "too_long");

    // A run that fails clears the old answer.
    await solve(page, "1 -3 2");
    await page.evaluate(() => {
        WebAssembly.Instance = function () {
            throw new RangeError("WebAssembly.Instance(): Out of memory");
        };
    });
    await solve(page, "1 2 1");
    check("failed_run", "the answer", [await text(page, "stdout"), await text(page, "status"),
                                       await page.$$eval("#plot svg", (s) => s.length)], ["", "", 0]);
    check("failed_run", "said", await text(page, "message"),
          "The program stopped: WebAssembly.Instance(): Out of memory.");
    check("failed_run", "the address", await page.evaluate(() => location.hash), "#input=1+2+1");
    await accessible(page, "failed_run");

    // Printed: dark on white, no form, the curve kept with its heading.
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.program === "ready");
    for (const colorScheme of ["light", "dark"]) {
        await page.emulateMedia({ media: "print", colorScheme });
        check(`print_${colorScheme}`, "colours and layout", await page.evaluate(() => {
            const style = (s) => getComputedStyle(document.querySelector(s));
            return [style("body").color, style("body").backgroundColor, style("#stdout").color,
                    style("#dialogue").display, style("nav").display, style("#figure").breakInside,
                    style("#plot-heading").breakAfter];
        }), ["rgb(0, 0, 0)", "rgb(255, 255, 255)", "rgb(0, 0, 0)", "none", "none", "avoid", "avoid"]);
    }
    await page.emulateMedia({ media: "screen", colorScheme: "light" });

    // Assets named by their content, the module preloaded (the scripts are
    // one, which the page names itself); a description.
    check("assets", "hashed names", files.filter((f) => !/\.[0-9a-f]{10}\.|\.map$/.test(f)).sort(), ["index.html", "sw.js"]);
    check("assets", "preloads", await page.evaluate(() => [
        ...[...document.querySelectorAll("link[rel=modulepreload]")].map((l) => l.href.split("/").pop().split(".")[0]),
        document.querySelector("link[rel=preload][as=fetch]").href.split("/").pop().split(".")[0],
        document.querySelector("meta[name=description]").content.length > 50,
    ]), ["quadratic", true]);

    // Offline: the service worker keeps exactly the site's files (not the
    // source maps, which only developer tools fetch), and the page reloads
    // with the network cut.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    check("precache", "the files kept", await page.evaluate(async () => {
        const names = await caches.keys();
        const cache = await caches.open(names[0]);
        return [names.length, (await cache.keys()).map((r) => r.url.split("/").pop()).sort()];
    }), [1, files.filter((f) => f !== "sw.js" && !f.endsWith(".map")).sort()]);
    const cdp = await main.newCDPSession(page);
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    check("installable", "errors", installabilityErrors.map((e) => e.errorId).filter((e) => e !== "in-incognito"), []);
    await main.setOffline(true);
    check("offline", "the network is cut", await page.evaluate(() => fetch("absent").then(() => "reached", () => "cut")), "cut");
    consoleErrors.length = 0; // the failed fetch just made
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.program === "ready");
    await solve(page, "2 -7 3");
    check("offline", "reloaded and solved", await text(page, "stdout"), native("2 -7 3"));
    await main.setOffline(false);
    await main.close();

    // Layout shift when the answer arrives, for a link, at a desktop's and
    // a phone's width.
    for (const width of [1350, 412]) {
        const c = await context({ viewport: { width, height: 900 } });
        await c.addInitScript(countLayoutShift);
        const p = await c.newPage();
        await open(p, base, "#input=1+-3+2");
        await p.evaluate(() => location.hash = "#input=1+2+1");
        await p.waitForTimeout(300);
        check(`layout_shift@${width}`, "the sum of shifts", await p.evaluate(() => window.shift), 0);
        await c.close();
    }

    // Enter while the module loads is kept, and solved once when it is ready.
    {
        const c = await context();
        const p = await c.newPage();
        let release;
        const held = new Promise((resolve) => (release = resolve));
        await p.route("**/quadratic.*.wasm", async (route) => {
            await held;
            await route.continue();
        });
        await p.goto(`${base}index.html`);
        await p.waitForFunction(() => !document.getElementById("solve").disabled);
        await accessible(p, "loading");
        await solve(p, "1 2 1");
        check("enter_while_loading", "said", await text(p, "message"),
              "The program is still loading: it will solve this as soon as it is ready.");
        release();
        await p.waitForFunction(() => document.documentElement.dataset.program === "ready");
        check("enter_while_loading", "solved once", [await text(p, "stdout"), await p.evaluate(() => document.documentElement.dataset.runs)],
              [native("1 2 1"), "1"]);
        await c.close();
    }

    // Never silent: each way the page cannot start says why.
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
        { name: "from_a_file", url: pathToFileURL(resolve(site, "index.html")).href,
          expect: "This page cannot run from a file: browsers run its scripts only from a web server." },
    ];
    for (const k of SILENT) {
        const c = await context(k.options ?? {}, false);
        if (k.init)
            await c.addInitScript(k.init);
        const p = await c.newPage();
        if (k.route)
            await p.route(...k.route);
        await p.goto(k.url ?? `${base}index.html`);
        await p.waitForLoadState("load");
        if (!k.options)
            await p.waitForFunction(() => document.documentElement.dataset.program !== "loading");
        const said = k.name === "javascript_off"
            ? await p.evaluate(() => document.querySelector("noscript").textContent)
            : await text(p, "message");
        check(k.name, "said", said.replace(/\s+/g, " ").slice(0, k.expect.length), k.expect);
        if (k.name !== "javascript_off")
            check(k.name, "the state", await state(p), "unavailable");
        // (axe-core is itself a script, and cannot run with JavaScript off.)
        if (k.name !== "javascript_off")
            await accessible(p, k.name);
        await c.close();
    }

    check("console", "errors logged", consoleErrors, []);
} finally {
    await browser.close();
    server.kill();
}

finish();
