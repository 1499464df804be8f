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

import { number, pair, superscript, written } from "./maths.js";

const { abs, floor, max, min, round } = Math;
const SAMPLES = 256;

// ---- Numbers that cannot overflow: [f, e] is f·2^e, with 0.5 ≤ |f| < 1,
// or f = 0 and e = −∞.

// x·2^n, in steps that neither overflow nor underflow on the way.
function ldexp(x, n) {
    if (x === 0 || n < -2200)
        return 0;
    for (n = min(n, 2200); n > 1000; n -= 1000)
        x *= 2 ** 1000;
    for (; n < -1000; n += 1000)
        x *= 2 ** -1000;
    return x * 2 ** n;
}

// The finite double f·2^e, normalised.
export function big(f, e = 0) {
    if (f === 0)
        return [0, -Infinity];
    const d = floor(Math.log2(abs(f))) + 1;
    const g = ldexp(f, -d);
    // log2 can be one off next to a power of two.
    const m = abs(g) >= 1 ? 0.5 : abs(g) < 0.5 ? 2 : 1;
    return [g * m, e + d - Math.log2(m)];
}

export const ZERO = big(0);
const ONE = big(1);
export const toDouble = ([f, e]) => ldexp(f, e);
const neg = ([f, e]) => [-f, e];
const magnitude = ([f, e]) => [abs(f), e];
export const scale = ([f, e], factor) => big(f * factor, e);
export const mul = (p, q) => big(p[0] * q[0], p[1] + q[1]);
export const div = (p, q) => big(p[0] / q[0], p[1] - q[1]);
export const add = (p, q) => (p[1] < q[1] ? add(q, p) : big(p[0] + ldexp(q[0], q[1] - p[1]), p[1]));
export const sub = (p, q) => add(p, neg(q));
const sign = (p) => Math.sign(p[0]);
export const less = (p, q) => sign(sub(p, q)) < 0;
const lowest = (list) => list.reduce((m, p) => (less(p, m) ? p : m));
const highest = (list) => list.reduce((m, p) => (less(m, p) ? p : m));
const inside = (p, lo, hi) => !less(p, lo) && !less(hi, p);
export const sqrt = ([f, e]) => big(Math.sqrt(f * (1 + (e & 1))), (e - (e & 1)) / 2);
export const log10 = ([f, e]) => Math.log10(abs(f)) + e * Math.log10(2);
const pow10 = (k) => (abs(k) > 300 ? mul(pow10(k >> 1), pow10(k - (k >> 1))) : big(10 ** k));
// y = (a·x + b)·x + c, in the order the page's doubles take.
const valueBig = ([a, b, c], x) => add(mul(add(mul(a, x), b), x), c);
export const LARGEST = big(Number.MAX_VALUE);
const clamp = (p) => (less(LARGEST, magnitude(p)) ? scale(LARGEST, sign(p)) : p);

// ---- The window.

// [lo, hi] stretched to 0 where 0 is no farther than 1.5 widths away, or
// `always`.
function toZero([lo, hi], always) {
    const distance = sign(lo) > 0 ? lo : neg(hi);
    return always || !less(scale(sub(hi, lo), 1.5), distance) ? [lowest([lo, ZERO]), highest([hi, ZERO])] : [lo, hi];
}

// [lo, hi] with some room either side, the fractions `below` and `above`
// of its width (1 either side of a single point), within the doubles; and
// whether it had to stop where they end.
function framed([lo, hi], below = 0.08, above = below) {
    if (!less(lo, hi))
        [lo, hi] = [sub(lo, ONE), add(hi, ONE)];
    const wide = [sub(lo, scale(sub(hi, lo), below)), add(hi, scale(sub(hi, lo), above))];
    const kept = wide.map(clamp);
    return [...kept, less(wide[0], kept[0]) || less(kept[1], wide[1])];
}

