// SPDX-License-Identifier: MIT

// What the browser tests and the web bench share: the site served as a
// user would serve it, and Chromium driven by Playwright.

import { spawn } from "node:child_process";
import { accessSync, constants, existsSync } from "node:fs";
import { delimiter, dirname, join } from "node:path";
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

// Ends a test as skipped (77), saying why.
export function skip(why) {
    console.log(`skipped: ${why}`);
    process.exit(77);
}

// A test's checks: check() records a case, and a failure where the actual
// value differs from the expected one (compared as JSON); finish() prints
// the failures, the first `shown` of them, and the counts, and exits 1 if
// any check failed.
export function checker() {
    const failures = [];
    const cases = new Set();
    return {
        failures,
        check(name, what, actual, expected) {
            cases.add(name);
            if (JSON.stringify(actual) !== JSON.stringify(expected))
                failures.push(`${name}: ${what}: ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
        },
        finish(shown = Infinity) {
            for (const f of failures.slice(0, shown))
                console.log(`FAILED ${f}`);
            console.log(`${cases.size} cases, ${failures.length} failures`);
            process.exit(failures.length === 0 ? 0 : 1);
        },
    };
}

// Keeps in `errors` what the pages of a browser context log as errors and
// the exceptions they do not catch.
export function watchErrors(context, errors) {
    context.on("console", (m) => m.type() === "error" && errors.push(m.text()));
    context.on("weberror", (e) => errors.push(String(e.error())));
}

// An init script: window.shift adds up the page's layout shifts.
export function countLayoutShift() {
    window.shift = 0;
    new PerformanceObserver((list) => {
        for (const entry of list.getEntries())
            window.shift += entry.value;
    }).observe({ type: "layout-shift", buffered: true });
}

// The site a test runs against: `site` where it is given, else the one
// beside the module that QUADRATIC_TEST_PROGRAM names, as for the
// end-to-end tests. Exits 77, skipped, where that is no WebAssembly module,
// and 1 where the site has not been built.
export function testedSite(site) {
    const program = process.env.QUADRATIC_TEST_PROGRAM ?? "";
    if (!site && !program.endsWith(".wasm")) {
        skip("the tested program is not a WebAssembly module" +
            " (QUADRATIC_TEST_PROGRAM=<a WebAssembly build>/quadratic.wasm tests the site beside it)");
    }
    const dir = site ?? join(dirname(program), "web");
    if (!existsSync(join(dir, "index.html"))) {
        console.log(`no site in ${dir}: build the WebAssembly build's web target first`);
        process.exit(1);
    }
    return dir;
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
// ready or cannot run.
export async function open(page, base, fragment = "") {
    await page.goto(base + "index.html" + fragment);
    await page.waitForFunction(() => document.documentElement.dataset.program !== "loading");
}
