// SPDX-License-Identifier: MIT

// The served copies that cmake/web.cmake makes of the page's scripts and
// style sheet. A script without its comments, blank lines and indentation
// must do exactly what its source does, whatever its strings, templates
// and regular expressions hold: served/tricky.js, run both ways under Node,
// gives the same values, and its served copy keeps every KEPT and no
// DROPPED. What the stripping cannot read for sure stops the build, with
// the file and the line. A style sheet loses its indentation, blank lines
// and the comments that fill their lines, where nothing can make them
// anything else.
//
// Usage: node served_test.mjs --cmake CMAKE
// Exits 0 when every case passes, 1 when one fails.

import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { isDeepStrictEqual, parseArgs } from "node:util";

const { values: options } = parseArgs({ options: { cmake: { type: "string", default: "cmake" } } });
const script = new URL("../../cmake/web.cmake", import.meta.url).pathname;
const dir = mkdtempSync(join(tmpdir(), "quadratic-served-"));

const failures = [];
const cases = new Set();
function check(name, what, actual, expected) {
    cases.add(name);
    if (!isDeepStrictEqual(actual, expected))
        failures.push(`${name}: ${what}: ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
}

// The served copy of `text` as the file `name`: { status, served, error }.
function serve(name, text) {
    const source = join(dir, name);
    const served = join(dir, `served-${name}`);
    writeFileSync(source, text);
    const r = spawnSync(options.cmake, [`-DSERVE=${source}`, `-DSERVED=${served}`, "-P", script]);
    return {
        status: r.status,
        served: r.status === 0 ? readFileSync(served, "utf8") : null,
        error: r.stderr.toString().replace(/\s+/g, " "),
    };
}

try {
    const tricky = readFileSync(new URL("served/tricky.js", import.meta.url), "utf8");
    const { served } = serve("tricky.js", tricky);
    const source = await import(new URL("served/tricky.js", import.meta.url).href);
    writeFileSync(join(dir, "tricky-served.js"), served ?? "");
    const copy = await import(pathToFileURL(join(dir, "tricky-served.js")).href);
    check("tricky", "the values", copy.values, source.values);
    check("tricky", "KEPT", served.split("KEPT").length, tricky.split("KEPT").length);
    check("tricky", "DROPPED", served.includes("DROPPED"), false);
    // Only the templates' lines and the continued string's, whose blanks are
    // their own.
    check("tricky", "indented or blank lines", served.split("\n").filter((l) => /^[ \t]|^$/.test(l)).length, 4);

    // Each: a script the stripping cannot read for sure, and the line it
    // must name.
    for (const [name, text, line] of [
        ["slash_after_brace", "if (x) {\n}\n/a/g.test(s);\n", 3],
        ["slash_after_of", "for (const v of /a/g.exec(s)) ;\n", 1],
        ["slash_after_await", "const y = await\n/a/.test(s);\n", 2],
        ["slash_after_for_await", "for await (const v of xs) /a/.test(v);\n", 1],
        ["carriage_return", "const a = 1;\r\n// x\r\n", null],
        ["html_comment", "const a = 1;\n<!-- x\n", 2],
        ["open_template", "const a = `x\n", 1],
        ["open_string", "const a = 'x\n';\n", 1],
        ["open_regular_expression", "const a = /x\n/;\n", 1],
        ["open_brace", "function f() {\n", 2],
    ]) {
        const r = serve(`${name}.js`, text);
        check(name, "refused", r.status === 0, false);
        check(name, "the file and line named", r.error.includes(line === null ? `${name}.js:` : `${name}.js:${line}:`),
              true);
    }

    // Style sheets: what each becomes.
    for (const [name, sheet, served] of [
        ["style", "/* a first line */\na {\n    color: red;\n\n    /* a comment,\n       of two lines */\n\t/* and one */\n} /* kept */\n",
         "a {\ncolor: red;\n} /* kept */\n"],
        // A quote or a url( outside comments may be a string's or url()'s,
        // which could hold what looks like a comment: comments stay.
        ["style_with_a_string", 'a::after {\n    content: "/*";\n    /* kept */\n}\n',
         'a::after {\ncontent: "/*";\n/* kept */\n}\n'],
        ["style_with_a_url", "a {\n    background: url(/*x.png);\n    /* kept */\n}\n",
         "a {\nbackground: url(/*x.png);\n/* kept */\n}\n"],
        // A /* within a comment: what follows it at a line's start is that
        // comment's.
        ["style_nested", "/* a\n    /* b */\na {}\n", "/* a\n/* b */\na {}\n"],
    ])
        check(name, "served", serve("style.css", sheet).served, served);
    check("style_continued_string", "refused",
          serve("style.css", 'a::after {\n    content: "a \\\n        b";\n}\n').status === 0, false);
} finally {
    rmSync(dir, { recursive: true, force: true });
}

for (const f of failures)
    console.log(`FAILED ${f}`);
console.log(`${cases.size} cases, ${failures.length} failures`);
process.exit(failures.length === 0 ? 0 : 1);