// The x range: the roots, the vertex (or where a line crosses the axis),
// and 0 (the y-intercept) where that is near. A single point is widened as
// far again as it is from 0, and at least as far as the curve doubles its
// distance from the axis there, but not past where the curve leaves the
// doubles. Points close together far from 0 get room for labels of a few
// digits.
function xWindow(coefficients, abc, vertex, roots) {
    const points = roots.map((x) => big(x));
    const [a, b, c] = coefficients ?? [];
    if (vertex)
        points.push(big(vertex.x));
    else if (a === 0 && isFinite(-c / b))
        points.push(big(-c / b));
    let lo = lowest([...points, points[0] ?? ZERO]);
    let hi = highest([...points, lo]);
    if (!less(lo, hi)) {
        let w = magnitude(lo);
        if (vertex) {
            const y = valueBig(abc, lo);
            const size = magnitude(abc[0]);
            w = highest([w, div(sqrt(magnitude(y)), sqrt(size))]);
            w = lowest([w, div(sqrt(magnitude(sub(scale(LARGEST, sign(abc[0])), y))), sqrt(size))]);
        }
        if (w[0] === 0)
            w = ONE;
        [lo, hi] = [sub(lo, w), add(hi, w)];
    }
    const least = scale(highest([magnitude(lo), magnitude(hi)]), 1e-5);
    if (less(sub(hi, lo), scale(least, 2))) {
        const middle = scale(add(lo, hi), 0.5);
        [lo, hi] = [sub(middle, least), add(middle, least)];
    }
    return framed(coefficients ? toZero([lo, hi], false) : [lo, hi]);
}

// The y range: the curve's values at `xs` and at the vertex, and 0 where a
// root is marked or the axis is near.
function yWindow(abc, vertex, xs, zero) {
    const values = xs.map((x) => valueBig(abc, x));
    const h = vertex && big(vertex.x);
    if (h && inside(h, xs[0], xs[SAMPLES]))
        values.push(valueBig(abc, h));
    const lo = lowest(values);
    const hi = highest(values);
    // More room beyond the vertex, where its label can go clear of the
    // curve.
    const room = h && inside(h, xs[0], xs[SAMPLES]) ? 0.25 : 0.08;
    return framed(toZero([lo, hi], zero || !less(lo, hi)), sign(abc[0]) > 0 ? room : 0.08, sign(abc[0]) < 0 ? room : 0.08);
}

// ---- Ticks.

// The decimal n·10^k as text, exactly.
export function decimal(n, k) {
    const digits = String(abs(n));
    const padded = digits.padStart(1 - k, "0");
    const text = k >= 0 ? digits + "0".repeat(k) : `${padded.slice(0, k)}.${padded.slice(k)}`.replace(/\.?0+$/, "");
    return n === 0 ? "0" : (n < 0 ? "−" : "") + text;
}

// The ticks n·s·10^k over [lo, hi], four at least: each { at, text, value },
// and the power of ten written once at the axis's name (0 for none), where
// that makes the labels shorter than 7 characters.
export function tickSet(lo, hi, s, k) {
    const step = scale(pow10(k), s);
    const first = Math.ceil(toDouble(div(lo, step)));
    const last = floor(toDouble(div(hi, step)));
    if (!(last - first < 60 && last - first >= 3 && abs(first) < 2 ** 50))
        return null;
    const ns = [];
    for (let n = first; n <= last; n++)
        ns.push(n * s);
    const labels = (power) => ns.map((n) => decimal(n, k - power));
    const longest = (power) => max(...labels(power).map((t) => t.length));
    const top = floor(Math.log10(max(...ns.map(Math.abs)))) + k;
    const power = longest(0) > 6 && longest(top) < longest(0) ? top : 0;
    const texts = labels(power);
    return { power, ticks: ns.map((n, i) => ({ at: scale(pow10(k), n), text: texts[i], value: n ? `${n}e${k}` : "0" })) };
}

// The finest ticks whose labels fit along `length` pixels, at least four of
// them labelled: `size(text, relaxed)` is the room a label needs, with more
// air or less. Where none fit, every second or fifth tick is labelled (at
// steps that keep the labelled ones 1, 2 or 5 × 10^k apart); along x, the
// labels may take two rows.
export function chooseTicks(lo, hi, length, size, twoRows) {
    const k0 = floor(log10(sub(hi, lo)));
    const steps = { 1: [1, 2, 5], 2: [1, 5], 5: [1, 2] };
    for (const [rows, stride] of [[1, 1], [1, 2], [2, 1], [1, 5], [2, 2], [2, 5]])
        for (const relaxed of rows === 1 || twoRows ? [false, true] : [])
            for (let k = k0 - 2; k <= k0 + 1; k++)
                for (const s of steps[stride]) {
                    const set = tickSet(lo, hi, s, k);
                    const pitch = length / toDouble(div(sub(hi, lo), scale(pow10(k), s)));
                    if (set && Math.ceil(set.ticks.length / stride) >= 4 &&
                        max(...set.ticks.map((t) => size(t.text, relaxed))) <= rows * stride * pitch)
                        return { ...set, rows, stride };
                }
    return null;
}

