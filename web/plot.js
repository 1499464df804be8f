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

import { formatG, number, superscript, valueAt } from "./maths.js";

const NS = "http://www.w3.org/2000/svg";
const SAMPLES = 256;

// ---- Numbers that cannot overflow: { f, e } is f·2^e, 0.5 ≤ |f| < 1 or f = 0.

function ldexp(x, n) {
    for (; n > 1000; n -= 1000)
        x *= 2 ** 1000;
    for (; n < -1000; n += 1000)
        x *= 2 ** -1000;
    return x * 2 ** n;
}

function normal(f, e) {
    if (f === 0)
        return { f: 0, e: 0 };
    let d = Math.floor(Math.log2(Math.abs(f))) + 1;
    let g = ldexp(f, -d);
    // log2 can be off by one next to a power of two.
    if (Math.abs(g) >= 1) {
        g /= 2;
        d++;
    } else if (Math.abs(g) < 0.5) {
        g *= 2;
        d--;
    }
    return { f: g, e: e + d };
}

const big = (x) => normal(x, 0);
const ZERO = big(0);
const toDouble = (p) => ldexp(p.f, p.e);
const neg = (p) => ({ f: -p.f, e: p.e });
const abs = (p) => ({ f: Math.abs(p.f), e: p.e });
const mul = (p, q) => normal(p.f * q.f, p.e + q.e);
const div = (p, q) => normal(p.f / q.f, p.e - q.e);
function add(p, q) {
    if (p.f === 0)
        return q;
    if (q.f === 0)
        return p;
    if (p.e < q.e)
        [p, q] = [q, p];
    return normal(p.f + (q.e - p.e < -1100 ? 0 : ldexp(q.f, q.e - p.e)), p.e);
}
const sub = (p, q) => add(p, neg(q));
const sign = (p) => Math.sign(p.f);
const less = (p, q) => sign(sub(p, q)) < 0;
const min = (list) => list.reduce((m, p) => (less(p, m) ? p : m));
const max = (list) => list.reduce((m, p) => (less(m, p) ? p : m));
const scale = (p, k) => normal(p.f * k, p.e);
function sqrt(p) {
    const odd = p.e % 2 !== 0;
    return normal(Math.sqrt(odd ? p.f * 2 : p.f), (odd ? p.e - 1 : p.e) / 2);
}
// log10 of |p|, as a double.
const log10 = (p) => Math.log10(Math.abs(p.f)) + p.e * Math.log10(2);
// 10^k = 5^k·2^k, for any integer k.
const pow5 = (k) => (Math.abs(k) <= 300 ? big(5 ** k) : mul(pow5(Math.trunc(k / 2)), pow5(k - Math.trunc(k / 2))));
const pow10 = (k) => { const p = pow5(k); return { f: p.f, e: p.e + k }; };
// y = (a·x + b)·x + c, in the order the page's doubles take.
const valueBig = ([a, b, c], x) => add(mul(add(mul(a, x), b), x), c);

const LARGEST = big(Number.MAX_VALUE);
const clamp = (p) => (less(LARGEST, abs(p)) ? scale(LARGEST, sign(p)) : p);

// ---- The window.

