// SPDX-License-Identifier: MIT

// The parabola y = a·x² + b·x + c as SVG, drawn at the size it is shown
// (so that its text is as large as the page's), in a frame with labelled
// ticks, over a window that holds the roots the program printed, the
// vertex and the y-intercept where they are of comparable size.
//
// Any finite coefficients can be drawn: the window and the curve are
// computed in numbers with a double's 53 bits and an exponent that cannot
// overflow (`big` below), and only positions on the screen, which are small,
// become doubles again. What the window cannot hold is said in a note.
//
// The markup says what is drawn: `.root[data-x]` for each finite root the
// program printed, as printed; `.vertex[data-x][data-y]`,
// `.axis-of-symmetry[data-x]` and `.y-intercept[data-y]`, the page's own
// values; `g.x-axis` and `g.y-axis` with one `text` per tick label, whose
// data-value is the tick's exact decimal value.

import { formatG, number, superscript } from "./maths.js";

const SAMPLES = 256;

// ---- Numbers that cannot overflow: [f, e] is f·2^e, with 0.5 ≤ |f| < 1,
// or f = 0 and e = −∞.

// x·2^n, in steps that neither overflow nor underflow on the way.
function ldexp(x, n) {
    if (x === 0 || n < -2200)
        return 0;
    for (n = Math.min(n, 2200); n > 1000; n -= 1000)
        x *= 2 ** 1000;
    for (; n < -1000; n += 1000)
        x *= 2 ** -1000;
    return x * 2 ** n;
}

// The finite double f·2^e, normalised.
function big(f, e = 0) {
    if (f === 0)
        return [0, -Infinity];
    const d = Math.floor(Math.log2(Math.abs(f))) + 1;
    const g = ldexp(f, -d);
    // log2 can be one off next to a power of two.
    const m = Math.abs(g) >= 1 ? 0.5 : Math.abs(g) < 0.5 ? 2 : 1;
    return [g * m, e + d - Math.log2(m)];
}

const ZERO = big(0);
const ONE = big(1);
const toDouble = ([f, e]) => ldexp(f, e);
const neg = ([f, e]) => [-f, e];
const abs = ([f, e]) => [Math.abs(f), e];
const scale = ([f, e], k) => big(f * k, e);
const mul = (p, q) => big(p[0] * q[0], p[1] + q[1]);
const div = (p, q) => big(p[0] / q[0], p[1] - q[1]);
const add = (p, q) => (p[1] < q[1] ? add(q, p) : big(p[0] + ldexp(q[0], q[1] - p[1]), p[1]));
const sub = (p, q) => add(p, neg(q));
const sign = (p) => Math.sign(p[0]);
const less = (p, q) => sign(sub(p, q)) < 0;
const min = (list) => list.reduce((m, p) => (less(p, m) ? p : m));
const max = (list) => list.reduce((m, p) => (less(m, p) ? p : m));
const inside = (p, lo, hi) => !less(p, lo) && !less(hi, p);
const sqrt = ([f, e]) => big(Math.sqrt(f * (1 + (e & 1))), (e - (e & 1)) / 2);
const log10 = ([f, e]) => Math.log10(Math.abs(f)) + e * Math.log10(2);
const pow10 = (k) => (Math.abs(k) > 300 ? mul(pow10(k >> 1), pow10(k - (k >> 1))) : big(10 ** k));
// y = (a·x + b)·x + c, in the order the page's doubles take.
const valueBig = ([a, b, c], x) => add(mul(add(mul(a, x), b), x), c);
const LARGEST = big(Number.MAX_VALUE);
const clamp = (p) => (less(LARGEST, abs(p)) ? scale(LARGEST, sign(p)) : p);

// ---- The window.

// [lo, hi] stretched to 0 where 0 is no farther than 1.5 widths away, or
// `always`.
function toZero([lo, hi], always) {
    const distance = sign(lo) > 0 ? lo : neg(hi);
    return always || !less(scale(sub(hi, lo), 1.5), distance) ? [min([lo, ZERO]), max([hi, ZERO])] : [lo, hi];
}

