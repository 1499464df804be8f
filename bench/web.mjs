// SPDX-License-Identifier: MIT

// The web page's figures: the sizes of the module and of the whole site,
// as served and gzipped, and the time one run of the program takes in
// Chromium (the page's own run(), which instantiates the module on the
// input and runs it), and from a press of Enter to the answer on the page.
// Then a cold #input= link over an emulated network of 150 ms round trip
// and 1.6 Mbps (Chromium's own emulation, a new browser context each time,
// so nothing is cached): the time to the first answer beside the floor (two
// round trips, for the page and then for what it asks for, plus its bytes
// as served at that rate), and the layout shift the page had.
//
// Usage: node bench/web.mjs --site DIR --modules DIR [--runs N]
// DIR of --site is a WebAssembly build's web/ (the target web makes it);
// --modules is where playwright-core is installed, as for the browser tests
// (cmake --build <tests build> --target browser_packages).

import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { gzipSync } from "node:zlib";

import { countLayoutShift, findBrowser, launch, open, serve } from "../tests/browser/harness.mjs";

const { values: options } = parseArgs({
    options: { site: { type: "string" }, modules: { type: "string" }, runs: { type: "string", default: "2000" } },
});
const runs = Number(options.runs);

const names = readdirSync(options.site);
const files = names.map((name) => readFileSync(join(options.site, name)));
const sum = (list) => list.reduce((n, b) => n + b.length, 0);
const module = readFileSync(join(options.site, names.find((n) => n.endsWith(".wasm"))));
const scripts = names.filter((n) => n.endsWith(".js")).map((n) => readFileSync(join(options.site, n)));
console.log(`module: ${module.length} bytes, ${gzipSync(module, { level: 9 }).length} gzipped`);
console.log(`site: ${files.length} files, ${sum(files)} bytes, ` +
            `${sum(files.map((f) => gzipSync(f, { level: 9 })))} gzipped file by file; ` +
            `${scripts.length} scripts, ${sum(scripts)} bytes`);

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
        const { run } = await import(document.querySelector("script[type=module]").src);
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

    // A cold link, as a visitor on a slow mobile network opens it.
    const RTT = 150;
    const RATE = 1.6e6 / 8; // bytes a second
    const times = [];
    let shift = 0;
    let bytes = 0;
    for (let i = 0; i < 7; i++) {
        const context = await browser.newContext({ serviceWorkers: "block" });
        await context.addInitScript(countLayoutShift);
        await context.addInitScript(() => {
            new MutationObserver(() => {
                if (document.getElementById("status")?.textContent && window.answered === undefined)
                    window.answered = performance.now();
            }).observe(document, { subtree: true, childList: true, characterData: true });
        });
        const cold = await context.newPage();
        const cdp = await context.newCDPSession(cold);
        await cdp.send("Network.enable");
        await cdp.send("Network.emulateNetworkConditions", {
            offline: false, latency: RTT, downloadThroughput: RATE, uploadThroughput: 750e3 / 8,
        });
        await cold.goto(`${base}index.html#input=1+-3+2`);
        await cold.waitForFunction(() => window.answered !== undefined);
        await cold.waitForTimeout(200);
        times.push(await cold.evaluate(() => window.answered));
        shift = Math.max(shift, await cold.evaluate(() => window.shift));
        // What the page needed for its answer, as served.
        bytes = await cold.evaluate(() => performance.getEntriesByType("resource")
            .filter((e) => /\.(js|css|wasm)$/.test(e.name))
            .reduce((n, e) => n + e.encodedBodySize, 0) +
            performance.getEntriesByType("navigation")[0].encodedBodySize);
        await context.close();
    }
    times.sort((p, q) => p - q);
    const floor = 2 * RTT + (bytes / RATE) * 1000;
    console.log(`cold #input= link at ${RTT} ms round trip and 1.6 Mbps: first answer after ` +
                `${times[3].toFixed(0)} ms (median of ${times.length}; ${times[0].toFixed(0)} to ` +
                `${times.at(-1).toFixed(0)}), floor ${floor.toFixed(0)} ms (2 round trips and ${bytes} bytes ` +
                `as served); layout shift ${shift.toFixed(3)}`);
} finally {
    await browser.close();
    server.kill();
}