// The x range: the points that matter, widened to show the curve's shape
// around a single point, and to 0 (the y-intercept) where that is near.
function xWindow(coefficients, facts, roots) {
    const points = [...roots];
    if (coefficients !== null) {
        const [a, b] = coefficients.map(big);
        if (facts.vertex !== null)
            points.push(big(facts.vertex.x));
        else if (a.f === 0 && b.f !== 0 && Number.isFinite(-coefficients[2] / coefficients[1]))
            points.push(big(-coefficients[2] / coefficients[1])); // where the line crosses the axis
    }
    if (points.length === 0)
        points.push(ZERO);
    let lo = min(points);
    let hi = max(points);
    let span = sub(hi, lo);
    if (span.f === 0) {
        // One point: as far again either side as it is from 0, and at
        // least as far as the curve doubles its distance from the axis
        // there; or 1 either side of 0.
        let w = abs(lo);
        if (coefficients !== null && facts.vertex !== null) {
            const k = valueBig(coefficients.map(big), big(facts.vertex.x));
            if (k.f !== 0)
                w = max([w, div(sqrt(abs(k)), sqrt(abs(big(coefficients[0]))))]);
        }
        if (w.f === 0)
            w = big(1);
        lo = sub(lo, w);
        hi = add(hi, w);
        span = sub(hi, lo);
    }
    // Wide enough for labels of a few digits, where the points are close
    // together far from 0.
    const least = scale(max([abs(lo), abs(hi)]), 2e-5);
    if (less(span, least)) {
        const middle = add(scale(lo, 0.5), scale(hi, 0.5));
        lo = sub(middle, scale(least, 0.5));
        hi = add(middle, scale(least, 0.5));
        span = sub(hi, lo);
    }
    // The y-intercept, where 0 is no farther than 1.5 widths away.
    if (coefficients !== null && (sign(lo) > 0 || sign(hi) < 0)) {
        const distance = sign(lo) > 0 ? lo : neg(hi);
        if (!less(scale(span, 1.5), distance)) {
            lo = min([lo, ZERO]);
            hi = max([hi, ZERO]);
            span = sub(hi, lo);
        }
    }
    return widened(lo, hi, span);
}

// [lo, hi] with some room either side, within the doubles; and whether it
// had to stop where they end.
function widened(lo, hi, span) {
    const wide = [sub(lo, scale(span, 0.08)), add(hi, scale(span, 0.08))];
    const inRange = wide.map(clamp);
    return [...inRange, wide.some((p, i) => less(p, inRange[i]) || less(inRange[i], p))];
}

// The y range: the curve's values over the x range, and 0 where a root is
// marked or the axis is near.
function yWindow(coefficients, facts, [xlo, xhi], mustHoldZero) {
    if (coefficients === null)
        return [big(-1), big(1), false];
    const k = coefficients.map(big);
    const values = [];
    const step = scale(sub(xhi, xlo), 1 / SAMPLES);
    for (let i = 0; i <= SAMPLES; i++)
        values.push(valueBig(k, add(xlo, scale(step, i))));
    const h = facts.vertex === null ? null : big(facts.vertex.x);
    if (h !== null && !less(h, xlo) && !less(xhi, h))
        values.push(valueBig(k, h));
    let lo = min(values);
    let hi = max(values);
    let span = sub(hi, lo);
    if (sign(lo) > 0 || sign(hi) < 0) {
        const distance = sign(lo) > 0 ? lo : neg(hi);
        if (mustHoldZero || span.f === 0 || !less(scale(span, 1.5), distance)) {
            lo = min([lo, ZERO]);
            hi = max([hi, ZERO]);
            span = sub(hi, lo);
        }
    }
    if (span.f === 0) {
        lo = sub(lo, big(1));
        hi = add(hi, big(1));
        span = sub(hi, lo);
    }
    return widened(lo, hi, span);
}

// ---- Ticks.

// The decimal n·10^k as text, exactly.
function decimal(n, k) {
    if (n === 0)
        return "0";
    const digits = String(Math.abs(n));
    let text;
    if (k >= 0)
        text = digits + "0".repeat(k);
    else {
        const padded = digits.padStart(-k + 1, "0");
        text = `${padded.slice(0, k)}.${padded.slice(k)}`.replace(/0+$/, "").replace(/\.$/, "");
    }
    return (n < 0 ? "−" : "") + text;
}

// The ticks at the steps 1, 2 or 5 × 10^k over [lo, hi]: each { at, text,
// value }, and the power of ten written once at the axis (0 for none).
function tickSet(lo, hi, s, k) {
    const step = mul(big(s), pow10(k));
    const first = Math.ceil(toDouble(div(lo, step)));
    const last = Math.floor(toDouble(div(hi, step)));
    if (!(last - first < 60) || !(Math.abs(first) < 2 ** 50))
        return null;
    const ns = [];
    for (let n = first; n <= last; n++)
        ns.push(n * s);
    const largest = Math.max(...ns.map(Math.abs));
    const top = largest === 0 ? 0 : Math.floor(Math.log10(largest)) + k;
    const labels = (power) => ns.map((n) => decimal(n, k - power));
    let power = 0;
    let texts = labels(0);
    const longest = (list) => Math.max(...list.map((t) => t.length));
    if (longest(texts) > 6 && longest(labels(top)) < longest(texts)) {
        power = top;
        texts = labels(top);
    }
    return {
        power,
        ticks: ns.map((n, i) => ({
            at: mul(big(n), pow10(k)), text: texts[i], value: n === 0 ? "0" : `${n}e${k}`,
        })),
    };
}