// ---- What is shown: { x: [lo, hi], y: [lo, hi] }, wide numbers.

// The window that holds what the page marks, and whether it had to stop
// where the doubles end.
export function autoView(coefficients, abc, vertex, roots) {
    const [xlo, xhi, xClamped] = xWindow(coefficients, abc, vertex, roots);
    const xs = samples([xlo, xhi]);
    const [ylo, yhi, yClamped] = abc ? yWindow(abc, vertex, xs, roots.length > 0) : framed([ZERO, ZERO]);
    return { x: [xlo, xhi], y: [ylo, yhi], clamped: xClamped || yClamped };
}

function samples([lo, hi]) {
    const xs = [];
    for (let i = 0; i <= SAMPLES; i++)
        xs.push(add(lo, scale(sub(hi, lo), i / SAMPLES)));
    return xs;
}

// [lo, hi] scaled by `f` about `at` (f < 1 zooms in), no narrower than the
// doubles tell apart there, no wider than the doubles reach.
function zoomRange([lo, hi], at, f) {
    const width = sub(hi, lo);
    const least = scale(highest([magnitude(lo), magnitude(hi), big(1e-300)]), 2 ** -40);
    if (f < 1 && less(scale(width, f), least))
        return [lo, hi];
    const range = [add(at, scale(sub(lo, at), f)), add(at, scale(sub(hi, at), f))].map(clamp);
    return less(range[0], range[1]) ? range : [lo, hi];
}

// The view scaled by `f` about the point (x, y) of it, wide numbers.
export const zoomed = (view, [x, y], f) => ({ x: zoomRange(view.x, x, f), y: zoomRange(view.y, y, f) });

// The view moved by the fractions (dx, dy) of its width and height.
export function panned(view, dx, dy) {
    const move = ([lo, hi], d) => {
        const step = scale(sub(hi, lo), d);
        const range = [add(lo, step), add(hi, step)];
        return range.every((p) => !less(LARGEST, magnitude(p))) ? range : [lo, hi];
    };
    return { x: move(view.x, dx), y: move(view.y, dy) };
}

// A wide number as the page writes it: a double's shortest digits where it
// is one, else `digits` significant digits × 10ⁿ.
export function wideText(p, digits = 6) {
    const x = toDouble(p);
    if (p[0] === 0 || (isFinite(x) && abs(x) >= 2 ** -1022))
        return number(x);
    let n = floor(log10(p));
    let m = toDouble(div(p, pow10(n)));
    if (abs(m) >= 10) {
        m /= 10;
        n++;
    }
    return written(`${Number(m.toPrecision(digits))}e${n}`);
}

// ---- Drawing.

export function element(name, attributes, text) {
    const e = document.createElementNS("http://www.w3.org/2000/svg", name);
    for (const [key, value] of Object.entries(attributes))
        e.setAttribute(key, value);
    if (text !== undefined)
        e.textContent = text;
    return e;
}

const line = (cls, x1, y1, x2, y2) => element("line", { class: cls, x1, y1, x2, y2 });
const hundredths = (v) => round(v * 100) / 100;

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
            t0 = max(t0, q / p);
        else if (p > 0)
            t1 = min(t1, q / p);
    }
    return t0 <= t1;
}