// [lo, hi] with some room either side (1 either side of a single point),
// within the doubles; and whether it had to stop where they end.
function framed([lo, hi]) {
    if (!less(lo, hi))
        [lo, hi] = [sub(lo, ONE), add(hi, ONE)];
    const room = scale(sub(hi, lo), 0.08);
    const wide = [sub(lo, room), add(hi, room)];
    const kept = wide.map(clamp);
    return [...kept, less(wide[0], kept[0]) || less(kept[1], wide[1])];
}

// The x range: the roots, the vertex (or where a line crosses the axis),
// and 0 (the y-intercept) where that is near. A single point is widened as
// far again as it is from 0, and at least as far as the curve doubles its
// distance from the axis there, but not past where the curve leaves the
// doubles. Points close together far from 0 get room for labels of a few
// digits.
function xWindow(coefficients, k, vertex, roots) {
    const points = roots.map((x) => big(x));
    const [a, b, c] = coefficients ?? [];
    if (vertex)
        points.push(big(vertex.x));
    else if (a === 0 && Number.isFinite(-c / b))
        points.push(big(-c / b));
    let lo = min([...points, points[0] ?? ZERO]);
    let hi = max([...points, lo]);
    if (!less(lo, hi)) {
        let w = abs(lo);
        if (vertex) {
            const y = valueBig(k, lo);
            const size = abs(k[0]);
            w = max([w, div(sqrt(abs(y)), sqrt(size))]);
            w = min([w, div(sqrt(abs(sub(scale(LARGEST, sign(k[0])), y))), sqrt(size))]);
        }
        if (w[0] === 0)
            w = ONE;
        [lo, hi] = [sub(lo, w), add(hi, w)];
    }
    const least = scale(max([abs(lo), abs(hi)]), 1e-5);
    if (less(sub(hi, lo), scale(least, 2))) {
        const middle = scale(add(lo, hi), 0.5);
        [lo, hi] = [sub(middle, least), add(middle, least)];
    }
    return framed(coefficients ? toZero([lo, hi], false) : [lo, hi]);
}

// The y range: the curve's values at `xs` and at the vertex, and 0 where a
// root is marked or the axis is near.
function yWindow(k, vertex, xs, zero) {
    const values = xs.map((x) => valueBig(k, x));
    const h = vertex && big(vertex.x);
    if (h && inside(h, xs[0], xs[SAMPLES]))
        values.push(valueBig(k, h));
    const lo = min(values);
    const hi = max(values);
    return framed(toZero([lo, hi], zero || !less(lo, hi)));
}

// ---- Ticks.

// The decimal n·10^k as text, exactly.
function decimal(n, k) {
    const digits = String(Math.abs(n));
    const padded = digits.padStart(1 - k, "0");
    const text = k >= 0 ? digits + "0".repeat(k) : `${padded.slice(0, k)}.${padded.slice(k)}`.replace(/\.?0+$/, "");
    return n === 0 ? "0" : (n < 0 ? "−" : "") + text;
}

// The ticks n·s·10^k over [lo, hi], four at least: each { at, text, value },
// and the power of ten written once at the axis's name (0 for none), where
// that makes the labels shorter than 7 characters.
function tickSet(lo, hi, s, k) {
    const step = scale(pow10(k), s);
    const first = Math.ceil(toDouble(div(lo, step)));
    const last = Math.floor(toDouble(div(hi, step)));
    if (!(last - first < 60 && last - first >= 3 && Math.abs(first) < 2 ** 50))
        return null;
    const ns = [];
    for (let n = first; n <= last; n++)
        ns.push(n * s);
    const labels = (power) => ns.map((n) => decimal(n, k - power));
    const longest = (power) => Math.max(...labels(power).map((t) => t.length));
    const top = Math.floor(Math.log10(Math.max(...ns.map(Math.abs)))) + k;
    const power = longest(0) > 6 && longest(top) < longest(0) ? top : 0;
    const texts = labels(power);
    return { power, ticks: ns.map((n, i) => ({ at: scale(pow10(k), n), text: texts[i], value: n ? `${n}e${k}` : "0" })) };
}

