// SPDX-License-Identifier: MIT

// How the site reaches a visitor and stays with them, in Chromium driven by
// Playwright. The bundled scripts do what their sources do: the page built
// and the page of web/ as it is show the same for a table of inputs. A new
// version served over the old one, with no Cache-Control (Python's server,
// as the README serves it) or a host's max-age=600, and changing index.html
// alone or one script alone, is offered by a note and never forced on the
// page; after the visitor's click the page is the new version, the old
// caches (1.2.0's too) are gone, and it stays so with the browser's HTTP
// cache cleared, online and offline. A version one of whose files arrives
// cut short is not installed, and the old one goes on. Two copies of the
// site on one origin keep their caches.
//
// Usage: node delivery_test.mjs [--site DIR] --modules DIR [--cmake CMAKE] [--esbuild ESBUILD]
// Without --site, the site is the one beside the module that
// QUADRATIC_TEST_PROGRAM names. The versions it serves are built from
// copies of web/ by cmake/web_site.cmake, with CMAKE and ESBUILD (cmake and
// esbuild on PATH by default). Each case is a test of node:test's; all are
// skipped, saying why, where that is no WebAssembly module, or Chromium or
// playwright-core is missing.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { copyFileSync, cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync,
         writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { parseArgs } from "node:util";

import { browserSetting, drawn, newContext, open, serve } from "./harness.mjs";
import { host } from "./host.mjs";

const { values: options } = parseArgs({
    options: {
        site: { type: "string" }, modules: { type: "string" },
        cmake: { type: "string", default: "cmake" }, esbuild: { type: "string", default: "esbuild" },
    },
});
const setting = await browserSetting(options.modules, options.site);
const { site, browser } = setting;
const module = setting.skip ? "" : join(site, readdirSync(site).find((f) => f.endsWith(".wasm")));
const sources = new URL("../../web/", import.meta.url).pathname;
const axePath = join(options.modules, "axe-core", "axe.min.js");

const ANSWER = "shemoitanet kv. gant. koeficientebi: a, b, c\nD>EPS=1e-07 aqvs 2 fesvi\nx1=1:\n x2=2\n";
const NOTE = "A new version is ready — reload";
const DAY = 86400000;

let scratch;
const built = {}; // the versions beside the site: A (the site itself) and B's

// The site built from a copy of web/ that `change` changes (a function of
// the copy's directory), in a new directory.
function build(name, change) {
    const copy = join(scratch, `${name}-web`);
    cpSync(sources, copy, { recursive: true });
    change(copy);
    const out = join(scratch, `${name}-site`);
    const script = new URL("../../cmake/web_site.cmake", import.meta.url).pathname;
    const r = spawnSync(options.cmake, [`-DSOURCE=${copy}`, `-DMODULE=${module}`, `-DSITE=${out}`,
                                        `-DESBUILD=${options.esbuild}`, "-P", script]);
    assert.equal(r.status, 0, `the build of ${name}: ${r.stderr}`);
    return out;
}

// Puts the files of `version` into `dir` in place of what it held, dated
// `age` ms ago (a deployment's files have their time, which a server sends
// as Last-Modified, from which a browser guesses how long to keep them).
function deploy(version, dir, age) {
    rmSync(dir, { recursive: true, force: true });
    mkdirSync(dir, { recursive: true });
    const time = new Date(Date.now() - age);
    for (const f of readdirSync(version)) {
        copyFileSync(join(version, f), join(dir, f));
        utimesSync(join(dir, f), time, time);
    }
}

// Which version the page shows: B's say so in their index.html or their
// script.
const edition = (page) => page.evaluate(() =>
    document.querySelector("meta[name=edition]")?.content ?? document.documentElement.dataset.edition ?? "A");

async function ready(page) {
    await page.waitForFunction(() => document.documentElement.dataset.program === "ready");
}

async function solved(page, input) {
    await page.fill("#input", input);
    await page.press("#input", "Enter");
    return page.textContent("#stdout");
}

// The service worker's caches, as the page sees them.
const cacheNames = (page) => page.evaluate(() => caches.keys());

