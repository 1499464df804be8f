// SPDX-License-Identifier: MIT

// The page's arithmetic under plain Node, no browser: the program's
// formula redone in doubles, C's "%g", and numbers, equations and the
// working as the page writes them. Expected values are worked out by hand,
// from the solver's own table of equations, or printed by Python's "%g"
// (C's rules).

import assert from "node:assert/strict";
import { test } from "node:test";

import { equation, formatG, forms, number, printedAnswer, solveLikeProgram, working, written } from "../../web/maths.js";

test("solveLikeProgram: the count and the roots, the first root with −√D", () => {
    for (const [a, b, c, D, count, roots] of [
        [1, -3, 2, 1, 2, [1, 2]],
        [2, -7, 3, 25, 2, [0.5, 3]],
        [1, 2, 1, 0, 1, [-1, -1]],
        [1, 2, 0.99999999, 4.000000020099037e-8, 1, [-1, -1]],
        [1, 0, 1, -4, 0, []],
        [-1, 0, 4, 16, 2, [2, -2]],
        [0, 2, 1, 4, 2, [-Infinity, NaN]],
        [0, 0, 5, 0, 1, [NaN, NaN]],
        [NaN, 1, 1, NaN, 2, [NaN, NaN]],
        [1, 1e200, 1, Infinity, 2, [-Infinity, Infinity]],
        // D exactly EPS is two roots.
        [1, 0, -2.5e-8, 1e-7, 2, [-0.00015811388300841897, 0.00015811388300841897]],
    ]) {
        const got = solveLikeProgram(a, b, c);
        assert.deepEqual([got.D, got.count, got.roots], [D, count, roots], `${a} ${b} ${c}`);
    }
});

test("formatG: as C's printf(\"%g\")", () => {
    for (const [x, text] of [
        [1, "1"], [0.5, "0.5"], [-0.6180339887498949, "-0.618034"], [1.618033988749895, "1.61803"],
        [1e-7, "1e-07"], [1e16, "1e+16"], [123456.5, "123456"], [123457.5, "123458"], [0.000123456789, "0.000123457"],
        [2.5e-5, "2.5e-05"], [1e-320, "9.99989e-321"], [1.7976931348623157e308, "1.79769e+308"], [-2.0000001, "-2"],
        [999999.5, "1e+06"], [1234565, "1.23456e+06"], [1234575, "1.23458e+06"], [12345650, "1.23456e+07"],
        [0.1234565, "0.123456"], [0.0001234565, "0.000123457"], [0.1 + 0.2, "0.3"], [-0, "-0"], [Infinity, "inf"], [-Infinity, "-inf"], [NaN, "nan"],
    ])
        assert.equal(formatG(x), text, String(x));
});

test("printedAnswer: the verdict and the roots as printed", () => {
    const prompt = "shemoitanet kv. gant. koeficientebi: a, b, c\n";
    for (const [out, answer] of [
        [`${prompt}D>EPS=1e-07 aqvs 2 fesvi\nx1=1:\n x2=2\n`, { count: 2, roots: ["1", "2"] }],
        [`${prompt}D<EPS=1e-07 aqvs 1 fesvi\nx1=-1:\n x2=-1\n`, { count: 1, roots: ["-1", "-1"] }],
        [`${prompt}D<0 ar aqvs amoxsna\n`, { count: 0, roots: [] }],
        [prompt, { count: null, roots: [] }],
    ])
        assert.deepEqual(printedAnswer(out), answer);
});

test("number and written: shortest digits, one minus sign, × 10ⁿ, no −0 of the page's own", () => {
    for (const [x, text] of [[-3, "−3"], [0.1 + 0.2, "0.30000000000000004"], [-0, "0"], [1e21, "1 × 10²¹"],
                             [-7.999999986907369e-7, "−7.999999986907369 × 10⁻⁷"], [1.7e308, "1.7 × 10³⁰⁸"],
                             [Infinity, "∞"], [-Infinity, "−∞"], [NaN, "not a number"]])
        assert.equal(number(x), text, String(x));
    // What the program printed keeps its −0.
    assert.deepEqual(["-0", "1e+16", "-4.99994e-321", "-inf", "-nan"].map(written),
                     ["−0", "1 × 10¹⁶", "−4.99994 × 10⁻³²¹", "−∞", "not a number"]);
});

