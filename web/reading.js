// SPDX-License-Identifier: MIT

// The coefficients as the program reads them, for the drawing only: up to
// three numbers, each after white space, in the form of C's "%lf"; the
// reading stops at the first text that is not a number, and coefficients
// not read keep their starting values, 1, 2 and 4. The program's own
// answer is what it prints; this only decides which curve to draw.
//
// The page reads decimal numbers itself. Where C's libraries read a text
// in ways the page does not follow (hexadecimal numbers, an exponent
// without digits, the names of infinity and NaN), it says so instead of
// guessing.

const SPACE = /[ \t\n\v\f\r]*/y;
const DECIMAL = /[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?/y;
const EXPONENT_WITHOUT_DIGITS = /[eE][+-]?(?![0-9])/y;
const HEX_PREFIX = /[xX]/y;
const WORD = /[+-]?[iInN]/y;

function match(pattern, text, at) {
    pattern.lastIndex = at;
    const m = pattern.exec(text);
    return m ? m[0] : null;
}

// WebAssembly's C library, wasi-libc, rounds a negative decimal number
// towards +0 where its magnitude is 2^-1075, or lies just above 2^-1075 or
// 3·2^-1075: less than 1.5·2^-1187 above the first it reads +0 (not −0 or
// −2^-1074), less than 2^-1187 above the second −2^-1074 (not −2^-1073).
// Only a number of 34 significant digits or more can be that close. With
// |x| = D·10^-q, the test is exact: 2^113·10^q ≤ D·2^1188 < (2^113 + 3)·10^q,
// or 3·2^113·10^q < D·2^1188 < (3·2^113 + 2)·10^q. Returns what the program
// reads for `text`, whose correctly rounded value is `x`.
function asWebAssemblyReads(text, x) {
    if (text[0] !== "-" || !(x <= 0 && x >= -(2 ** -1073)))
        return x;
    const [, whole, fraction, exponent = 0] = /^-(\d*)\.?(\d*)(?:[eE]([+-]?\d+))?$/.exec(text);
    const digits = (whole + fraction).replace(/^0+/, "");
    const q = fraction.length - Number(exponent);
    // (Below 10^-325, and the powers of ten are not worth making.)
    if (digits === "" || q > digits.length + 325)
        return x;
    const d = BigInt(digits) << 1188n;
    const p = 10n ** BigInt(q);
    const t = 2n ** 113n;
    if (t * p <= d && d < (t + 3n) * p)
        return 0;
    return 3n * t * p < d && d < (3n * t + 2n) * p ? -(2 ** -1074) : x;
}

// Returns { coefficients: [a, b, c], misread: [{ name, text, as }], read,
// at }: the numbers that the program reads otherwise than their value, how
// many numbers it read, and where its reading stopped (the text's length
// where it read to the end); or { unsure: "text", read, coefficients }, the
// text the page cannot tell the program's reading of.
export function readCoefficients(text) {
    const coefficients = [1, 2, 4];
    const misread = [];
    let at = 0;
    let read = 0;
    for (; read < 3; read++) {
        at += match(SPACE, text, at).length;
        const number = match(DECIMAL, text, at);
        if (!number) {
            if (match(WORD, text, at))
                return { unsure: text.slice(at, at + 12).split(/\s/)[0], read, coefficients };
            break; // not a number: the reading stops here
        }
        const end = at + number.length;
        const hex = /^[+-]?0$/.test(number) && match(HEX_PREFIX, text, end);
        if (hex || match(EXPONENT_WITHOUT_DIGITS, text, end))
            return { unsure: text.slice(at, end + 8).split(/\s/)[0], read, coefficients };
        coefficients[read] = asWebAssemblyReads(number, Number(number));
        if (!Object.is(coefficients[read], Number(number)))
            misread.push({ name: "abc"[read], text: number, as: coefficients[read] });
        at = end;
    }
    return { coefficients, misread, read, at };
}

// Why a reading stopped at `at`, where that is a common slip: a decimal
// comma, commas between the numbers, a dash that is not the ASCII
// hyphen-minus, an equation typed instead of its numbers.
function slip(text, at) {
    const ch = text[at];
    return ch === "," && /\d,\d/.test(text.slice(at - 1, at + 2)) ? " A decimal comma: the program reads 0.5, not 0,5."
        : ch === "," ? " The program takes numbers apart by white space, not commas: 1 -3 2."
            : /[\u2010-\u2015\u2212\ufe58\ufe63\uff0d]/.test(ch) ? " A dash: the program's minus sign is the hyphen-minus, -."
                : /[xX^=²*]/.test(ch) ? " An equation: the program wants a, b and c alone, 1 -3 2 for x² − 3x + 2." : "";
}

// A character as the note shows it: quoted, with its code point where it
// is not plain ASCII.
function shown(ch) {
    const code = ch.codePointAt(0);
    const name = `U+${code.toString(16).toUpperCase().padStart(4, "0")}`;
    return code < 33 ? name : code < 127 ? `'${ch}'` : `'${ch}' (${name})`;
}

const list = (items) => items.join(", ").replace(/, ([^,]*)$/, " and $1");

// What the program read of `text`, in words, from readCoefficients's
// `reading` and `write`, the page's way of writing a number: the numbers
// read, where and why the reading stopped, which coefficients kept their
// starting values, and what it never reads after the third number.
export function readingNote(text, { coefficients, read, at, unsure }, write) {
    const said = `The program read ${list(coefficients.slice(0, read).map((x, i) => `${"abc"[i]} = ${write(x)}`)) || "no number"}`;
    if (unsure)
        return `${said}; the page cannot tell how it reads “${unsure}”${read ? ", which follows" : ""}.`;
    const rest = text.slice(at).trim();
    if (read === 3)
        return rest ? `${said}. It never reads what follows: “${rest.slice(0, 40)}${rest.length > 40 ? "…" : ""}”.` : `${said}.`;
    const kept = coefficients.slice(read).map(write);
    return `${said}${at < text.length ? `${read ? ", then" : ": it"} stopped at ${shown(String.fromCodePoint(text.codePointAt(at)))}`
        : read ? ", then the input ended" : ": the input holds none"}; ${list([..."abc"].slice(read))} ` +
        `${kept.length > 1 ? "keep their starting values" : "keeps its starting value"} ${list(kept)}.${slip(text, at)}`;
}