// The frame, its ticks with their labels, and the lines x = 0 and y = 0
// where they are in the view: room on the left for the widest y label,
// below for one or two rows of x labels and the axis's name. Returns the
// screen: the frame, px() and py() from wide numbers to pixels, and at()
// back; and `placed`, the boxes that the points' labels must keep clear of.
function drawAxes(svg, view, abc, size, measure, em) {
    const [[xlo, xhi], [ylo, yhi]] = [view.x, view.y];
    const top = round(em * 2);
    const yTicks = abc && chooseTicks(ylo, yhi, size.height - top - 4 * em - 8,
                                    (t, relaxed) => em * (relaxed ? 1.05 : 1.4), false);
    // (At least room for half an x label, where no y label is.)
    const left = round(max(em, ...(yTicks?.ticks ?? []).map((t) => measure(t.text).width)) + 14);
    const right = size.width - 12;
    const xTicks = chooseTicks(xlo, xhi, right - left,
                               (t, relaxed) => measure(t).width + em * (relaxed ? 0.3 : 0.8), true);
    const bottom = size.height - round(em * ((xTicks?.rows ?? 1) + 2) + 8);
    const frame = { x: left, y: top, width: right - left, height: bottom - top };
    const ratio = (p, lo, hi) => min(1e4, max(-1e4, toDouble(div(sub(p, lo), sub(hi, lo)))));
    const px = (p) => hundredths(left + ratio(p, xlo, xhi) * frame.width);
    const py = (p) => hundredths(bottom - ratio(p, ylo, yhi) * frame.height);
    const at = (x, y) => [add(xlo, scale(sub(xhi, xlo), (x - left) / frame.width)),
                          add(ylo, scale(sub(yhi, ylo), (bottom - y) / frame.height))];

    svg.appendChild(element("clipPath", { id: `${svg.id}-frame` })).append(element("rect", frame));
    svg.append(element("rect", { class: "frame", ...frame }));
    // An axis's ticks, each with its grid line and, every `stride`, its
    // label, where `at` puts it within `lo` to `hi`; then the labels that
    // `bad` finds in the way go, where four others stay, or `mend` moves
    // them. Returns the group.
    const axis = (name, ticks, at, lo, hi, draw, bad, mend) => {
        const g = svg.appendChild(element("g", { class: name }));
        ticks?.ticks.forEach((t, i) => {
            const p = at(t.at);
            if (p >= lo - 0.5 && p <= hi + 0.5) {
                const [grid, tick, x, y, anchor] = draw(p, i);
                g.append(line("grid", ...grid), line("tick", ...tick));
                if (i % ticks.stride === 0)
                    g.append(element("text", { class: "tick-label", x, y: hundredths(y), "text-anchor": anchor,
                                               "data-value": t.value }, t.text));
            }
        });
        const labels = [...g.querySelectorAll("text")];
        let count = labels.length;
        for (const e of labels)
            if (bad(e.getBBox()))
                count > 4 ? (e.remove(), count--) : mend(e);
        return g;
    };
    // The labels at the frame's ends may stand past the drawing's edge.
    const xAxis = axis("x-axis", xTicks, px, left, right,
                       (x, i) => [[x, top, x, bottom], [x, bottom, x, bottom + 5], x,
                                  bottom + em * (1.3 + (xTicks.rows === 2 ? i % 2 : 0)), "middle"],
                       ({ x, width }) => x < 0 || x + width > size.width,
                       (e) => {
                           const w = e.getBBox().width;
                           e.setAttribute("x", hundredths(min(max(Number(e.getAttribute("x")), w / 2 + 1),
                                                         size.width - w / 2 - 1)));
                       });
    if (inside(ZERO, ylo, yhi))
        xAxis.append(line("axis", left, py(ZERO), right, py(ZERO)));
    const power = (p) => (p ? ` (×10${superscript(p)})` : "");
    svg.append(element("text", { class: "axis-name", x: right, y: size.height - 8, "text-anchor": "end" },
                       `x${power(xTicks?.power)}`));
    if (abc) {
        // A label at the frame's foot may meet the first x label.
        const below = [...xAxis.querySelectorAll("text")].map((e) => e.getBBox());
        const yAxis = axis("y-axis", yTicks, py, top, bottom,
                           (y) => [[left, y, right, y], [left - 5, y, left, y], left - 8, y + em * 0.32, "end"],
                           (b) => below.some((q) => overlaps(b, q, 0)), () => {});
        if (inside(ZERO, xlo, xhi))
            yAxis.append(line("axis", px(ZERO), top, px(ZERO), bottom));
        svg.append(element("text", { class: "axis-name", x: 4, y: hundredths(em * 1.1) },
                                        `y${power(yTicks?.power)}`));
    }
    const placed = [...svg.querySelectorAll(".tick-label, .axis-name")].map((e) => e.getBBox());
    const lines = [...svg.querySelectorAll(".axis")].map((e) => e.getBBox());
    return { frame, px, py, at, placed: [...placed, ...lines], lines };
}