// Opens `url` in a new context and waits until its service worker controls it.
async function visit(url) {
    const errors = [];
    const context = await newContext(browser, null);
    context.on("weberror", (e) => errors.push(String(e.error())));
    const page = await context.newPage();
    await page.goto(url);
    await ready(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    return { context, page, errors };
}

// Asks the browser to look for a new version, as it does at each visit.
const lookForUpdate = (page) => page.evaluate(async () => {
    await (await navigator.serviceWorker.getRegistration()).update().catch(() => {});
});

// axe-core's violations on the page, light and dark.
async function violations(page) {
    const found = [];
    for (const colorScheme of ["light", "dark"]) {
        await page.emulateMedia({ colorScheme });
        await page.evaluate(readFileSync(axePath, "utf8"));
        found.push(...await page.evaluate(async () =>
            (await axe.run(document)).violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(" ")}`)));
    }
    await page.emulateMedia({ colorScheme: "light" });
    return found;
}

describe("delivery", { skip: setting.skip }, () => {
    before(async () => {
        scratch = mkdtempSync(join(tmpdir(), "quadratic-delivery-"));
        built.A = site;
        built.index = build("index", (dir) => {
            const file = join(dir, "index.html");
            writeFileSync(file, readFileSync(file, "utf8").replace("<head>", '<head>\n<meta name="edition" content="B">'));
        });
        built.script = build("script", (dir) => {
            writeFileSync(join(dir, "app.js"), readFileSync(join(dir, "app.js"), "utf8") +
                          '\ndocument.documentElement.dataset.edition = "B";\n');
        });
    });

    after(() => {
        if (scratch)
            rmSync(scratch, { recursive: true, force: true });
    });

    test("a change to index.html alone, or to one script alone, makes a new service worker", () => {
        const text = (version, file) => readFileSync(join(built[version], file), "utf8");
        const names = (version) => readdirSync(built[version]).filter((f) => !f.endsWith(".map")).sort();
        // The same files, index.html changed, and so sw.js.
        assert.deepEqual(names("index"), names("A"));
        assert.notEqual(text("index", "index.html"), text("A", "index.html"));
        assert.notEqual(text("index", "sw.js"), text("A", "sw.js"));
        // One script of a new name, which index.html and sw.js give.
        assert.equal(names("script").filter((f) => !names("A").includes(f)).length, 1);
        assert.notEqual(text("script", "sw.js"), text("A", "sw.js"));
    });

    test("the bundled page shows what the page of its sources shows", async () => {
        // web/ as it is, with the module under its own name: the page of the
        // sources, each module loaded by the browser.
        const plain = join(scratch, "plain");
        cpSync(sources, plain, { recursive: true });
        copyFileSync(module, join(plain, "quadratic.wasm"));
        const servers = [await serve(site), await serve(plain)];
        const errors = [];
        const INPUTS = ["1 -3 2", "1\n-3\n2", "2 -7 3", "1 2 1", "1 0 1", "-1 0 4", "", "2", "1, -3, 2", "abc",
                        "0,5 -3 2", "0 2 1", "0 0 5", "1 2 0.99999999", "1 1e200 1", "1e999 -3 2", "1e-320 1 0",
                        "1 1e-320 0", "1 -20000000000000004 1e32", "0x1p0 -0x3p0 2", "nan 1 1", "inf 1 1",
                        "-2.470328229206232720882843964341107e-324 1 0", "1 -7.410984687618698162648531893023321e-324 0"];
        try {
            for (const width of [360, 800]) {
                const shown = [];
                for (const { base } of servers) {
                    const context = await newContext(browser, errors, { viewport: { width, height: 900 } });
                    const page = await context.newPage();
                    await open(page, base, "#input=1+2+1");
                    const states = [];
                    for (const input of INPUTS) {
                        await page.evaluate((text) => {
                            document.getElementById("input").value = text;
                            document.getElementById("dialogue").requestSubmit();
                        }, input);
                        await drawn(page);
                        states.push(await page.evaluate(() => [document.documentElement.dataset.program, location.hash,
                                                               document.querySelector("main").innerHTML]));
                    }
                    shown.push(states);
                    await context.close();
                }
                for (const [i, input] of INPUTS.entries())
                    assert.deepEqual(shown[0][i], shown[1][i], `${JSON.stringify(input)} at ${width} px`);
            }
            assert.deepEqual(errors, []);
        } finally {
            for (const { server } of servers)
                server.kill();
        }
    });

    // A version B served over A, and what the visitor sees. With `cut`, one of
    // B's files arrives cut short first, and B must wait until it is whole.
    async function update(version, server, { cut = false } = {}) {
        const dir = join(scratch, `served-${version}-${server}`);
        deploy(built.A, dir, 10 * DAY);
        const served = server === "python" ? await serve(dir) : await host(dir, { cacheControl: "max-age=600" });
        const close = served.close ?? (() => served.server.kill());
        const { context, page, errors } = await visit(served.base);
        try {
            const first = await cacheNames(page);
            assert.equal(first.length, 1);
            assert.ok(first[0].startsWith(`quadratic ${served.base} `), first[0]);
            assert.equal(await solved(page, "1 -3 2"), ANSWER);
            // What 1.2.0's worker left, under the name it gave its cache.
            await page.evaluate(() => caches.open("quadratic-0123456789abcdef").then((c) => c.put("index.html", new Response(""))));

            deploy(built[version], dir, 5 * DAY);
            if (cut) {
                const script = readdirSync(dir).find((f) => /^app\..*\.js$/.test(f));
                writeFileSync(join(dir, script), readFileSync(join(dir, script)).subarray(0, 1000));
                await lookForUpdate(page);
                // Until the browser has given up installing it.
                await page.evaluate(async () => (window.registration = await navigator.serviceWorker.getRegistration()));
                await page.waitForFunction(() => window.registration.installing === null);
                assert.deepEqual(await page.evaluate(() => [window.registration.waiting, window.registration.active !== null]),
                                 [null, true]);
                assert.equal(await page.$("#update"), null, "no note for a version that is not whole");
                assert.deepEqual(await cacheNames(page), [...first, "quadratic-0123456789abcdef"],
                                 "the old version's cache is kept");
                await page.reload();
                await ready(page);
                assert.equal(await edition(page), "A");
                deploy(built[version], dir, 5 * DAY);
            }
            await page.fill("#input", "2 -7 3"); // what the visitor is typing
            await lookForUpdate(page);
            await page.waitForSelector("#update", { timeout: 10000 });
            assert.equal(await page.textContent("#update"), NOTE);
            assert.equal(await edition(page), "A", "no reload before the visitor asks");
            assert.equal(await page.inputValue("#input"), "2 -7 3");
            if (existsSync(axePath))
                assert.deepEqual(await violations(page), []);
            assert.equal((await cacheNames(page)).length, 3, "the old caches are kept while the new version waits");

            await Promise.all([page.waitForEvent("load"), page.click("#update button")]);
            await ready(page);
            assert.equal(await edition(page), "B");
            assert.equal(await solved(page, "1 -3 2"), ANSWER);
            const caches = await cacheNames(page);
            assert.equal(caches.length, 1);
            assert.notDeepEqual(caches, first);

            // The HTTP cache dropped, as browsers do: the page is whole from its
            // own cache, online and offline.
            const cdp = await context.newCDPSession(page);
            await cdp.send("Network.clearBrowserCache");
            for (const offline of [false, true]) {
                await context.setOffline(offline);
                await page.reload();
                await ready(page);
                assert.equal(await edition(page), "B", offline ? "offline" : "online");
                assert.equal(await solved(page, "1 -3 2"), ANSWER);
            }
            await context.setOffline(false);
            assert.deepEqual(errors, []);
        } finally {
            await context.close();
            close();
        }
    }

    for (const server of ["python", "max-age=600"]) {
        const said = server === "python" ? "Python's server, no Cache-Control" : "a host's max-age=600";
        test(`a new index.html alone, from ${said}`, () => update("index", server));
        test(`a new script alone, from ${said}`, () => update("script", server));
    }

    test("a new version with a file cut short waits until the file is whole", () =>
        update("script", "max-age=600", { cut: true }));

    test("two copies of the site on one origin keep their caches", async () => {
        const root = join(scratch, "two");
        deploy(built.A, join(root, "a"), 10 * DAY);
        deploy(built.A, join(root, "b"), 10 * DAY);
        const served = await serve(root);
        const { context, page } = await visit(`${served.base}a/`);
        try {
            const b = await context.newPage();
            await b.goto(`${served.base}b/`);
            await ready(b);
            await b.waitForFunction(() => navigator.serviceWorker.controller !== null);
            const both = (await cacheNames(page)).sort();
            assert.equal(both.length, 2);
            assert.ok(both[0].startsWith(`quadratic ${served.base}a/ `) && both[1].startsWith(`quadratic ${served.base}b/ `),
                      both.join(", "));

            // A new version in b/ replaces b/'s cache alone.
            deploy(built.index, join(root, "b"), 5 * DAY);
            await lookForUpdate(b);
            await b.waitForSelector("#update", { timeout: 10000 });
            await Promise.all([b.waitForEvent("load"), b.click("#update button")]);
            await ready(b);
            assert.equal(await edition(b), "B");
            const now = (await cacheNames(page)).sort();
            assert.equal(now.length, 2);
            assert.equal(now[0], both[0]);
            assert.notEqual(now[1], both[1]);

            await context.setOffline(true);
            for (const [p, expected] of [[page, "A"], [b, "B"]]) {
                await p.reload();
                await ready(p);
                assert.equal(await edition(p), expected);
                assert.equal(await solved(p, "1 -3 2"), ANSWER);
            }
        } finally {
            await context.close();
            served.server.kill();
        }
    });
});
