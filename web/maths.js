// SPDX-License-Identifier: MIT

// The page's own arithmetic: the program's formula redone in doubles, in
// the program's order, so that the page can show the discriminant and the
// vertex and check them against what the program printed; C's "%g", to
// compare with its output; and numbers and equations written for people.

export const EPS = 1e-7;

// What the program computes from a, b and c, operation by operation: the
// discriminant D = b·b − (4·a)·c, its case (0, 1 or 2 roots), the roots it
// would print, and the vertex's x, −b / (2a), which is the program's single
// root when there is one.
export function solveLikeProgram(a, b, c) {
    const D = b * b - (4 * a) * c;
    const twoA = a + a;
    const minusB = -b;
    const h = minusB / twoA;
    if (D < 0)
        return { D, count: 0, roots: [], h };
    if (D < EPS)
        return { D, count: 1, roots: [h, h], h };
    const s = Math.sqrt(D);
    return { D, count: 2, roots: [(minusB - s) / twoA, (s + minusB) / twoA], h };
}

// y = a·x² + b·x + c at x, as (a·x + b)·x + c.
export const valueAt = ([a, b, c], x) => (a * x + b) * x + c;

// x as C's printf("%g") writes it: six significant digits, rounded to
// nearest with ties to even, trailing zeros dropped, the exponent form
// below 1e-4 and from 1e6 on; "inf", "nan" with their signs.
export function formatG(x) {
    if (Number.isNaN(x))
        return "nan"; // the sign of a NaN is not the page's to know
    if (!Number.isFinite(x))
        return x < 0 ? "-inf" : "inf";
    if (x === 0)
        return Object.is(x, -0) ? "-0" : "0";
    let rounded = x.toExponential(5); // ties away from zero
    // A tie, exactly: the double's 100 digits (all that a difference from
    // a 7-digit decimal can hide behind) are 6 digits, a 5 and zeros.
    // printf rounds it to the even sixth digit.
    if (/^-?\d\.\d{5}50*e/.test(x.toExponential(99))) {
        const down = x.toExponential(6).replace(/\de/, "e");
        if (Number(down.at(down.indexOf("e") - 1)) % 2 === 0)
            rounded = down;
    }
    const [mantissa, exponent] = rounded.split("e");
    const e = Number(exponent);
    const trimmed = (s) => (s.includes(".") ? s.replace(/\.?0+$/, "") : s);
    if (e < -4 || e >= 6)
        return `${trimmed(mantissa)}e${e < 0 ? "-" : "+"}${String(Math.abs(e)).padStart(2, "0")}`;
    return trimmed(Number(rounded).toFixed(5 - e));
}

// The verdict and the roots in what the program printed: { count, roots },
// the roots as printed; count is null where it printed no verdict.
export function printedAnswer(stdout) {
    const verdict = /^D(?:<0 ar aqvs amoxsna|[<>]EPS=\S+ aqvs ([12]) fesvi)$/m.exec(stdout);
    const roots = [/^x1=(.*):$/m, /^ x2=(.*)$/m].map((pattern) => stdout.match(pattern)?.[1]);
    return { count: verdict && Number(verdict[1] ?? 0), roots: roots.filter((root) => root !== undefined) };
}

export const superscript = (n) => [...String(n)].map((ch) => (ch === "-" ? "⁻" : "⁰¹²³⁴⁵⁶⁷⁸⁹"[ch])).join("");

// A number as people write it: a true minus sign and "× 10ⁿ" for an
// exponent. `text` is the number as JavaScript or printf wrote it.
export function written(text) {
    if (/nan/i.test(text))
        return "not a number";
    if (/inf/i.test(text))
        return text.startsWith("-") ? "−∞" : "∞";
    const m = /^(-?)([^e]*)(?:e([+-]?)0*(\d+))?$/.exec(text);
    const [, sign, digits, expSign, exp] = m;
    const power = !exp ? "" : ` × 10${superscript((expSign === "-" ? "-" : "") + exp)}`;
    return (sign ? "−" : "") + digits + power;
}

// A double as people write it, shortest digits that give it back.
export const number = (x) => written(Object.is(x, -0) ? "0" : String(x));

// A point as people write it: (x, y).
export const pair = (x, y) => `(${number(x)}, ${number(y)})`;

