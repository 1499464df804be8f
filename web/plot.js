// SPDX-License-Identifier: MIT

// The parabola y = a·x² + b·x + c as SVG, over a range that shows its
// vertex and the roots, with the axes, a few ticks, and a marker on each
// root the program printed: an element of class "root" whose data-x is the
// root as printed, with a label.

const NS = "http://www.w3.org/2000/svg";
const WIDTH = 600;
const HEIGHT = 360;
const MARGIN = 28;
const LEFT = 56; // room for the y ticks' labels
const SAMPLES = 240;

function element(name, attributes, text) {
    const e = document.createElementNS(NS, name);
    for (const [key, value] of Object.entries(attributes))
        e.setAttribute(key, String(value));
    if (text !== undefined)
        e.textContent = text;
    return e;
}

// A number for a tick label or a description: short, and as JavaScript
// writes it.
function short(x) {
    return String(Number(x.toPrecision(3)));
}

// About `count` round values from lo to hi; none where a step that small
// would not move a double of that size.
function ticks(lo, hi, count) {
    const step0 = (hi - lo) / count;
    const power = 10 ** Math.floor(Math.log10(step0));
    const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= step0);
    const first = Math.ceil(lo / step) * step;
    if (!(first + step > first))
        return [];
    const list = [];
    for (let i = 0, t = first; t <= hi && i <= 2 * count; t = first + ++i * step)
        list.push(Math.abs(t) < step / 1e6 ? 0 : t);
    return list;
}

// The x range to draw: the points that matter, with room around them.
function xRange(coefficients, roots) {
    const points = [...roots];
    if (coefficients !== null) {
        const [a, b, c] = coefficients;
        if (a !== 0) {
            const h = -b / (2 * a);
            const k = a * h * h + b * h + c;
            // The vertex, and without roots, as far out as the curve doubles
            // its distance from the axis.
            points.push(h);
            if (roots.length === 0)
                points.push(h - Math.sqrt(Math.abs(k / a)), h + Math.sqrt(Math.abs(k / a)));
        } else if (b !== 0) {
            points.push(-c / b);
        }
    }
    const finite = points.filter(Number.isFinite);
    if (finite.length === 0)
        finite.push(0);
    let lo = Math.min(...finite);
    let hi = Math.max(...finite);
    // Some room around a single point; and wide enough to be drawn at the
    // size of its numbers, where two roots are a few doubles apart.
    const span = Math.max(hi - lo || Math.max(1, Math.abs(lo)),
                          Math.abs(lo) * 1e-9, Math.abs(hi) * 1e-9);
    lo -= span * 0.2;
    hi += span * 0.2;
    return [lo, hi];
}

// Draws into `container` the x axis with a marker on each of `printedRoots`
// (finite, as the program printed them), and the curve of `coefficients`
// where they are given and its values can be drawn. Returns null, or why
// there is no curve.
export function plot(container, coefficients, printedRoots) {
    container.replaceChildren();
    const roots = printedRoots.map(Number);
    let [xlo, xhi] = xRange(coefficients, roots);
    let note = null;
    let samples = [];
    if (coefficients !== null) {
        const [a, b, c] = coefficients;
        for (let i = 0; i <= SAMPLES; i++) {
            const x = xlo + ((xhi - xlo) * i) / SAMPLES;
            samples.push([x, (a * x + b) * x + c]);
        }
        if (!Number.isFinite(xhi - xlo) || !samples.every(([, y]) => Number.isFinite(y))) {
            samples = [];
            note = "No curve: its values are too large to draw.";
        }
    }
    if (samples.length === 0 && roots.length === 0)
        return note;
    if (!Number.isFinite(xhi - xlo))
        [xlo, xhi] = [-1, 1];
    const ys = samples.map(([, y]) => y);
    let ylo = Math.min(0, ...ys);
    let yhi = Math.max(0, ...ys);
    if (ylo === yhi) {
        ylo -= 1;
        yhi += 1;
    }
    const pad = (yhi - ylo) * 0.08;
    ylo -= pad;
    yhi += pad;
    const px = (x) => LEFT + ((x - xlo) / (xhi - xlo)) * (WIDTH - LEFT - MARGIN);
    const py = (y) => HEIGHT - MARGIN - ((y - ylo) / (yhi - ylo)) * (HEIGHT - 2 * MARGIN);

    const described = samples.length > 0
        ? `y = ${coefficients.map(short).map((k, i) => k + ["·x²", "·x", ""][i]).join(" + ")}`
        : "The x axis";
    const svg = element("svg", {
        viewBox: `0 0 ${WIDTH} ${HEIGHT}`, role: "img", "aria-labelledby": "plot-title",
    });
    svg.append(element("title", { id: "plot-title" },
                       `${described}, with the roots the program printed marked`));
    svg.append(element("line", { class: "axis", x1: LEFT, x2: WIDTH - MARGIN,
                                 y1: py(0), y2: py(0) }));
    if (xlo <= 0 && 0 <= xhi)
        svg.append(element("line", { class: "axis", x1: px(0), x2: px(0), y1: MARGIN,
                                     y2: HEIGHT - MARGIN }));
    for (const t of ticks(xlo, xhi, 6)) {
        svg.append(element("line", { class: "tick", x1: px(t), x2: px(t), y1: py(0) - 4,
                                     y2: py(0) + 4 }));
        svg.append(element("text", { class: "tick-label", x: px(t), y: py(0) + 20,
                                     "text-anchor": "middle" }, short(t)));
    }
    if (samples.length > 0) {
        for (const t of ticks(ylo, yhi, 4)) {
            if (t !== 0)
                svg.append(element("text", { class: "tick-label", x: LEFT - 6, y: py(t) + 5,
                                             "text-anchor": "end" }, short(t)));
        }
        const d = samples.map(([x, y], i) => `${i ? "L" : "M"}${px(x).toFixed(2)} ${py(y).toFixed(2)}`);
        svg.append(element("path", { class: "curve", d: d.join(" ") }));
    }
    printedRoots.forEach((printed, i) => {
        const x = px(roots[i]);
        svg.append(element("circle", { class: "root", "data-x": printed, cx: x, cy: py(0), r: 5 }));
        svg.append(element("text", { class: "root-label", x, y: py(0) - 12,
                                     "text-anchor": "middle" }, `x = ${printed}`));
    });
    container.append(svg);
    return note;
}
