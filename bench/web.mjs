// SPDX-License-Identifier: MIT

// The web page's figures: the sizes of the module and of the whole site,
// as built and gzipped, and the time one run of the program takes in
// Chromium (the page's own run(), which instantiates the module on the
// input and runs it), and from a press of Enter to the answer on the page.
// Then a cold #input= link over an emulated network of 150 ms round trip
// and 1.6 Mbps (Chromium's own emulation, a new browser context each time,
// so nothing is cached), from two servers: Python's http.server, as the
// README serves the site (HTTP/1.0, no compression, no Cache-Control), and
// a static host (HTTP/1.1 with keep-alive, brotli, the headers that
// CONTRIBUTING.md recommends: tests/browser/host.mjs). For each, the time
// to the first answer beside its floor (two round trips, for the page and
// then for the files it names, plus the bytes that server sent for them at
// that rate), and the layout shift the page had; last, a second visit at
// the same network, which the service worker answers.
//
// Usage: node bench/web.mjs --site DIR --modules DIR [--runs N]
// DIR of --site is a WebAssembly build's web/ (the target web makes it);
// --modules is where playwright-core is installed, as for the browser tests
// (cmake --build <tests build> --target browser_packages).

import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { gzipSync } from "node:zlib";

import { countLayoutShift, drawn, findBrowser, launch, open, painted, serve } from "../tests/browser/harness.mjs";
import { host } from "../tests/browser/host.mjs";

const { values: options } = parseArgs({
    options: { site: { type: "string" }, modules: { type: "string" }, runs: { type: "string", default: "2000" } },
});
const runs = Number(options.runs);

// The site as visitors get it; the source maps beside it only developer
// tools fetch.
const all = readdirSync(options.site);
const names = all.filter((n) => !n.endsWith(".map"));
const read = (list) => list.map((n) => readFileSync(join(options.site, n)));
const files = read(names);
const sum = (list) => list.reduce((n, b) => n + b.length, 0);
const module = readFileSync(join(options.site, names.find((n) => n.endsWith(".wasm"))));
const scripts = read(names.filter((n) => n.endsWith(".js")));
const maps = read(all.filter((n) => n.endsWith(".map")));
console.log(`module: ${module.length} bytes, ${gzipSync(module, { level: 9 }).length} gzipped`);
console.log(`site: ${files.length} files, ${sum(files)} bytes, ` +
            `${sum(files.map((f) => gzipSync(f, { level: 9 })))} gzipped file by file; ` +
            `${scripts.length} scripts, ${sum(scripts)} bytes; beside them ${maps.length} source maps, ${sum(maps)} bytes`);
for (const [i, name] of names.entries())
    console.log(`  ${name}: ${files[i].length} bytes, ${gzipSync(files[i], { level: 9 }).length} gzipped`);

const found = await findBrowser(options.modules);
if (found.missing) {
    console.log(`no time in the browser: ${found.missing}`);
    process.exit(1);
}
const python = await serve(options.site);
const hosted = await host(options.site);
const browser = await launch(found);

const RTT = 150;
const RATE = 1.6e6 / 8; // bytes a second
const TIMES = 7;
const median = (list) => [...list].sort((p, q) => p - q)[list.length >> 1];

// An init script: window.answered is the time the page first shows an
// answer (its exit status).
function watchAnswer() {
    new MutationObserver(() => {
        if (document.getElementById("status")?.textContent && window.answered === undefined)
            window.answered = performance.now();
    }).observe(document, { subtree: true, childList: true, characterData: true });
}

// Opens the link in `context` over the slow network: the time to the first
// answer, the layout shift, and the bytes the server sent for the page and
// for what it needed for its answer.
async function link(context, base) {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", {
        offline: false, latency: RTT, downloadThroughput: RATE, uploadThroughput: 750e3 / 8,
    });
    await page.goto(`${base}index.html#input=1+-3+2`);
    await page.waitForFunction(() => window.answered !== undefined);
    // Then the drawing, which comes a frame later, painted.
    await drawn(page);
    await painted(page);
    const result = await page.evaluate(() => ({
        time: window.answered,
        shift: window.shift,
        bytes: performance.getEntriesByType("resource").filter((e) => /\.(js|css|wasm)$/.test(e.name))
            .reduce((n, e) => n + e.encodedBodySize, 0) + performance.getEntriesByType("navigation")[0].encodedBodySize,
    }));
    return { page, ...result };
}

async function newContext(serviceWorkers) {
    const context = await browser.newContext({ serviceWorkers });
    await context.addInitScript(countLayoutShift);
    await context.addInitScript(watchAnswer);
    return context;
}

try {
    const page = await browser.newPage();
    await open(page, python.base);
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
    await page.close();

    // A cold link, as a visitor on a slow mobile network opens it, from each
    // server; then, from the host, the same link again in a new tab.
    console.log(`a cold #input= link at ${RTT} ms round trip and 1.6 Mbps, median of ${TIMES}:`);
    for (const [name, base, target] of [["Python's http.server, as the README serves it", python.base, 1.25],
                                        ["a static host, brotli and keep-alive", hosted.base, 1.15]]) {
        const times = [];
        let shift = 0;
        let bytes = 0;
        for (let i = 0; i < TIMES; i++) {
            const context = await newContext("block");
            const cold = await link(context, base);
            times.push(cold.time);
            shift = Math.max(shift, cold.shift);
            bytes = cold.bytes;
            await context.close();
        }
        const floor = 2 * RTT + (bytes / RATE) * 1000;
        const ratio = median(times) / floor;
        console.log(`  ${name}: first answer after ${median(times).toFixed(0)} ms ` +
                    `(${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)}), floor ${floor.toFixed(0)} ms ` +
                    `(2 round trips and ${bytes} bytes sent): ${ratio.toFixed(2)} × the floor, target ${target} ` +
                    `${ratio <= target ? "met" : "MISSED"}; layout shift ${shift.toFixed(3)}`);
    }
    const again = [];
    for (let i = 0; i < TIMES; i++) {
        const context = await newContext("allow");
        const first = await link(context, hosted.base);
        await first.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
        await first.page.close();
        again.push((await link(context, hosted.base)).time);
        await context.close();
    }
    console.log(`  a second visit, from the service worker: first answer after ${median(again).toFixed(0)} ms ` +
                `(${Math.min(...again).toFixed(0)} to ${Math.max(...again).toFixed(0)}), target under 100 ms ` +
                `${median(again) < 100 ? "met" : "MISSED"}`);
} finally {
    await browser.close();
    python.server.kill();
    hosted.close();
}
