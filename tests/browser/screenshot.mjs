// SPDX-License-Identifier: MIT

// The README's picture of the page, docs/web-page.png: the first view, which
// solves 1 -3 2, the whole page at a desktop's width (800 CSS pixels) drawn
// at three quarters of its size, which keeps it readable and the file small.
// The picture carries, in a zTXt chunk, what it shows: each element's text,
// box and colours, and the page's size. With --check, the page is drawn
// again and must show the same, or the picture is stale; its pixels are
// not compared, since another Chromium or CPU may draw the same page with
// other pixels.
//
// Usage, from the top of the tree, after the WebAssembly build and the
// browser tests' npm ci (see CONTRIBUTING.md):
//   node tests/browser/screenshot.mjs             remakes docs/web-page.png
//   node tests/browser/screenshot.mjs --check     exits 1 if it is stale
// --site DIR (build-wasm32-wasi/web), --modules DIR
// (build/tests/browser/node_modules) and a last argument, the picture
// (docs/web-page.png), say where things are. Either is one test of
// node:test's, which fails where Chromium or playwright-core is missing:
// no picture is no check.

import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { parseArgs } from "node:util";
import { deflateSync, inflateSync } from "node:zlib";

import { browserSetting, newContext, open, painted } from "./harness.mjs";

const top = new URL("../../", import.meta.url).pathname;
const { values: options, positionals } = parseArgs({
    options: {
        site: { type: "string", default: join(top, "build-wasm32-wasi/web") },
        modules: { type: "string", default: join(top, "build/tests/browser/node_modules") },
        check: { type: "boolean", default: false },
    },
    allowPositionals: true,
});
const picture = positionals[0] ?? join(top, "docs/web-page.png");
const KEYWORD = "quadratic page";
const REMAKE = "node tests/browser/screenshot.mjs";

// PNG's CRC-32, of a chunk's type and data.
function crc32(bytes) {
    let c = ~0;
    for (const byte of bytes) {
        c ^= byte;
        for (let k = 0; k < 8; k++)
            c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
    }
    return ~c >>> 0;
}

// The chunks of a PNG file: [{ type, data }].
function chunks(png) {
    const list = [];
    for (let at = 8; at < png.length;) {
        const length = png.readUInt32BE(at);
        list.push({ type: png.toString("latin1", at + 4, at + 8), data: png.subarray(at + 8, at + 8 + length) });
        at += 12 + length;
    }
    return list;
}

function withText(png, text) {
    const data = Buffer.concat([Buffer.from(`${KEYWORD}\0\0`, "latin1"), deflateSync(text, { level: 9 })]);
    const chunk = Buffer.alloc(12 + data.length);
    chunk.writeUInt32BE(data.length, 0);
    chunk.write("zTXt", 4, "latin1");
    data.copy(chunk, 8);
    chunk.writeUInt32BE(crc32(chunk.subarray(4, 8 + data.length)), 8 + data.length);
    const end = png.length - 12; // IEND, last
    return Buffer.concat([png.subarray(0, end), chunk, png.subarray(end)]);
}

function textOf(png) {
    const chunk = chunks(png).find((c) => c.type === "zTXt" && c.data.toString("latin1").startsWith(`${KEYWORD}\0`));
    return chunk ? inflateSync(chunk.data.subarray(KEYWORD.length + 2)).toString() : null;
}

// What the page shows, a line an element: its tag and id, box in CSS
// pixels, colours, and its own text.
function describe() {
    const lines = [`page ${document.documentElement.scrollWidth}x${document.documentElement.scrollHeight}`];
    for (const e of document.body.querySelectorAll("*")) {
        const box = e.getBoundingClientRect();
        const style = getComputedStyle(e);
        if (box.width === 0 && box.height === 0 || style.visibility === "hidden")
            continue;
        const text = [...e.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent).join("")
            .replace(/\s+/g, " ").trim();
        const colours = e instanceof SVGElement ? [style.fill, style.stroke] : [style.color, style.backgroundColor];
        lines.push([`${e.tagName.toLowerCase()}${e.id ? `#${e.id}` : ""}`,
                    [box.x, box.y + scrollY, box.width, box.height].map(Math.round).join(","), ...colours,
                    ...(text ? [JSON.stringify(text)] : [])].join(" "));
    }
    return lines.join("\n") + "\n";
}

// The first difference between what the picture says it shows and what
// the page shows now, for the message of a stale picture.
function firstDifference(kept, shown) {
    if (kept === null)
        return " (it says nothing of what it shows)";
    const [was, now] = [kept, shown].map((t) => t.split("\n"));
    const differs = was.findIndex((line, i) => line !== now[i]);
    const first = differs === -1 ? was.length : differs;
    return `; first difference, line ${first + 1}:\n  was: ${was[first]}\n  now: ${now[first]}`;
}

const setting = await browserSetting(options.modules, options.site);
test(options.check ? `${picture} shows the page as built` : `${picture} remade`, async () => {
    assert.ok(!setting.skip, `no picture: ${setting.skip}`);
    const context = await newContext(setting.browser, setting.errors,
                                     { deviceScaleFactor: 0.75, serviceWorkers: "block" });
    const page = await context.newPage();
    await open(page, setting.base);
    await painted(page);
    const shown = await page.evaluate(describe);
    const png = withText(await page.screenshot({ fullPage: true }), shown);
    await context.close();
    assert.deepEqual(setting.errors, [], "errors logged");
    if (!options.check) {
        writeFileSync(picture, png);
        console.log(`${picture}: the page as ${setting.browser.version()} draws it`);
        return;
    }
    const old = readFileSync(picture);
    const kept = textOf(old);
    assert.ok(kept === shown, `${picture} is stale: it does not show the page as built${firstDifference(kept, shown)}\n` +
              `Remake it with: ${REMAKE}`);
    console.log(`${picture} shows the page as built` +
                (old.equals(png) ? ", pixel for pixel" : " (its pixels are another Chromium's or CPU's)"));
});
