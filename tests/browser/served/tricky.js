// SPDX-License-Identifier: MIT

// Constructs that a line-by-line stripping of comments and indentation
// would break. Each comment here says DROPPED, and nothing else does; what
// looks like a comment or indentation but is not one says so in capitals.

export const values = [];

    // DROPPED, an indented comment line
values.push(`a template
    // KEPT, a line of it that looks like a comment
        KEPT, indented`);
values.push("// KEPT in a string", '    // KEPT', "/* KEPT */");
values.push(/\/\/ KEPT/.source, /[/]/.source, /a\/b/g.flags, /[\]/]+/.exec("]/]")[0]);
values.push(6 / 2 / 1, (9) / 3, [8][0] / 4, "ab".length / 2); // DROPPED
values.push(`nested ${`inner
  // KEPT, inner`} and ${{ a: 1 }.a} and ${"}"} done`);
values.push(`$`, `$$`, `$${"x"}`, `\``, `\${x}`, `a$\{b}`, `${1}${2}`);
values.push('it\'s // KEPT', "a \"quote\" // KEPT", "back\\", "slash // KEPT");
values.push("a line \
    continued, KEPT");
/* DROPPED, a block comment
   // DROPPED, a line of it */ values.push("after a block comment");
values.push(1
    // DROPPED, between the operands
    + 2);
if (values.length > 0) /x/.test("x") && values.push("a regular expression after if (...)");
for (const v of [1]) /y/.test("y") && values.push(v);
values.push(typeof /re/, void /re/, [/a/, /b/].length);
let i = 1;
values.push(i++ / 1, i-- / 1, i);
const a = 10
const b = a
    / 2 / 5
values.push(b)
const f = () => /z/.test("z")
values.push(f())
values.push(x => x / 2, ((x) => x / 2)(4));
values[values.length - 2] = String(values[values.length - 2]);
values.push({ "//": "KEPT" }["//"], `${"`"}`);
	// DROPPED, indented with a tab
values.push(/\/*KEPT/.source, '/*'); /* DROPPED */ values.push('*/');
// DROPPED: line breaks that automatic semicolon insertion looks at.
let j = 1;
let k = 2;
j
++k
values.push(j, k, [
    3,
    4
][1]);
function nothing() {
    return
    7;
}
values.push(nothing(), (() => {
    return (
        8
    );
})());
export default function last() {
    return values.length // DROPPED
}
