// SPDX-License-Identifier: MIT

// The web page's figures: the sizes of the module and of the whole site,
// as served and gzipped, and the time one run of the program takes in
// Chromium (the page's own run(), which instantiates the module on the
// input and runs it), and from a press of Enter to the answer on the page.
//
// Usage: node bench/web.mjs --site DIR --modules DIR [--runs N]
// DIR of --site is a WebAssembly build's web/ (the target web makes it);
// --modules is where playwright-core is installed, as for the browser tests
// (cmake --build <tests build> --target browser_packages).

import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { gzipSync } from "node:zlib";

import { findBrowser, launch, open, serve } from "../tests/browser/harness.mjs";

const { values: options } = parseArgs({
    options: { site: { type: "string" }, modules: { type: "string" }, runs: { type: "string", default: "2000" } },
});
const runs = Number(options.runs);

const files = readdirSync(options.site).map((name) => readFileSync(join(options.site, name)));
const sum = (list) => list.reduce((n, b) => n + b.length, 0);
const module = readFileSync(join(options.site, "quadratic.wasm"));
console.log(`module: ${module.length} bytes, ${gzipSync(module, { level: 9 }).length} gzipped`);
console.log(`site: ${files.length} files, ${sum(files)} bytes, ` +
            `${sum(files.map((f) => gzipSync(f, { level: 9 })))} gzipped file by file`);

const found = await findBrowser(options.modules);
if (found.missing) {
    console.log(`no time in the browser: ${found.missing}`);
    process.exit(1);
}
const { server, base } = await serve(options.site);
const browser = await launch(found);
try {
    const page = await browser.newPage();
    await open(page, base);
    console.log(`browser: ${browser.version()}`);
    const perRun = await page.evaluate(async (n) => {
        const { run } = await import("./app.js");
        for (let i = 0; i < 50; i++)
            run("1 -3 2\n");
        const start = performance.now();
        for (let i = 0; i < n; i++)
            run("1 -3 2\n");
        return (performance.now() - start) / n;
    }, runs);
    console.log(`one run of the program: ${(perRun * 1000).toFixed(0)} us (mean of ${runs})`);
    const presses = 50;
    await page.fill("#input", "1 -3 2");
    const start = Date.now();
    for (let i = 0; i < presses; i++) {
        await page.evaluate(() => (document.getElementById("status").textContent = ""));
        await page.press("#input", "Enter");
        await page.waitForFunction(() => document.getElementById("status").textContent !== "");
    }
    console.log(`Enter to the answer on the page, as Playwright sees it: ` +
                `${((Date.now() - start) / presses).toFixed(1)} ms (mean of ${presses})`);
} finally {
    await browser.close();
    server.kill();
}