// The finest ticks whose labels fit along `length` pixels, at least four of
// them labelled: `size(text, relaxed)` is the room a label needs, with more
// air or less. Where none fit, every second or fifth tick is labelled (at
// steps that keep the labelled ones 1, 2 or 5 × 10^k apart); along x, the
// labels may take two rows.
function chooseTicks(lo, hi, length, size, twoRows) {
    const k0 = Math.floor(log10(sub(hi, lo)));
    const steps = { 1: [1, 2, 5], 2: [1, 5], 5: [1, 2] };
    for (const [rows, stride] of [[1, 1], [1, 2], [2, 1], [1, 5], [2, 2], [2, 5]])
        for (const relaxed of rows === 1 || twoRows ? [false, true] : [])
            for (let k = k0 - 2; k <= k0 + 1; k++)
                for (const s of steps[stride]) {
                    const set = tickSet(lo, hi, s, k);
                    const pitch = length / toDouble(div(sub(hi, lo), scale(pow10(k), s)));
                    if (set && Math.ceil(set.ticks.length / stride) >= 4 &&
                        Math.max(...set.ticks.map((t) => size(t.text, relaxed))) <= rows * stride * pitch)
                        return { ...set, rows, stride };
                }
    return null;
}

// ---- Drawing.

function element(name, attributes, text) {
    const e = document.createElementNS("http://www.w3.org/2000/svg", name);
    for (const [key, value] of Object.entries(attributes))
        e.setAttribute(key, value);
    if (text !== undefined)
        e.textContent = text;
    return e;
}

const line = (cls, x1, y1, x2, y2) => element("line", { class: cls, x1, y1, x2, y2 });

// Whether rectangles overlap, with a little air.
const overlaps = (p, q, air = 2) =>
    p.x < q.x + q.width + air && q.x < p.x + p.width + air &&
    p.y < q.y + q.height + air && q.y < p.y + p.height + air;

// Whether the segment from p to q crosses the rectangle r (Liang–Barsky).
function crosses([px, py], [qx, qy], r) {
    let t0 = 0;
    let t1 = 1;
    for (const [p, q] of [[px - qx, px - r.x], [qx - px, r.x + r.width - px], [py - qy, py - r.y],
                          [qy - py, r.y + r.height - py]]) {
        if (p === 0 && q < 0)
            return false;
        if (p < 0)
            t0 = Math.max(t0, q / p);
        else if (p > 0)
            t1 = Math.min(t1, q / p);
    }
    return t0 <= t1;
}

