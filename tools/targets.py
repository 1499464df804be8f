#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The table of targets, cmake/targets.json, for the Python tools, and the
lists of the README and CONTRIBUTING.md that are made from it.

  targets.py docs [SOURCE_DIR]    writes the lists of the two documents anew

A document's list stands between <!-- targets: VIEW ARGUMENT... --> and
<!-- /targets -->, on one line or over several; VIEW is one of VIEWS below,
and what it writes there replaces what stood there. The docs test,
tests/check_targets.py, fails with the difference where the documents are
not as this would write them.
"""

import json
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOCUMENTS = ("README.md", "CONTRIBUTING.md")
LIST = re.compile(r"(<!-- targets: ([^>]*?) -->)(.*?)(<!-- /targets -->)", re.S)


def schema(src=TOP):
    with open(os.path.join(src, "cmake", "targets.schema.json"), encoding="utf-8") as f:
        return json.load(f)


def fields(src=TOP):
    """{field: its schema}, of an entry."""
    return schema(src)["definitions"]["target"]["properties"]


def raw(src=TOP):
    with open(os.path.join(src, "cmake", "targets.json"), encoding="utf-8") as f:
        return json.load(f)


def load(src=TOP):
    """{name: entry}, in the table's order, each entry with the schema's
    defaults for the fields it does not give."""
    defaults = {f: s["default"] for f, s in fields(src).items() if "default" in s}
    targets = {}
    for name, entry in raw(src)["targets"].items():
        full = {f: (name if d == "{name}" else json.loads(json.dumps(d)))
                for f, d in defaults.items()}
        full.update(entry)
        targets[name] = full
    return targets


def meanings(src, field):
    """{value: what it means} of a field whose values are listed, each with
    its description, in the schema."""
    s = fields(src)[field]
    s = s.get("items", s)
    return {c["const"]: c["description"] for c in s.get("oneOf", [])}


# The views that the documents' lists are made of: each a function of the
# table, the source tree and the view's arguments, giving the list's text.

def unique(values):
    return list(dict.fromkeys(values))


def view_debian(targets, src):
    """The Debian architectures of the .debs."""
    return ", ".join(unique(e["debian"] for e in targets.values() if "deb" in e["release"]))


def view_rpm(targets, src, libc):
    """The RPM architectures of the RPMs of the targets with this C library."""
    return ", ".join(unique(e["rpm"] for e in targets.values()
                            if "rpm" in e["release"] and e["libc"] == libc))


def view_emulated(targets, src, program_prefix):
    """The Debian architectures of the targets whose suite runs under an
    emulator whose program's name begins so."""
    return ", ".join(unique(e["debian"] for e in targets.values()
                            if e["tests"] == "suite" and "debian" in e and e["emulator"]
                            and e["emulator"][0].startswith(program_prefix)))


def view_names(targets, src, *conditions):
    """The names of the targets whose every FIELD=VALUE[,VALUE...] holds:
    the field is one of the values."""
    wanted = [(c.split("=", 1)[0], c.split("=", 1)[1].split(",")) for c in conditions]
    return ", ".join(f"`{n}`" for n, e in targets.items()
                     if all(str(e.get(f)) in values for f, values in wanted))


def tested(entry, src):
    how = meanings(src, "tests")[entry["tests"]]
    if entry["tests"] in ("suite", "end_to_end"):
        how += f", under `{runner(entry['emulator'])}`" if entry["emulator"] else ", natively"
    return how


def runner(emulator):
    """What an emulator's command is named by: its program, or the script
    that a shell runs, a launcher such as wasi-run."""
    return emulator[1] if emulator[0] == "sh" and len(emulator) > 1 else emulator[0]


def released(entry):
    names = {"deb": lambda: f".deb ({entry['debian']})", "rpm": lambda: f"RPM ({entry['rpm']})",
             "tgz": lambda: "tarball", "zip": lambda: "zip", "web": lambda: "the web page's zip"}
    return ", ".join(names[kind]() for kind in entry["release"])


def view_platforms(targets, src):
    """A table of the targets: what each is, its toolchain file and
    compiler, how it is tested and what a release makes of it."""
    lines = ["| Target | What it is | Toolchain file, compiler | Tested | Released |",
             "|---|---|---|---|---|"]
    for name, e in targets.items():
        toolchain = (f"`{e['toolchain']}.cmake`" if "toolchain" in e
                     else "none: the build machine's own")
        compiler = "Clang" if e["compiler"] == "clang" else "GCC"
        lines.append(f"| `{name}` | {e['about']} | {toolchain}, {compiler} | {tested(e, src)} "
                     f"| {released(e) or 'nothing'} |")
    return "\n" + "\n".join(lines) + "\n"


VIEWS = {"debian": view_debian, "rpm": view_rpm, "emulated": view_emulated,
         "names": view_names, "platforms": view_platforms}


def write_lists(text, targets, src):
    """The document's text with each of its lists as the table makes it,
    and the targets each list named."""
    named = []

    def one(match):
        view, *arguments = match[2].split()
        if view not in VIEWS:
            raise ValueError(f"no view is called {view}: {', '.join(VIEWS)} are")
        made = VIEWS[view](targets, src, *arguments)
        named.append((match[2], re.findall(r"`([^`]+)`", made)))
        return match[1] + made + match[4]

    return LIST.sub(one, text), named


def documents(src=TOP):
    """{document: (its text now, as it would be written, [(list, names)])}."""
    targets = load(src)
    result = {}
    for name in DOCUMENTS:
        with open(os.path.join(src, name), encoding="utf-8") as f:
            now = f.read()
        result[name] = (now, *write_lists(now, targets, src))
    return result


def main(argv):
    if len(argv) not in (1, 2) or argv[0] != "docs":
        sys.exit(__doc__.strip())
    src = argv[1] if len(argv) == 2 else TOP
    for name, (now, made, _) in documents(src).items():
        if made != now:
            with open(os.path.join(src, name), "w", encoding="utf-8") as f:
                f.write(made)
            print(f"targets.py: {name} written anew")


if __name__ == "__main__":
    main(sys.argv[1:])