// The finest ticks whose labels fit along `length` pixels, at least four of
// them labelled: `size(text, relaxed)` is the room a label needs, with more
// air or less. Where none fit, every second or fifth tick is labelled (at
// steps that keep the labelled ones 1, 2 or 5 × 10^k apart); along x, the
// labels may take two rows.
function chooseTicks(lo, hi, length, size, twoRows) {
    const k0 = Math.floor(log10(sub(hi, lo)));
    const attempts = [];
    for (const [rows, stride] of [[1, 1], [1, 2], [2, 1], [1, 5], [2, 2], [2, 5]])
        if (rows === 1 || twoRows)
            attempts.push([rows, stride, false], [rows, stride, true]);
    const steps = { 1: [1, 2, 5], 2: [1, 5], 5: [1, 2] };
    for (const [rows, stride, relaxed] of attempts) {
        for (let k = k0 - 2; k <= k0 + 1; k++) {
            for (const s of steps[stride]) {
                const set = tickSet(lo, hi, s, k);
                if (set === null || Math.ceil(set.ticks.length / stride) < 4)
                    continue;
                const pitch = length / toDouble(div(sub(hi, lo), mul(big(s), pow10(k))));
                if (Math.max(...set.ticks.map((t) => size(t.text, relaxed))) <= rows * stride * pitch)
                    return { ...set, rows, stride };
            }
        }
    }
    return null;
}

// ---- Drawing.

function element(name, attributes = {}, text = undefined) {
    const e = document.createElementNS(NS, name);
    for (const [key, value] of Object.entries(attributes))
        e.setAttribute(key, String(value));
    if (text !== undefined)
        e.textContent = text;
    return e;
}

// Rectangles that must not overlap, with a little air.
const overlaps = (p, q, air = 2) =>
    p.x < q.x + q.width + air && q.x < p.x + p.width + air &&
    p.y < q.y + q.height + air && q.y < p.y + p.height + air;

// Whether the segment from p to q crosses the rectangle r.
function crosses([px, py], [qx, qy], r) {
    // Clip the segment against the rectangle (Liang–Barsky).
    let t0 = 0;
    let t1 = 1;
    const dx = qx - px;
    const dy = qy - py;
    for (const [p, q] of [[-dx, px - r.x], [dx, r.x + r.width - px], [-dy, py - r.y], [dy, r.y + r.height - py]]) {
        if (p === 0) {
            if (q < 0)
                return false;
        } else {
            const t = q / p;
            if (p < 0)
                t0 = Math.max(t0, t);
            else
                t1 = Math.min(t1, t);
        }
    }
    return t0 <= t1;
}

