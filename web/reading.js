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

// Returns { coefficients: [a, b, c] } or { unsure: "text" }, the text the
// page cannot tell the program's reading of.
export function readCoefficients(text) {
    const coefficients = [1, 2, 4];
    let at = 0;
    for (let i = 0; i < 3; i++) {
        at += match(SPACE, text, at).length;
        const number = match(DECIMAL, text, at);
        if (number === null) {
            if (match(WORD, text, at) !== null)
                return { unsure: text.slice(at, at + 12).split(/\s/)[0] };
            break; // not a number: the reading stops here
        }
        const end = at + number.length;
        const hex = /^[+-]?0$/.test(number) && match(HEX_PREFIX, text, end) !== null;
        if (hex || match(EXPONENT_WITHOUT_DIGITS, text, end) !== null)
            return { unsure: text.slice(at, end + 8).split(/\s/)[0] };
        coefficients[i] = Number(number);
        at = end;
    }
    return { coefficients };
}