// The curve at the samples `xs`, clipped to the frame: its points on the
// screen.
function drawCurve(svg, abc, xs, { px, py }) {
    const curve = xs.map((x) => [px(x), py(valueBig(abc, x))]);
    svg.append(element("path", { class: "curve", "clip-path": `url(#${svg.id}-frame)`, d: `M${curve.join("L")}` }));
    return curve;
}

// The vertex with the axis of symmetry, the y-intercept and the printed
// roots, each a marker: { x, y, names }, each name { text, short, id } for
// its label. Markers on the same spot become one, so that none hides
// another. Says in `notes` what is not drawn, and why the curve misses a
// root.
function drawMarkers(svg, { coefficients, abc, facts, roots, unique, view }, screen, notes) {
    const { px, py, frame, placed, lines } = screen;
    const [[xlo, xhi], [ylo, yhi]] = [view.x, view.y];
    const shapes = [];
    const points = [];
    const mark = (shape, x, y, text, short, id = short) => {
        shapes.push(shape);
        return { x, y, names: [{ text, short, id }] };
    };
    const away = (what, at) => notes.push(`The ${what}, ${at}, is outside the drawing.`);
    const { vertex } = facts;
    let vertexAt = null;
    if (vertex && inside(big(vertex.x), xlo, xhi) && inside(big(vertex.y), ylo, yhi)) {
        const [x, y] = [px(big(vertex.x)), py(big(vertex.y))];
        svg.append(element("line", { class: "axis-of-symmetry", "data-x": vertex.x, x1: x, y1: frame.y, x2: x,
                                     y2: frame.y + frame.height }));
        placed.push(lines[lines.push({ x: x - 1, y: frame.y, width: 2, height: frame.height }) - 1]);
        vertexAt = mark(element("path", { class: "vertex", "data-x": vertex.x, "data-y": vertex.y, "data-name": "vertex",
                                          d: `M${x} ${y - 7}l7 7-7 7-7-7z` }),
                        x, y, `vertex ${pair(vertex.x, vertex.y)}`, "vertex");
    } else if (vertex) {
        away("vertex", pair(vertex.x, vertex.y));
    } else if (coefficients && coefficients[0] !== 0) {
        notes.push("The vertex cannot be worked out in doubles: it is not drawn.");
    }
    if (abc) {
        const c = coefficients[2];
        if (inside(ZERO, xlo, xhi) && inside(abc[2], ylo, yhi)) {
            const [x, y] = [px(ZERO), py(abc[2])];
            points.push(mark(element("rect", { class: "y-intercept", "data-y": c, "data-name": "y-intercept", x: x - 5,
                                               y: y - 5, width: 10, height: 10 }), x, y, pair(0, c), "y-intercept"));
        } else {
            away("y-intercept", pair(0, c));
        }
    }
    // The printed roots on the axis, where the program's doubles are (the
    // page's, which print the same). A single root is the vertex, and is
    // drawn where the vertex is.
    const single = facts.count === 1 && vertexAt;
    for (const [i, printed] of unique.entries()) {
        const at = big(facts.roots?.[roots.indexOf(printed)] ?? Number(printed));
        // (Only a view zoomed or moved by hand leaves a root out.)
        if (!inside(ZERO, ylo, yhi) || !single && !inside(at, xlo, xhi))
            continue;
        const [x, y, id] = [single ? vertexAt.x : px(at), py(ZERO), `x${i + 1}`];
        const name = facts.count === 1 || unique.length === 1 && roots.length === 2
            ? "x1 = x2" : roots.indexOf(printed) === 0 ? "x1" : "x2";
        const p = mark(element("circle", { class: "root", "data-x": printed, "data-name": id, cx: x, cy: y, r: 5 }),
                       x, y, `${name} = ${written(printed)}`, name, id);
        p.names[0].root = 1;
        points.push(p);
        // Where the curve is not at the root, say why.
        if (abc && abs(py(valueBig(abc, at)) - y) > 3)
            notes.push(`The curve does not pass through the program's root x = ${written(printed)}: ` + (facts.count === 1
                ? "the program counts a discriminant below EPS as 0, and gives the vertex as the root."
                : "the textbook formula's rounding lost the digits that place it."));
    }
    // The roots last, on top: a root at 0 is seen inside the y-intercept's
    // square, a single root inside the vertex's diamond.
    svg.append(...shapes);
    // The vertex's label last: it has the most room, inside the curve; on
    // one spot, the roots' names first.
    const markers = [];
    for (const p of [...points.reverse(), vertexAt].filter(Boolean)) {
        const same = markers.find((m) => abs(m.x - p.x) < 6 && abs(m.y - p.y) < 6);
        if (same)
            same.names.push(...p.names);
        else
            markers.push(p);
    }
    return markers;
}