test("equation: the usual notation", () => {
    for (const [coefficients, text] of [[[1, -3, 2], "x² − 3x + 2"], [[-1, 0, 4], "−x² + 4"], [[0, 1, 2], "x + 2"],
                                        [[0, 0, 0], "0"], [[1e-10, 0, 1.7e308], "1 × 10⁻¹⁰ x² + 1.7 × 10³⁰⁸"]])
        assert.equal(equation(coefficients), text);
});

// Worked out by hand, step by step in the program's order.
test("working: each number put in and each partial result", () => {
    assert.deepEqual(working(1, -3, 2), [
        "D = b·b − (4·a)·c = (−3)·(−3) − (4·1)·2 = 9 − 4·2 = 9 − 8 = 1",
        "D = 1 ≥ EPS = 10⁻⁷: two roots.",
        "x = (−b ± √D) / (2·a) = (3 ± √1) / (2·1), with √1 = 1",
        "x1 = (3 − 1) / 2 = 2 / 2 = 1",
        "x2 = (3 + 1) / 2 = 4 / 2 = 2",
    ]);
    assert.deepEqual(working(2, -7, 3).slice(2), [
        "x = (−b ± √D) / (2·a) = (7 ± √25) / (2·2), with √25 = 5",
        "x1 = (7 − 5) / 4 = 2 / 4 = 0.5",
        "x2 = (7 + 5) / 4 = 12 / 4 = 3",
    ]);
    assert.deepEqual(working(1, 2, 0.99999999), [
        "D = b·b − (4·a)·c = 2·2 − (4·1)·0.99999999 = 4 − 4·0.99999999 = 4 − 3.99999996 = 4.000000020099037 × 10⁻⁸",
        "0 ≤ D = 4.000000020099037 × 10⁻⁸ < EPS = 10⁻⁷: one root.",
        "x1 = x2 = −b / (2·a) = (−2) / (2·1) = (−2) / 2 = −1",
    ]);
    // 16 − 16.0000008, as doubles: −7.999999986907369e-7.
    assert.deepEqual(working(-2, 4, -2.0000001), [
        "D = b·b − (4·a)·c = 4·4 − (4·(−2))·(−2.0000001) = 16 − (−8)·(−2.0000001) = 16 − 16.0000008 = " +
        "−7.999999986907369 × 10⁻⁷",
        "D = −7.999999986907369 × 10⁻⁷ < 0: no real root.",
    ]);
    assert.equal(working(NaN, 1, 1)[1], "D is not a number, neither < 0 nor < EPS: two roots.");
    // A root of -0, as the program prints it: x1=-0 for 1 0 0, x2=-0 for -1 1 0.
    assert.equal(working(1, 0, 0)[2], "x1 = x2 = −b / (2·a) = 0 / (2·1) = 0 / 2 = −0");
    assert.equal(working(-1, 1, 0)[4], "x2 = (−1 + 1) / (−2) = 0 / (−2) = −0");
});

test("forms: the vertex form and, for two printed roots, the factored form", () => {
    assert.deepEqual(forms(1, { x: 1.5, y: -0.25 }, ["1", "2"], [1, 2]), [
        "Vertex form: y = (x − 1.5)² − 0.25",
        "Factored form, with the printed roots: y = (x − 1)(x − 2)",
    ]);
    // Printing rounded the roots to six digits: ≈.
    assert.deepEqual(forms(1, { x: 0.5, y: -1.25 }, ["-0.618034", "1.61803"], [-0.6180339887498949, 1.618033988749895]), [
        "Vertex form: y = (x − 0.5)² − 1.25",
        "Factored form, with the printed roots: y ≈ (x + 0.618034)(x − 1.61803)",
    ]);
    assert.deepEqual(forms(-2, { x: 0, y: 8 }, ["2", "-2"], [2, -2]), [
        "Vertex form: y = −2x² + 8",
        "Factored form, with the printed roots: y = −2(x − 2)(x + 2)",
    ]);
    assert.deepEqual(forms(1, { x: -1, y: 0 }, ["-1", "-1"], [-1, -1])[0], "Vertex form: y = (x + 1)²");
    assert.deepEqual(forms(1, { x: 0.5, y: -0.25 }, ["0", "1"], [0, 1])[1],
                     "Factored form, with the printed roots: y = x(x − 1)");
    assert.deepEqual(forms(0, null, ["-inf", "nan"], [-Infinity, NaN]), []);
});
