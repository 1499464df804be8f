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

// Whether the double x is exactly the decimal "d.ddd…e±n".
function exactly(x, decimal) {
    const [digits, exponent] = decimal.replace("-", "").split("e");
    const fraction = digits.split(".")[1] ?? "";
    let n = BigInt(digits.replace(".", ""));
    let q = Number(exponent) - fraction.length; // |x| ?= n·10^q
    // |x| = m·2^k, m an integer of 53 bits at most.
    let k = 0;
    let m = Math.abs(x);
    while (!Number.isInteger(m)) {
        m *= 2;
        k--;
    }
    while (m > 2 ** 53) {
        m /= 2;
        k++;
    }
    let left = BigInt(m);
    if (k > 0)
        left <<= BigInt(k);
    else
        n <<= BigInt(-k);
    if (q > 0)
        n *= 10n ** BigInt(q);
    else
        left *= 10n ** BigInt(-q);
    return left === n;
}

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
    const seven = x.toExponential(6);
    if (/5e/.test(seven) && exactly(x, seven)) {
        // A tie: printf rounds it to the even sixth digit.
        const down = seven.replace(/\de/, "e");
        if (Number(down.at(down.indexOf("e") - 1)) % 2 === 0)
            rounded = down;
    }
    const [mantissa, exponent] = rounded.split("e");
    const e = Number(exponent);
    const trimmed = (s) => (s.includes(".") ? s.replace(/0+$/, "").replace(/\.$/, "") : s);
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
    const power = exp === undefined ? "" : ` × 10${superscript((expSign === "-" ? "-" : "") + exp)}`;
    return (sign ? "−" : "") + digits + power;
}

// A double as people write it, shortest digits that give it back.
export const number = (x) => written(Object.is(x, -0) ? "0" : String(x));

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