const named = (m) => m.names.map((n) => n.text).join(", ");

// Each marker's label at the first spot around it that is clear of the
// curve, the other markers and the labels: next to it, then farther off
// with a leader line, inside the frame, then in the margin, then over the
// axes' lines; a line for each name, or the names alone, where the whole
// does not fit. Returns the labels left out.
function drawLabels(svg, markers, { frame, placed, lines }, curve, measure) {
    const boxes = markers.map((m) => ({ x: m.x - 7, y: m.y - 7, width: 14, height: 14 }));
    placed.push(...boxes);
    // Each piece of the curve with its bounds, to pass over most at once.
    const pieces = curve.slice(1).map((q, i) => [curve[i], q, min(curve[i][0], q[0]), max(curve[i][0], q[0]),
                                                 min(curve[i][1], q[1]), max(curve[i][1], q[1])]);
    const clear = (b, r, over) => b.x >= r.x + 2 && b.y >= r.y + 2 && b.x + b.width <= r.x + r.width - 2 &&
        b.y + b.height <= r.y + r.height - 2 && placed.every((o) => over?.includes(o) || !overlaps(b, o)) &&
        pieces.every(([p, q, x0, x1, y0, y1]) => x1 < b.x || x0 > b.x + b.width || y1 < b.y || y0 > b.y + b.height ||
            !crosses(p, q, b));
    return markers.filter((m, i) => {
        const cls = m.names.every((n) => n.root) ? "root-label" : "page-label";
        const full = m.names.map((n) => n.text);
        const short = m.names.map((n) => n.short);
        for (const [area, over] of [[frame], [svg.viewBox.baseVal], [svg.viewBox.baseVal, lines]])
            for (const d of [4, 14, 28, 48, 72])
                for (const texts of [[full.join(", ")], full, [short.join(", ")], short]) {
                    const sizes = texts.map((t) => measure(t, cls));
                    const w = max(...sizes.map((z) => z.width));
                    const lineHeight = sizes[0].height + 1;
                    const h = lineHeight * texts.length;
                    // Around the marker in 16 directions, from above.
                    const spot = Array.from({ length: 16 }, (_, j) => {
                        const t = -Math.PI / 2 + (j * Math.PI) / 8;
                        return { x: m.x + Math.cos(t) * (7 + d + w / 2) - w / 2,
                                 y: m.y + Math.sin(t) * (7 + d + h / 2) - h / 2, width: w, height: h };
                    }).find((b) => clear(b, area, over));
                    if (!spot)
                        continue;
                    if (d > 4) {
                        // From the marker's edge to the label's nearest side.
                        const [cx, cy] = [spot.x + w / 2, spot.y + h / 2];
                        const r = 8 / Math.hypot(cx - m.x, cy - m.y);
                        svg.append(line("leader", hundredths(m.x + (cx - m.x) * r), hundredths(m.y + (cy - m.y) * r),
                                        hundredths(max(spot.x, min(m.x, spot.x + w))),
                                        hundredths(max(spot.y, min(m.y, spot.y + h)))));
                    }
                    texts.forEach((t, j) => placed.push(svg.appendChild(element("text", {
                        class: cls, x: hundredths(spot.x), y: hundredths(spot.y + lineHeight * (j + 0.78)),
                        "data-for": m.names.map((n) => n.id).join(" ") }, t)).getBBox()));
                    return false;
                }
        return true;
    }).map(named);
}