// Draws into `container`, at its size: the frame and ticks, the curve of
// `coefficients` (doubles, or null where the page cannot tell them), a
// marker on each finite root the program printed (`roots`, as printed), and
// the page's `facts`: { count, vertex: { x, y } or null, roots: the page's
// doubles, where it has them }. Returns notes on what could not be drawn.
export function plot(container, coefficients, facts, roots) {
    container.replaceChildren();
    const unique = [...new Set(roots.filter((r) => Number.isFinite(Number(r))))];
    const notes = [];
    if (coefficients === null && unique.length === 0)
        return notes;
    const width = Math.max(160, Math.round(container.clientWidth));
    const height = Math.max(200, Math.round(container.clientHeight));
    const svg = element("svg", { viewBox: `0 0 ${width} ${height}`, width, height, role: "img",
                                 "aria-labelledby": "plot-caption", "aria-describedby": "plot-facts plot-note" });
    container.append(svg);

    // Text sizes, measured in the drawing itself.
    const probe = svg.appendChild(element("text", {}));
    const measure = (text, cls = "tick-label") => {
        probe.setAttribute("class", cls);
        probe.textContent = text;
        const { width, height } = probe.getBBox();
        return { width, height };
    };
    const em = measure("0").height || 17;

    // The window holds the roots as computed where the page knows them, not
    // as printed with six digits.
    const k = coefficients?.map((x) => big(x));
    const { vertex } = facts;
    const [xlo, xhi, xClamped] = xWindow(coefficients, k, vertex,
                                         (facts.roots ?? unique.map(Number)).filter(Number.isFinite));
    const xs = [];
    for (let i = 0; i <= SAMPLES; i++)
        xs.push(add(xlo, scale(sub(xhi, xlo), i / SAMPLES)));
    const [ylo, yhi, yClamped] = k ? yWindow(k, vertex, xs, unique.length > 0) : framed([ZERO, ZERO]);

    // The frame: room on the left for the widest y label, below for one or
    // two rows of x labels and the axis's name.
    const top = Math.round(em * 2);
    const yTicks = k && chooseTicks(ylo, yhi, height - top - 4 * em - 8,
                                    (t, relaxed) => em * (relaxed ? 1.05 : 1.4), false);
    const left = Math.round(Math.max(0, ...(yTicks?.ticks ?? []).map((t) => measure(t.text).width)) + 14);
    const right = width - 12;
    const xTicks = chooseTicks(xlo, xhi, right - left,
                               (t, relaxed) => measure(t).width + em * (relaxed ? 0.3 : 0.8), true);
    const bottom = height - Math.round(em * ((xTicks?.rows ?? 1) + 2) + 8);
    const frame = { x: left, y: top, width: right - left, height: bottom - top };
    const ratio = (p, lo, hi) => Math.min(1e4, Math.max(-1e4, toDouble(div(sub(p, lo), sub(hi, lo)))));
    const round = (v) => Math.round(v * 100) / 100;
    const px = (p) => round(left + ratio(p, xlo, xhi) * frame.width);
    const py = (p) => round(bottom - ratio(p, ylo, yhi) * frame.height);

    const clip = svg.appendChild(element("clipPath", { id: "plot-frame" }));
    clip.append(element("rect", frame));
    svg.append(element("rect", { class: "frame", ...frame }));

    // The axes: ticks and labels on the frame, grid lines, and the lines
    // x = 0 and y = 0 where they are in the window.
    const label = (x, y, anchor, t) =>
        element("text", { class: "tick-label", x, y: round(y), "text-anchor": anchor, "data-value": t.value }, t.text);
    const xAxis = svg.appendChild(element("g", { class: "x-axis" }));
    xTicks?.ticks.forEach((t, i) => {
        const x = px(t.at);
        if (x < left - 0.5 || x > right + 0.5)
            return;
        xAxis.append(line("grid", x, top, x, bottom), line("tick", x, bottom, x, bottom + 5));
        if (i % xTicks.stride === 0)
            xAxis.append(label(x, bottom + em * (1.3 + (xTicks.rows === 2 ? i % 2 : 0)), "middle", t));
    });
    if (inside(ZERO, ylo, yhi))
        xAxis.append(line("axis", left, py(ZERO), right, py(ZERO)));
    const power = (p) => (p ? ` (×10${superscript(p)})` : "");
    svg.append(element("text", { class: "axis-name", x: right, y: height - 8, "text-anchor": "end" },
                       `x${power(xTicks?.power)}`));
    if (k) {
        const yAxis = svg.appendChild(element("g", { class: "y-axis" }));
        yTicks?.ticks.forEach((t, i) => {
            const y = py(t.at);
            if (y < top - 0.5 || y > bottom + 0.5)
                return;
            yAxis.append(line("grid", left, y, right, y), line("tick", left - 5, y, left, y));
            if (i % yTicks.stride === 0)
                yAxis.append(label(left - 8, y + em * 0.32, "end", t));
        });
        if (inside(ZERO, xlo, xhi))
            yAxis.append(line("axis", px(ZERO), top, px(ZERO), bottom));
    }
    const yName = k && svg.appendChild(element("text", { class: "axis-name", x: 4, y: round(em * 1.1) },
                                                `y${power(yTicks?.power)}`));
    // Boxes that the labels of the points must keep clear of.
    const placed = [...svg.querySelectorAll(".tick-label, .axis-name, .axis")].map((e) => e.getBBox());

    // The curve, clipped to the frame.
    const curve = k ? xs.map((x) => [px(x), py(valueBig(k, x))]) : [];
    if (k)
        svg.append(element("path", { class: "curve", "clip-path": "url(#plot-frame)",
                                     d: curve.map(([x, y], i) => `${i ? "L" : "M"}${x} ${y}`).join(" ") }));

    // The points, each with its marker and its label.
    const labels = [];
    const mark = (shape, x, y, text, cls) => {
        svg.append(shape);
        const box = { x: x - 7, y: y - 7, width: 14, height: 14 };
        placed.push(box);
        labels.push({ text, box, cls });
    };
    let vertexAt = null;
    if (vertex && inside(big(vertex.x), xlo, xhi) && inside(big(vertex.y), ylo, yhi)) {
        const [x, y] = vertexAt = [px(big(vertex.x)), py(big(vertex.y))];
        svg.append(element("line", { class: "axis-of-symmetry", "data-x": vertex.x, x1: x, y1: top, x2: x, y2: bottom }));
        placed.push({ x: x - 1, y: top, width: 2, height: frame.height });
        // The axis's label above the frame, clear of the y axis's name, or
        // none where there is no room.
        const text = `x = ${formatG(vertex.x)}`;
        const w = measure(text, "page-label").width;
        const after = yName.getBBox().x + yName.getBBox().width + 12;
        const at = Math.min(width - w - 2, Math.max(x - w / 2, after));
        if (at >= after)
            svg.append(element("text", { class: "page-label", x: round(at), y: round(em * 1.1) }, text));
        mark(element("path", { class: "vertex", "data-x": vertex.x, "data-y": vertex.y,
                               d: `M${x} ${y - 7}L${x + 7} ${y}L${x} ${y + 7}L${x - 7} ${y}Z` }),
             x, y, `vertex (${formatG(vertex.x)}, ${formatG(vertex.y)})`, "page-label");
    } else if (vertex) {
        notes.push(`The vertex, (${number(vertex.x)}, ${number(vertex.y)}), is outside the drawing.`);
    } else if (coefficients && coefficients[0] !== 0) {
        notes.push("The vertex, −b / (2a), is beyond the largest double: it is not drawn.");
    }
    if (k) {
        const c = coefficients[2];
        if (inside(ZERO, xlo, xhi) && inside(k[2], ylo, yhi)) {
            const [x, y] = [px(ZERO), py(k[2])];
            mark(element("rect", { class: "y-intercept", "data-y": c, x: x - 5, y: y - 5, width: 10, height: 10 }),
                 x, y, `(0, ${formatG(c)})`, "page-label");
        } else {
            notes.push(`The y-intercept, (0, ${number(c)}), is outside the drawing.`);
        }
    }
    // The printed roots on the axis, where the program's doubles are (the
    // page's, which print the same). A single root is the vertex, and is
    // drawn where the vertex is.
    for (const printed of unique) {
        const at = big(facts.roots?.[roots.indexOf(printed)] ?? Number(printed));
        const x = facts.count === 1 && vertexAt ? vertexAt[0] : px(at);
        const y = py(ZERO);
        mark(element("circle", { class: "root", "data-x": printed, cx: x, cy: y, r: 5 }), x, y, `x = ${printed}`,
             "root-label");
        // Where the curve is not at the root, say why.
        if (k && Math.abs(py(valueBig(k, at)) - y) > 3)
            notes.push(`The curve does not pass through the program's root x = ${printed}: ` + (facts.count === 1
                ? "the program counts a discriminant below EPS as 0, and gives the vertex as the root."
                : "the textbook formula's rounding lost the digits that place it."));
    }

    // Each label at the first spot around its point that is inside the
    // frame, clear of the curve, the markers and the other labels.
    const clear = (box) =>
        box.x >= left + 2 && box.y >= top + 2 && box.x + box.width <= right - 2 && box.y + box.height <= bottom - 2 &&
        placed.every((o) => !overlaps(box, o)) && curve.every((p, i) => i === 0 || !crosses(curve[i - 1], p, box));
    for (const { text, box, cls } of labels) {
        const { width: w, height: h } = measure(text, cls);
        const spot = [[0, -1], [0, 1], [1, 0], [-1, 0], [1, -1], [-1, -1], [1, 1], [-1, 1]].map(([dx, dy]) => ({
            x: box.x + (dx < 0 ? -4 - w : dx > 0 ? box.width + 4 : (box.width - w) / 2),
            y: box.y + (dy < 0 ? -4 - h : dy > 0 ? box.height + 4 : (box.height - h) / 2),
            width: w, height: h,
        })).find(clear);
        if (spot) {
            const e = svg.appendChild(element("text", { class: cls, x: round(spot.x), y: round(spot.y + h * 0.78) }, text));
            placed.push(e.getBBox());
        }
    }
    probe.remove();
    if (xClamped || yClamped)
        notes.push("The drawing stops where doubles end, at ±1.8 × 10³⁰⁸.");
    return notes;
}
