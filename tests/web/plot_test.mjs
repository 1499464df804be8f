// SPDX-License-Identifier: MIT

// The drawing's numbers under plain Node, no browser: the wide numbers
// (a double's 53 bits with an exponent that cannot overflow), the window,
// zoom and pan over them, the ticks' exact decimals, and wide numbers
// written as the page writes numbers.

import assert from "node:assert/strict";
import { test } from "node:test";

import {
    add, autoView, big, chooseTicks, decimal, div, LARGEST, less, mul, panned, sqrt, sub, tickSet, toDouble, wideText,
    ZERO, zoomed,
} from "../../web/plot.js";

const doubles = (view) => ({ x: view.x.map(toDouble), y: view.y.map(toDouble) });

test("a double goes into a wide number and back unchanged", () => {
    for (const x of [1, -3, 0.1, 2 ** -1074, 3 * 2 ** -1074, 2 ** -1022, 1e300, Number.MAX_VALUE, -Number.MAX_VALUE,
                     2 ** 52 + 1, 0.30000000000000004])
        assert.equal(toDouble(big(x)), x);
});

test("arithmetic past the doubles' ends", () => {
    const huge = mul(big(1e300), big(1e300));
    assert.equal(toDouble(huge), Infinity);
    assert.equal(wideText(huge), "1 × 10⁶⁰⁰");
    assert.equal(wideText(div(big(1), huge)), "1 × 10⁻⁶⁰⁰");
    assert.equal(toDouble(sqrt(huge)), 1e300);
    assert.equal(toDouble(sqrt(big(2 ** 1023))), Math.SQRT2 * 2 ** 511);
    assert.equal(toDouble(div(huge, big(1e300))), 1e300);
    // 1 is far below a double's last bit of 10³⁰⁰, and b·b overflows.
    assert.equal(toDouble(add(big(1e300), big(1))), 1e300);
    assert.equal(toDouble(sub(mul(big(1e200), big(1e200)), mul(big(1e200), big(1e200)))), 0);
    assert.ok(less(LARGEST, huge) && less(ZERO, big(2 ** -1074)) && !less(big(2), big(2)));
});

test("wideText: the page's way of writing a number, at any magnitude", () => {
    for (const [p, text] of [[big(1.7e308), "1.7 × 10³⁰⁸"], [big(-0.25), "−0.25"], [ZERO, "0"],
                             [mul(big(-1.7e308), big(10)), "−1.7 × 10³⁰⁹"], [mul(big(1e-300), big(1e-300)), "1 × 10⁻⁶⁰⁰"]])
        assert.equal(wideText(p), text);
});

test("decimal and tickSet: exact decimals, one minus sign", () => {
    assert.deepEqual([decimal(-15, -1), decimal(3, 2), decimal(5, -3), decimal(0, 5), decimal(-2, -300).length],
                     ["−1.5", "300", "0.005", "0", 303]);
    const set = tickSet(big(-0.25), big(2), 5, -1);
    assert.deepEqual(set.ticks.map((t) => t.text), ["0", "0.5", "1", "1.5", "2"]);
    assert.equal(set.power, 0);
    // 1 000 001 to 1 000 004 are shorter written out than with a power of
    // ten at the axis; 1 × 10³⁰⁰ to 5 × 10³⁰⁰ are not.
    assert.deepEqual(tickSet(big(1000000.5), big(1000004.5), 1, 0).ticks.map((t) => t.text).slice(0, 2),
                     ["1000001", "1000002"]);
    const far = tickSet(big(1e300), big(5e300), 1, 300);
    assert.deepEqual([far.power, far.ticks.map((t) => t.text)], [300, ["1", "2", "3", "4", "5"]]);
});

// Worked by hand: over 2.4 in 300 pixels, steps of 0.01 to 0.2 give
// labels closer than they are wide (8 pixels a character, and 6), 0.5 fits.
test("chooseTicks: the finest labels that fit, 1, 2 or 5 × 10ⁿ apart", () => {
    const { ticks, stride, rows } = chooseTicks(big(-0.2), big(2.2), 300, (t) => t.length * 8 + 6, true);
    assert.deepEqual([ticks.map((t) => t.text), stride, rows], [["0", "0.5", "1", "1.5", "2"], 1, 1]);
});

test("autoView: the roots, the vertex and the y-intercept of 1 -3 2, with room", () => {
    const abc = [1, -3, 2].map((x) => big(x));
    const { x, y, clamped } = doubles({ ...autoView([1, -3, 2], abc, { x: 1.5, y: -0.25 }, [1, 2]) });
    assert.ok(x[0] < 0 && x[1] > 2 && y[0] < -0.25 && y[1] > 2, JSON.stringify({ x, y }));
    assert.equal(autoView([1, -3, 2], abc, { x: 1.5, y: -0.25 }, [1, 2]).clamped, false);
    // At the doubles' end the window stops there, and says so.
    const end = autoView([1, 0, 1.7976931348623157e308], [1, 0, 1.7976931348623157e308].map((c) => big(c)),
                         { x: 0, y: 1.7976931348623157e308 }, []);
    assert.deepEqual([end.clamped, toDouble(end.y[1])], [true, Number.MAX_VALUE]);
    assert.equal(clamped, undefined);
});

test("zoomed and panned: about a point, within the doubles", () => {
    const view = { x: [big(-1), big(3)], y: [big(0), big(8)] };
    assert.deepEqual(doubles(zoomed(view, [big(1), big(4)], 0.5)), { x: [0, 2], y: [2, 6] });
    assert.deepEqual(doubles(zoomed(view, [big(-1), big(0)], 2)), { x: [-1, 7], y: [0, 16] });
    assert.deepEqual(doubles(panned(view, 0.25, -0.5)), { x: [0, 4], y: [-4, 4] });
    // Out past the largest double the window stops there; a pan that would
    // leave the doubles does not move.
    const wide = zoomed(view, [big(1), big(4)], 1e308);
    assert.deepEqual(doubles(wide), { x: [-Number.MAX_VALUE, Number.MAX_VALUE], y: [-Number.MAX_VALUE, Number.MAX_VALUE] });
    assert.deepEqual(doubles(panned(wide, 0.5, 0)), doubles(wide));
    // In no further than the doubles tell apart.
    let narrow = { x: [big(1), big(1 + 2 ** -40)], y: [big(0), big(1)] };
    narrow = zoomed(narrow, [big(1), big(0.5)], 1e-6);
    assert.deepEqual(doubles(narrow).x, [1, 1 + 2 ** -40]);
});
