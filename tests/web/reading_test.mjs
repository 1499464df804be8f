// SPDX-License-Identifier: MIT

// The page's reading of the input under plain Node, no browser: the
// coefficients as the program's "%lf%lf%lf" reads them over 1, 2 and 4,
// what the page cannot be sure of, and the note that says what was read,
// where the reading stopped and why.

import assert from "node:assert/strict";
import { test } from "node:test";

import { number } from "../../web/maths.js";
import { readCoefficients, readingNote } from "../../web/reading.js";

test("readCoefficients: the numbers read, how many, and where the reading stopped", () => {
    for (const [text, coefficients, read, at] of [
        ["1 -3 2", [1, -3, 2], 3, 6],
        ["1\n-3\n2\n", [1, -3, 2], 3, 6],
        ["1 -3 2 7", [1, -3, 2], 3, 6],
        ["\t.5 +3. -1e2", [0.5, 3, -100], 3, 12],
        ["", [1, 2, 4], 0, 0],
        ["2", [2, 2, 4], 1, 1],
        ["1,2,3", [1, 2, 4], 1, 1],
        ["abc", [1, 2, 4], 0, 0],
        ["1 −3 2", [1, 2, 4], 1, 2],
        ["1e999 -3 2", [Infinity, -3, 2], 3, 10],
    ])
        assert.deepEqual(readCoefficients(text), { coefficients, misread: [], read, at }, JSON.stringify(text));
});

test("readCoefficients: what the page cannot tell the program's reading of", () => {
    for (const [text, unsure, read] of [["0x1p0 -3 2", "0x1p0", 0], ["1 nan 2", "nan", 1], ["1e+ 2", "1e+", 0],
                                        ["-inf", "-inf", 0], ["1 2 0X3", "0X3", 2]])
        assert.deepEqual([readCoefficients(text).unsure, readCoefficients(text).read], [unsure, read], text);
});

// 34 digits just above −2^-1075: WebAssembly's C library reads +0; one
// digit on, it reads the nearest double, −2^-1074.
test("readCoefficients: the numbers WebAssembly's C library rounds towards +0", () => {
    assert.deepEqual(readCoefficients("-2.470328229206232720882843964341107e-324 1 0").misread,
                     [{ name: "a", text: "-2.470328229206232720882843964341107e-324", as: 0 }]);
    assert.deepEqual(readCoefficients("1 -7.410984687618698162648531893023321e-324 0").misread,
                     [{ name: "b", text: "-7.410984687618698162648531893023321e-324", as: -(2 ** -1074) }]);
    assert.deepEqual(readCoefficients("-2.470328229206232720882843964341108e-324 1 0").misread, []);
});

const note = (text) => readingNote(text, readCoefficients(text), number);

test("readingNote: each slip named where it stopped the reading", () => {
    for (const [text, said] of [
        ["1 -3 2", "The program read a = 1, b = −3 and c = 2."],
        ["1, -3, 2", "The program read a = 1, then stopped at ','; b and c keep their starting values 2 and 4. " +
            "The program takes numbers apart by white space, not commas: 1 -3 2."],
        ["0,5 -3 2", "The program read a = 0, then stopped at ','; b and c keep their starting values 2 and 4. " +
            "A decimal comma: the program reads 0.5, not 0,5."],
        ["1 −3 2", "The program read a = 1, then stopped at '−' (U+2212); b and c keep their starting values 2 and 4. " +
            "A dash: the program's minus sign is the hyphen-minus, -."],
        ["1 2 –1", "The program read a = 1 and b = 2, then stopped at '–' (U+2013); c keeps its starting value 4. " +
            "A dash: the program's minus sign is the hyphen-minus, -."],
        ["x^2-3x+2", "The program read no number: it stopped at 'x'; a, b and c keep their starting values 1, 2 and 4. " +
            "An equation: the program wants a, b and c alone, 1 -3 2 for x² − 3x + 2."],
        ["1 -3 2 = 0", "The program read a = 1, b = −3 and c = 2. It never reads what follows: “= 0”."],
        ["2x^2", "The program read a = 2, then stopped at 'x'; b and c keep their starting values 2 and 4. " +
            "An equation: the program wants a, b and c alone, 1 -3 2 for x² − 3x + 2."],
        ["abc", "The program read no number: it stopped at 'a'; a, b and c keep their starting values 1, 2 and 4."],
        ["1 -3", "The program read a = 1 and b = −3, then the input ended; c keeps its starting value 4."],
        [" \n", "The program read no number: the input holds none; a, b and c keep their starting values 1, 2 and 4."],
        ["1 -3 2 7", "The program read a = 1, b = −3 and c = 2. It never reads what follows: “7”."],
        ["1\u00a02", "The program read a = 1, then stopped at '\u00a0' (U+00A0); b and c keep their starting values 2 and 4."],
        ["1 2 3 ".padEnd(60, "x"), "The program read a = 1, b = 2 and c = 3. It never reads what follows: “" +
            `${"x".repeat(40)}…”.`],
        ["1 nan 2", "The program read a = 1; the page cannot tell how it reads “nan”, which follows."],
    ])
        assert.equal(note(text), said, JSON.stringify(text));
});
