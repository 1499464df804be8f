// SPDX-License-Identifier: MIT

// What the browser tests and the web bench share: the site served as a
// user would serve it, and Chromium driven by Playwright. node:test runs
// the tests; this adds what it lacks: a whole file skipped, with the
// reason, where Chromium or a package is missing (`browserSetting`).

import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { accessSync, constants, existsSync, readFileSync } from "node:fs";
import { delimiter, dirname, join } from "node:path";
import { after, before } from "node:test";
import { pathToFileURL } from "node:url";

function onPath(name) {
    for (const dir of (process.env.PATH ?? "").split(delimiter)) {
        try {
            accessSync(join(dir, name), constants.X_OK);
            return join(dir, name);
        } catch {
            // not there
        }
    }
    return null;
}

// Keeps in `errors` what the pages of a browser context log as errors and
// the exceptions they do not catch.
export function watchErrors(context, errors) {
    context.on("console", (m) => m.type() === "error" && errors.push(m.text()));
    context.on("weberror", (e) => errors.push(String(e.error())));
}

// An init script: window.shift is the sum of the page's layout shifts so
// far, those the observer has not been handed yet too.
export function countLayoutShift() {
    let sum = 0;
    const add = (entries) => entries.forEach((entry) => (sum += entry.value));
    const observer = new PerformanceObserver((list) => add(list.getEntries()));
    observer.observe({ type: "layout-shift", buffered: true });
    Object.defineProperty(window, "shift", { get: () => (add(observer.takeRecords()), sum) });
}

// Waits until the page has drawn a frame after what it did last, so that
// its layout shifts are measured.
export const painted = (page) =>
    page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

// The site a test runs against: `site` where it is given, else the one
// beside the module that QUADRATIC_TEST_PROGRAM names, as for the
// end-to-end tests; { skip: why } where that is no WebAssembly module.
// Throws where the site has not been built.
function testedSite(site) {
    const program = process.env.QUADRATIC_TEST_PROGRAM ?? "";
    if (!site && !program.endsWith(".wasm"))
        return { skip: "the tested program is not a WebAssembly module" +
            " (QUADRATIC_TEST_PROGRAM=<a WebAssembly build>/quadratic.wasm tests the site beside it)" };
    const dir = site ?? join(dirname(program), "web");
    if (!existsSync(join(dir, "index.html")))
        throw new Error(`no site in ${dir}: build the WebAssembly build's web target first`);
    return { site: dir };
}

// Chromium, and Playwright's driver for it from the playwright-core that
// npm ci installed in `modules`; or { missing: why }.
export async function findBrowser(modules) {
    const executable = process.env.QUADRATIC_CHROMIUM || onPath("chromium") || onPath("chromium-browser");
    if (!executable)
        return { missing: "no Chromium: install Debian's chromium, or set QUADRATIC_CHROMIUM" };
    const entry = join(modules, "playwright-core", "index.mjs");
    if (!existsSync(entry))
        return { missing: `playwright-core is not installed in ${modules} (npm ci there installs it)` };
    const { chromium } = await import(pathToFileURL(entry).href);
    return { executable, chromium };
}

// Chromium, headless, without the background connections that a machine
// with no network refuses. Playwright adds --no-sandbox itself.
export function launch({ executable, chromium }) {
    return chromium.launch({
        executablePath: executable,
        args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync"],
    });
}

// The site in `dir`, served by Python's http.server on a free port of the
// loopback address: { server, base }, base the URL of its top.
export function serve(dir) {
    const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                                     "--directory", dir], { stdio: ["ignore", "pipe", "ignore"] });
    return new Promise((resolve, reject) => {
        server.stdout.on("data", (data) => {
            const port = /port (\d+)/.exec(data.toString())?.[1];
            if (port)
                resolve({ server, base: `http://127.0.0.1:${port}/` });
        });
        server.on("exit", (code) => reject(new Error(`http.server exited with ${code}`)));
    });
}

// Opens the page, with a fragment if given, and waits until the program is
// ready, with its first answer drawn, or cannot run.
export async function open(page, base, fragment = "") {
    await page.goto(base + "index.html" + fragment);
    await page.waitForFunction(() => document.documentElement.dataset.program !== "loading");
    await drawn(page);
}

// Everything a file of browser tests needs: { site, base, browser,
// errors, axe } with the site served and Chromium launched, closed after
// the file's tests, and axe-core's script where `packages` has it; or
// { skip: why }, said on a line of its own, which ctest takes for a skipped
// test. `packages` are those of npm ci's beyond playwright-core that the
// file needs (axe-core).
export async function browserSetting(modules, site, packages = []) {
    const found = await findBrowser(modules);
    const missing = packages.find((p) => !existsSync(join(modules, p)));
    const tested = found.missing || missing ? {} : testedSite(site);
    const skip = found.missing ?? (missing && `${missing} is not installed in ${modules}`) ?? tested.skip;
    if (skip) {
        console.log(`skipped: ${skip}`);
        return { skip };
    }
    const { server, base } = await serve(tested.site);
    const browser = await launch(found);
    after(async () => {
        await browser.close();
        server.kill();
    });
    const axe = packages.includes("axe-core") ? readFileSync(join(modules, "axe-core", "axe.min.js"), "utf8") : null;
    return { site: tested.site, base, browser, errors: [], axe };
}

// axe-core in the page, light and dark: no violation, by rule and target.
export async function accessible(page, axe) {
    for (const colorScheme of ["light", "dark"]) {
        await page.emulateMedia({ colorScheme });
        await page.evaluate(axe);
        const violations = await page.evaluate(async () =>
            (await window.axe.run(document)).violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(" ")}`));
        assert.deepEqual(violations, [], `axe-core's violations, ${colorScheme}`);
    }
    await page.emulateMedia({ colorScheme: "light" });
}

// A page of the site for the tests of a suite, opened before them in a
// context of its own and closed after them: `page` and `context` of what
// it returns, once they run.
export function sharedPage(setting, options = {}, init = null) {
    const shared = {};
    before(async () => {
        shared.context = await newContext(setting.browser, setting.errors, options);
        if (init)
            await shared.context.addInitScript(init);
        shared.page = await shared.context.newPage();
        await open(shared.page, setting.base);
    });
    after(() => shared.context.close());
    return shared;
}

// Waits until the page has drawn its answer, which it draws a frame after
// showing it.
export const drawn = (page) =>
    page.waitForFunction(() => !document.getElementById("plot").hasAttribute("aria-busy"));

// Types `input` into the field, presses Enter, and waits for the drawing.
export async function solve(page, input) {
    await page.fill("#input", input);
    await page.press("#input", "Enter");
    await drawn(page);
}

// Does what may solve after an event of its own (a click on an example
// link, a new address), and waits until the page has run the program.
export async function ran(page, action) {
    const runs = () => Number(document.documentElement.dataset.runs ?? 0);
    const before = await page.evaluate(runs);
    await action();
    await page.waitForFunction((n) => Number(document.documentElement.dataset.runs ?? 0) > n, before);
    await drawn(page);
}

// A browser context whose errors go to `errors`, with a default timeout
// well within a test's, so that a wait that never ends fails its test
// alone and says what it waited for.
export async function newContext(browser, errors, options = {}) {
    const context = await browser.newContext({ viewport: { width: 800, height: 900 }, ...options });
    context.setDefaultTimeout(20000);
    if (errors)
        watchErrors(context, errors);
    return context;
}