// Draws into `container`, at its size: the frame and ticks, the curve of
// `coefficients` (doubles, or null where the page cannot tell them), a
// marker on each finite root the program printed (`roots`, as printed), and
// the page's `facts`: { count, vertex: { x, y } or null }. Returns
// { notes, drawn }: what could not be drawn, and whether anything was.
export function plot(container, coefficients, facts, roots) {
    container.replaceChildren();
    const shown = roots.filter((r) => Number.isFinite(Number(r)));
    const unique = [...new Set(shown)];
    const notes = [];
    if (coefficients === null && unique.length === 0)
        return { notes, drawn: false };
    const width = Math.max(160, Math.round(container.clientWidth));
    const height = Math.max(200, Math.round(container.clientHeight));
    const svg = element("svg", { viewBox: `0 0 ${width} ${height}`, width, height,
                                 role: "img", "aria-labelledby": "plot-caption",
                                 "aria-describedby": "plot-facts plot-note" });
    container.append(svg);

    // Text sizes, measured in the drawing itself.
    const probe = element("text", { class: "tick-label" });
    svg.append(probe);
    const textBox = (text, cls = "tick-label") => {
        probe.setAttribute("class", cls);
        probe.textContent = text;
        const box = probe.getBBox();
        return { width: box.width, height: box.height };
    };
    const lineHeight = textBox("0").height || 17;

    // The window holds the roots as computed where the page knows them, not
    // as printed with six digits.
    const rootPoints = (facts.roots ?? unique.map(Number)).filter(Number.isFinite).map(big);
    let [xlo, xhi, xClamped] = xWindow(coefficients, facts, rootPoints);
    let [ylo, yhi, yClamped] = yWindow(coefficients, facts, [xlo, xhi], unique.length > 0);
    if (yClamped && facts.count === 0 && facts.vertex !== null) {
        // The curve leaves the doubles' range: narrow the window to where
        // it is within them.
        const [a] = coefficients.map(big);
        const h = big(facts.vertex.x);
        const edge = sign(a) > 0 ? yhi : ylo;
        const w = scale(div(sqrt(abs(sub(edge, big(facts.vertex.y)))), sqrt(abs(a))), 1.08);
        if (w.f !== 0) {
            [xlo, xhi] = [clamp(sub(h, w)), clamp(add(h, w))];
            [ylo, yhi, yClamped] = yWindow(coefficients, facts, [xlo, xhi], false);
        }
    }

    // The frame: room on the left for the widest y label, below for one or
    // two rows of x labels and the axis's name.
    const top = Math.round(lineHeight * 2);
    const right = 12;
    const yTicks = coefficients === null ? null
        : chooseTicks(ylo, yhi, height - top - 4 * lineHeight - 8,
                      (t, relaxed) => lineHeight * (relaxed ? 1.05 : 1.4), false);
    const yLabelWidth = yTicks === null ? 0 : Math.max(...yTicks.ticks.map((t) => textBox(t.text).width));
    const left = Math.round(yLabelWidth + 14);
    const xTicks = chooseTicks(xlo, xhi, width - left - right,
                               (t, relaxed) => textBox(t).width + lineHeight * (relaxed ? 0.3 : 0.8), true);
    const bottom = Math.round(lineHeight * ((xTicks?.rows ?? 1) + 2) + 8);
    const frame = { x: left, y: top, width: width - left - right, height: height - top - bottom };
    const ratio = (p, lo, hi) => Math.min(1e4, Math.max(-1e4, toDouble(div(sub(p, lo), sub(hi, lo)))));
    const px = (p) => frame.x + ratio(p, xlo, xhi) * frame.width;
    const py = (p) => frame.y + frame.height - ratio(p, ylo, yhi) * frame.height;
    const inside = (p, lo, hi) => !less(p, lo) && !less(hi, p);
    const round = (v) => Math.round(v * 100) / 100;

    const clip = element("clipPath", { id: "plot-frame" });
    clip.append(element("rect", frame));
    svg.append(clip);
    svg.append(element("rect", { class: "frame", ...frame }));

    // The axes: ticks and labels on the frame, grid lines, and the lines
    // x = 0 and y = 0 where they are in the window.
    const placed = []; // boxes of the text drawn so far
    const xAxis = element("g", { class: "x-axis" });
    for (const [i, t] of (xTicks?.ticks ?? []).entries()) {
        const x = round(px(t.at));
        if (x < frame.x - 0.5 || x > frame.x + frame.width + 0.5)
            continue;
        xAxis.append(element("line", { class: "grid", x1: x, x2: x, y1: frame.y, y2: frame.y + frame.height }));
        xAxis.append(element("line", { class: "tick", x1: x, x2: x, y1: frame.y + frame.height,
                                       y2: frame.y + frame.height + 5 }));
        if (i % xTicks.stride !== 0)
            continue;
        const row = xTicks.rows === 2 ? i % 2 : 0;
        xAxis.append(element("text", { class: "tick-label", x, y: round(frame.y + frame.height + lineHeight * (1.3 + row)),
                                       "text-anchor": "middle", "data-value": t.value }, t.text));
    }
    const yAxis = element("g", { class: "y-axis" });
    for (const [i, t] of (yTicks?.ticks ?? []).entries()) {
        const y = round(py(t.at));
        if (y < frame.y - 0.5 || y > frame.y + frame.height + 0.5)
            continue;
        yAxis.append(element("line", { class: "grid", x1: frame.x, x2: frame.x + frame.width, y1: y, y2: y }));
        yAxis.append(element("line", { class: "tick", x1: frame.x - 5, x2: frame.x, y1: y, y2: y }));
        if (i % yTicks.stride === 0)
            yAxis.append(element("text", { class: "tick-label", x: frame.x - 8, y: round(y + lineHeight * 0.32),
                                       "text-anchor": "end", "data-value": t.value }, t.text));
    }
    if (inside(ZERO, ylo, yhi))
        xAxis.append(element("line", { class: "axis", x1: frame.x, x2: frame.x + frame.width,
                                       y1: round(py(ZERO)), y2: round(py(ZERO)) }));
    if (coefficients !== null && inside(ZERO, xlo, xhi))
        yAxis.append(element("line", { class: "axis", x1: round(px(ZERO)), x2: round(px(ZERO)),
                                       y1: frame.y, y2: frame.y + frame.height }));
    svg.append(xAxis);
    if (coefficients !== null)
        svg.append(yAxis);
    const power = (p) => (p === 0 ? "" : ` (×10${superscript(p)})`);
    svg.append(element("text", { class: "axis-name", x: frame.x + frame.width, "text-anchor": "end",
                                 y: round(height - 8) }, `x${power(xTicks?.power ?? 0)}`));
    if (coefficients !== null)
        svg.append(element("text", { class: "axis-name", x: 4, y: round(lineHeight * 1.1) },
                           `y${power(yTicks?.power ?? 0)}`));
    for (const label of svg.querySelectorAll(".tick-label, .axis-name, .axis"))
        placed.push(label.getBBox());

    // The curve, clipped to the frame.
    const polyline = [];
    if (coefficients !== null) {
        const k = coefficients.map(big);
        const step = scale(sub(xhi, xlo), 1 / SAMPLES);
        for (let i = 0; i <= SAMPLES; i++) {
            const x = add(xlo, scale(step, i));
            polyline.push([round(px(x)), round(py(valueBig(k, x)))]);
        }
        const d = polyline.map(([x, y], i) => `${i ? "L" : "M"}${x} ${y}`).join(" ");
        svg.append(element("path", { class: "curve", d, "clip-path": "url(#plot-frame)" }));
    }

    // Markers, then their labels where they fit: inside the frame, clear of
    // the curve, the markers and each other.
    const markers = [];
    const labels = [];
    const mark = (shape, box, label, cls) => {
        svg.append(shape);
        markers.push(box);
        if (label !== null)
            labels.push({ text: label, box, cls });
    };
    const dot = (x, y, r) => ({ x: x - r, y: y - r, width: 2 * r, height: 2 * r });

    const vertex = facts.vertex;
    let vertexShown = false;
    if (vertex !== null && inside(big(vertex.x), xlo, xhi) && inside(big(vertex.y), ylo, yhi)) {
        const x = round(px(big(vertex.x)));
        const line = element("line", { class: "axis-of-symmetry", "data-x": String(vertex.x),
                                       x1: x, x2: x, y1: frame.y, y2: frame.y + frame.height });
        svg.append(line);
        placed.push({ x: x - 1, y: frame.y, width: 2, height: frame.height });
        labels.push({ text: `x = ${formatG(vertex.x)}`, box: { x, y: frame.y, width: 0, height: frame.height },
                      cls: "page-label", along: true });
        const y = round(py(big(vertex.y)));
        mark(element("path", { class: "vertex", "data-x": String(vertex.x), "data-y": String(vertex.y),
                               d: `M${x} ${y - 7} L${x + 7} ${y} L${x} ${y + 7} L${x - 7} ${y} Z` }),
             dot(x, y, 7), `vertex (${formatG(vertex.x)}, ${formatG(vertex.y)})`, "page-label");
        vertexShown = true;
    } else if (vertex !== null) {
        notes.push(`The vertex, (${number(vertex.x)}, ${number(vertex.y)}), is outside the drawing.`);
    }
    if (coefficients !== null && coefficients[0] !== 0 && vertex === null)
        notes.push("The vertex, −b / (2a), is beyond the largest double: it is not drawn.");

    if (coefficients !== null) {
        const c = coefficients[2];
        if (inside(ZERO, xlo, xhi) && inside(big(c), ylo, yhi)) {
            const x = round(px(ZERO));
            const y = round(py(big(c)));
            mark(element("rect", { class: "y-intercept", "data-y": String(c), x: x - 5, y: y - 5, width: 10, height: 10 }),
                 dot(x, y, 6), `(0, ${formatG(c)})`, "page-label");
        } else {
            notes.push(`The y-intercept, (0, ${number(c)}), is outside the drawing.`);
        }
    }

    // The printed roots on the axis, where the program's doubles are (the
    // page's, which print the same). A single root is the vertex, and is
    // drawn where the vertex is.
    for (const printed of unique) {
        // Where the page computed the same root, exactly there.
        const exact = facts.roots?.[roots.indexOf(printed)];
        const at = facts.count === 1 && vertexShown ? big(vertex.x) : big(exact ?? Number(printed));
        const x = round(px(at));
        const y = round(py(ZERO));
        mark(element("circle", { class: "root", "data-x": printed, cx: x, cy: y, r: 5 }),
             dot(x, y, 6), `x = ${printed}`, "root-label");
        if (coefficients !== null) {
            // Where the curve is not at the root, say why: the formula's rounding.
            const off = Math.abs(round(py(valueBig(coefficients.map(big), at))) - y);
            if (off > 3)
                notes.push(`The curve does not pass through the program's root x = ${printed}: ` + (facts.count === 1
                    ? "the program counts a discriminant below EPS as 0, and gives the vertex as the root."
                    : "the formula's rounding loses the digits that tell it from the true root, as the " +
                      "textbook formula can."));
        }
    }

    // Labels: try positions around each point.
    const obstacles = () => [...placed, ...markers];
    const clear = (box) =>
        box.x >= frame.x + 2 && box.y >= frame.y + 2 && box.x + box.width <= frame.x + frame.width - 2 &&
        box.y + box.height <= frame.y + frame.height - 2 &&
        obstacles().every((o) => !overlaps(box, o)) &&
        polyline.every((p, i) => i === 0 || !crosses(polyline[i - 1], p, box));
    for (const label of labels) {
        const size = textBox(label.text, label.cls);
        const cx = label.box.x + label.box.width / 2;
        const cy = label.box.y + label.box.height / 2;
        const gap = 4;
        const candidates = label.along
            ? [0.06, 0.2, 0.35, 0.5, 0.65, 0.8, 0.94].flatMap((f) => {
                const y = frame.y + f * frame.height - size.height / 2;
                return [{ x: cx + gap, y }, { x: cx - gap - size.width, y }];
            })
            : [[0, -1], [0, 1], [1, 0], [-1, 0], [1, -1], [-1, -1], [1, 1], [-1, 1]].map(([dx, dy]) => ({
                x: dx === 0 ? cx - size.width / 2 : dx > 0 ? label.box.x + label.box.width + gap : label.box.x - gap - size.width,
                y: dy === 0 ? cy - size.height / 2 : dy > 0 ? label.box.y + label.box.height + gap : label.box.y - gap - size.height,
            }));
        const spot = candidates.map((p) => ({ ...p, ...size })).find(clear);
        if (spot === undefined)
            continue;
        const text = element("text", { class: label.cls, x: round(spot.x), y: round(spot.y + size.height * 0.78) },
                             label.text);
        svg.append(text);
        placed.push(text.getBBox());
    }
    probe.remove();

    if (xClamped || yClamped)
        notes.push("The drawing stops where doubles end, at ±1.8 × 10³⁰⁸.");
    return { notes, drawn: true };
}