// a·x² + b·x + c in the usual notation: x² − 3x + 2, not 1·x² + -3·x + 2.
export function equation(coefficients) {
    let text = "";
    coefficients.forEach((k, i) => {
        const magnitude = number(Math.abs(k));
        const power = ["x²", "x", ""][i];
        const term = power === "" ? magnitude : magnitude === "1" ? power
            : magnitude + (magnitude.includes("×") ? " " : "") + power;
        if (k !== 0)
            text += text === "" ? (k < 0 ? "−" : "") + term : (k < 0 ? " − " : " + ") + term;
    });
    return text || "0";
}

// A number as a factor in the working: in brackets where it has a sign or
// a power of ten.
const factor = (x) => (/[−×]/.test(number(x)) ? `(${number(x)})` : number(x));

// A root as the program prints it, -0 included.
const root = (x) => (Object.is(x, -0) ? "−0" : number(x));

// The program's arithmetic on a, b and c, step by step with each number
// put in and each partial result, as lines of text: the discriminant, the
// comparison that picks the case, and the roots. Every value is the double
// the program's own order of operations gives.
export function working(a, b, c) {
    const { D, count, h } = solveLikeProgram(a, b, c);
    const [twoA, minusB, s, n] = [factor(a + a), -b, Math.sqrt(D), number(D)];
    const lines = [`D = b·b − (4·a)·c = ${factor(b)}·${factor(b)} − (4·${factor(a)})·${factor(c)} = ${number(b * b)} − ` +
                   `${factor(4 * a)}·${factor(c)} = ${number(b * b)} − ${factor(4 * a * c)} = ${n}`,
                   D !== D ? "D is not a number, neither < 0 nor < EPS: two roots." : count === 0 ? `D = ${n} < 0: no real root.`
                       : count === 1 ? `0 ≤ D = ${n} < EPS = 10⁻⁷: one root.` : `D = ${n} ≥ EPS = 10⁻⁷: two roots.`];
    if (count === 1)
        lines.push(`x1 = x2 = −b / (2·a) = ${factor(minusB)} / (2·${factor(a)}) = ${factor(minusB)} / ${twoA} = ${root(h)}`);
    if (count === 2) {
        lines.push(`x = (−b ± √D) / (2·a) = (${number(minusB)} ± √${factor(D)}) / (2·${factor(a)}), with √${factor(D)} = ` +
                   number(s));
        for (const [i, sign, top] of [[1, "−", minusB - s], [2, "+", s + minusB]])
            lines.push(`x${i} = (${number(minusB)} ${sign} ${factor(s)}) / ${twoA} = ${number(top)} / ${twoA} = ` +
                       root(top / (a + a)));
    }
    return lines;
}

// x − r in the usual notation: x − 2, x + 2, x.
const minus = (r) => (r === "0" ? "x" : r.startsWith("−") ? `x + ${r.slice(1)}` : `x − ${r}`);

// a·(…) with the usual signs: (…), −(…), 2(…), −2(…), (1 × 10⁸)(…).
const times = (a, term) => (a === 1 ? term : a === -1 ? `−${term}`
    : /×/.test(number(a)) ? `(${number(a)})${term}` : `${number(a)}${term}`);

// The vertex form y = a(x − h)² + k of the page's vertex (h, k), and, for
// two finite printed roots, the factored form a(x − x1)(x − x2) with the
// roots as printed (≈ where printing rounded them).
export function forms(a, vertex, printed, exact) {
    const lines = [];
    if (vertex && a !== 0) {
        const k = vertex.y === 0 ? "" : vertex.y < 0 ? ` − ${number(-vertex.y)}` : ` + ${number(vertex.y)}`;
        const square = vertex.x === 0 ? "x²" : `(${minus(number(vertex.x))})²`;
        lines.push(`Vertex form: y = ${times(a, square)}${k}`);
    }
    if (a !== 0 && printed.length === 2 && printed.every(isFinite)) {
        const same = printed.every((r, i) => Number(r) === exact[i]);
        lines.push(`Factored form, with the printed roots: y ${same ? "=" : "≈"} ` +
                   times(a, printed.map((r) => (Number(r) === 0 ? "x" : `(${minus(written(r))})`)).join("")));
    }
    return lines;
}