// Draws into `container`, at its size: the frame and ticks, the curve of
// `coefficients` (doubles, or null where the page cannot tell them), a
// marker on each finite root the program printed (`roots`, as printed), and
// the page's `facts`: { count, vertex: { x, y } or null, roots: the page's
// doubles, where it has them }; over `view`, or the window that holds them
// all; named by the element `label` (its caption), described by the facts
// and notes under it. Returns { notes } on what could not be drawn, `left`,
// the labels left out, `marked`, what each marker marks, and where a view
// is drawn, `view` and `screen` (see drawAxes) with value(), the curve's
// value at a wide x.
export function plot(container, coefficients, facts, roots, view = null, label = "plot-caption") {
    container.replaceChildren();
    const unique = [...new Set(roots.filter(isFinite))];
    const notes = [];
    if (coefficients === null && unique.length === 0)
        return { notes, left: [], marked: [] };
    const size = { width: max(160, round(container.clientWidth)),
                   height: max(160, round(container.clientHeight)) };
    const svg = element("svg", { id: `${container.id}-svg`, viewBox: `0 0 ${size.width} ${size.height}`, ...size,
                                 role: "img", "aria-labelledby": label,
                                 "aria-describedby": "plot-facts plot-note" });
    container.append(svg);

    // Text sizes, measured in the drawing itself, once for each text.
    const probe = svg.appendChild(element("text", {}));
    const sizes = {};
    const measure = (text, cls = "tick-label") =>
        (sizes[`${cls} ${text}`] ??= (probe.setAttribute("class", cls), (probe.textContent = text), probe.getBBox()));
    const em = measure("0").height || 17;

    // abc, the coefficients as wide numbers, for the curve. The window holds
    // the roots as computed where the page knows them, not as printed with
    // six digits.
    const abc = coefficients?.map((x) => big(x));
    const auto = autoView(coefficients, abc, facts.vertex, (facts.roots ?? unique.map(Number)).filter(isFinite));
    const shown = view ?? auto;
    const screen = drawAxes(svg, shown, abc, size, measure, em);
    const curve = abc ? drawCurve(svg, abc, samples(shown.x), screen) : [];
    const markers = drawMarkers(svg, { coefficients, abc, facts, roots, unique, view: shown }, screen, notes);
    const left = drawLabels(svg, markers, screen, curve, measure);
    probe.remove();
    if (!view && auto.clamped)
        notes.push("The drawing stops where doubles end, at ±1.8 × 10³⁰⁸.");
    return { notes, left, marked: markers.map(named), view: shown, screen, value: abc && ((x) => valueBig(abc, x)) };
}

// Where the program's case and the drawing at its scale could be taken for
// each other: a vertex a few pixels from the axis while D < EPS, or two
// roots a few pixels apart. Returns { vertex } or { roots }, each with the
// pixels between, and `view`, a window where the difference shows; or null.
export function nearMiss(drawing, coefficients, facts) {
    if (!drawing.screen || !coefficients)
        return null;
    const { px, py } = drawing.screen;
    const a = big(coefficients[0]);
    const { vertex, count } = facts;
    if (vertex && count < 2 && vertex.y !== 0 && coefficients[0] !== 0) {
        const [vx, vy] = [big(vertex.x), big(vertex.y)];
        const pixels = abs(py(vy) - py(ZERO));
        const w = div(sqrt(scale(magnitude(vy), 2)), sqrt(magnitude(a)));
        if (pixels < 4 && inside(vx, ...drawing.view.x))
            return { vertex, pixels, view: { x: [sub(vx, scale(w, 2)), add(vx, scale(w, 2))],
                                             y: [sub(lowest([vy, ZERO]), magnitude(vy)), add(highest([vy, ZERO]), magnitude(vy))] } };
    }
    const [x1, x2] = (facts.roots ?? []).map((x) => big(x));
    if (count === 2 && x1 && x2 && facts.roots.every(isFinite) && facts.roots[0] !== facts.roots[1]) {
        const pixels = abs(px(x1) - px(x2));
        const d = magnitude(sub(x2, x1));
        const x = [sub(lowest([x1, x2]), d), add(highest([x1, x2]), d)];
        const abc = coefficients.map((c) => big(c));
        if (pixels < 6)
            return { roots: facts.roots, pixels, view: { x, y: yWindow(abc, vertex, samples(x), true).slice(0, 2) } };
    }
    return null;
}
