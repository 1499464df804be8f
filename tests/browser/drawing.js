// SPDX-License-Identifier: MIT

// Run in the page before its own scripts: readDrawing() reads the drawing
// back as a test sees it, and lists what is wrong with it whatever the
// input: a coordinate that is not a finite number, a hyphen-minus for a
// sign, a marker off the frame
// or off the x axis, text smaller than 12 CSS pixels, labels that overlap
// each other or a marker or that the curve runs through, a marker without a
// label that names it, a label away from its marker without a leader line,
// fewer than four labelled ticks on an axis, ticks that are not 1, 2 or
// 5 × 10^k apart.

globalThis.readDrawing = function readDrawing({ curveThroughLabels = true } = {}) {
    const problems = [];
    const svg = document.querySelector("#plot svg");
    if (svg === null)
        return { drawn: false, problems };
    for (const e of svg.querySelectorAll("*"))
        for (const a of e.attributes)
            if (/NaN|Infinity/.test(a.value) && !a.name.startsWith("data-"))
                problems.push(`${e.tagName}.${a.name} = ${a.value}`);
    const rect = svg.getBoundingClientRect();
    const scale = rect.width / svg.viewBox.baseVal.width;
    const frame = svg.querySelector("rect.frame").getBBox();
    const box = (e) => e.getBBox();
    const within = (x, y) => x >= frame.x - 0.5 && x <= frame.x + frame.width + 0.5 &&
        y >= frame.y - 0.5 && y <= frame.y + frame.height + 0.5;
    const number = (e, name) => Number(e.getAttribute(name));

    const texts = [...svg.querySelectorAll("text")];
    for (const t of texts) {
        const size = parseFloat(getComputedStyle(t).fontSize) * scale;
        if (size < 12)
            problems.push(`text "${t.textContent}" is ${size} px`);
        // One minus sign, U+2212, in the page's own text.
        if (/-[\d∞.]/.test(t.textContent))
            problems.push(`text "${t.textContent}" has a hyphen-minus for a sign`);
    }
    const boxes = texts.map((t) => [t.textContent, box(t)]);
    const overlapping = (p, q) => p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;
    for (let i = 0; i < boxes.length; i++)
        for (let j = i + 1; j < boxes.length; j++) {
            const [s, p] = boxes[i];
            const [u, q] = boxes[j];
            if (overlapping(p, q))
                problems.push(`labels "${s}" and "${u}" overlap`);
        }
    const curve = svg.querySelector("path.curve");
    if (curve !== null && curveThroughLabels) {
        const length = curve.getTotalLength();
        const inner = boxes.filter(([, b]) => within(b.x + b.width / 2, b.y + b.height / 2));
        for (let at = 0; at <= length; at += 1.5) {
            const p = curve.getPointAtLength(at);
            if (!within(p.x, p.y))
                continue;
            for (const [s, b] of inner)
                if (p.x > b.x + 1 && p.x < b.x + b.width - 1 && p.y > b.y + 1 && p.y < b.y + b.height - 1) {
                    problems.push(`the curve runs through "${s}"`);
                    inner.splice(inner.findIndex(([t]) => t === s), 1);
                    break;
                }
        }
    }

    const axis = (name, coordinate) => {
        const labels = [...svg.querySelectorAll(`g.${name} text`)].map((t) => ({
            text: t.textContent, value: t.dataset.value, at: number(t, coordinate),
        }));
        if (labels.length > 0 || name === "x-axis" || curve !== null) {
            if (labels.length < 4)
                problems.push(`${name}: ${labels.length} labelled ticks`);
            // n·10^k, the same k for every label of an axis.
            const parts = labels.map((l) => l.value.split("e").map(Number));
            const k = parts.find((p) => p.length === 2)?.[1];
            const values = parts.map(([n, j = k]) => [n, j]);
            const steps = values.slice(1).map(([n, j], i) => n * 10 ** (j - k) - values[i][0] * 10 ** (values[i][1] - k));
            const step = steps[0];
            const digits = String(step).replace(/0+$/, "");
            if (!steps.every((s) => s === step) || !["1", "2", "5"].includes(digits))
                problems.push(`${name}: steps ${steps.join(", ")}`);
            const ats = labels.map((l) => l.at);
            const order = coordinate === "x" ? 1 : -1;
            if (!ats.slice(1).every((a, i) => order * (a - ats[i]) > 0))
                problems.push(`${name}: labels out of order`);
        }
        return labels;
    };
    const xTicks = axis("x-axis", "x");
    const yTicks = axis("y-axis", "y");

    const xAxisLine = svg.querySelector("g.x-axis line.axis");
    const axisY = xAxisLine === null ? null : number(xAxisLine, "y1");
    const roots = [...svg.querySelectorAll(".root")].map((e) => ({
        x: e.dataset.x, cx: number(e, "cx"), cy: number(e, "cy"),
    }));
    for (const r of roots) {
        if (!within(r.cx, r.cy))
            problems.push(`root ${r.x} off the frame`);
        if (axisY === null || Math.abs(r.cy - axisY) > 0.5)
            problems.push(`root ${r.x} off the x axis`);
    }
    const centre = (e) => {
        const b = box(e);
        return [b.x + b.width / 2, b.y + b.height / 2];
    };
    const v = svg.querySelector(".vertex");
    const vertex = v && { x: v.dataset.x, y: v.dataset.y, at: centre(v) };
    const i = svg.querySelector(".y-intercept");
    const intercept = i && { y: i.dataset.y, at: centre(i) };
    for (const [what, m] of [["vertex", vertex], ["y-intercept", intercept]])
        if (m && !within(...m.at))
            problems.push(`${what} off the frame`);
    // Each marker named by a label, and no label over a marker.
    const markers = [...svg.querySelectorAll("[data-name]")];
    const named = new Set(texts.flatMap((t) => (t.dataset.for ?? "").split(" ")));
    for (const m of markers) {
        if (!named.has(m.dataset.name))
            problems.push(`${m.dataset.name} has no label`);
        for (const [s, q] of boxes)
            if (overlapping(box(m), q))
                problems.push(`label "${s}" is over the marker ${m.dataset.name}`);
    }
    // A label away from its marker has a leader line from it.
    const leaders = [...svg.querySelectorAll("line.leader")].map((l) => [number(l, "x1"), number(l, "y1")]);
    const labelled = new Map();
    for (const t of texts.filter((e) => e.dataset.for))
        labelled.set(t.dataset.for, [...(labelled.get(t.dataset.for) ?? []), t]);
    for (const [names, lines] of labelled) {
        const [mx, my] = centre(svg.querySelector(`[data-name="${names.split(" ")[0]}"]`));
        const gap = Math.min(...lines.map(box).map((b) =>
            Math.hypot(Math.max(b.x - mx, 0, mx - b.x - b.width), Math.max(b.y - my, 0, my - b.y - b.height))));
        if (gap > 22 && !leaders.some(([x, y]) => Math.hypot(x - mx, y - my) < 14))
            problems.push(`label "${lines.map((t) => t.textContent).join(" ")}" is away from its marker with no leader line`);
    }
    const symmetry = svg.querySelector(".axis-of-symmetry")?.dataset.x ?? null;
    return {
        drawn: true, problems, roots, vertex, intercept, symmetry, xTicks, yTicks, leaders: leaders.length,
        labels: texts.filter((e) => e.dataset.for).map((e) => e.textContent), texts: texts.map((e) => e.textContent),
        curve: curve !== null, yAxis: svg.querySelector("g.y-axis line.axis") !== null, axisY,
        name: svg.getAttribute("aria-labelledby"), description: svg.getAttribute("aria-describedby"),
    };
};
