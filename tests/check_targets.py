#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The table of targets, cmake/targets.json, against what depends on it.

The table itself: valid against its schema, cmake/targets.schema.json
(with Python's jsonschema); each toolchain file is there; no two targets
release a file of the same name. The presets: one named like a target
builds it with its entry's toolchain file, and sets none of its entry's
cache variables otherwise. The docs: the lists of the README and
CONTRIBUTING.md that are made from the table are as tools/targets.py would
write them (the difference is printed), the table of what holds on each CPU
names every target once, and the table of presets names every preset.
Prints each disagreement and exits 1 if there is one; where all else agrees
but jsonschema is missing, says so and exits 77, ctest's skip. With --table,
checks the table alone, as tools/release does before it builds anything,
and then needs jsonschema.

Usage: check_targets.py [--table] SOURCE_DIR
"""

import difflib
import json
import os
import re
import sys

table_only = sys.argv[1:2] == ["--table"]
if len(sys.argv) != 2 + table_only:
    sys.exit(__doc__.strip())
src = sys.argv[-1]
sys.path.insert(0, os.path.join(src, "tools"))
import targets as table  # noqa: E402, tools/targets.py of the tree checked

problems = []
unchecked = None


def schema_errors(document, schema):
    """The document's errors against the schema, each with where it is; a
    value that is none of the listed ones is said so."""
    import jsonschema
    errors = []
    for e in jsonschema.Draft7Validator(schema).iter_errors(document):
        where = "/".join(map(str, e.absolute_path))
        consts = [s.get("const") for s in e.schema.get("oneOf", []) if "const" in s] \
            if e.validator == "oneOf" else []
        message = (f"{e.instance!r} is none of {', '.join(consts)}" if consts else e.message)
        errors.append(f"cmake/targets.json: {where}: {message}")
    return errors


# The table.
try:
    problems += schema_errors(table.raw(src), table.schema(src))
except ImportError:
    unchecked = "Python's jsonschema is missing (Debian's python3-jsonschema): the table is not validated"
    if table_only:
        sys.exit(f"check_targets.py: {unchecked}")
targets = table.load(src)
for name, entry in targets.items():
    if "toolchain" in entry and not os.path.isfile(
            os.path.join(src, "cmake", "toolchains", entry["toolchain"] + ".cmake")):
        problems.append(f"cmake/targets.json: {name}: no cmake/toolchains/{entry['toolchain']}.cmake")


def released_files(entry):
    """The names of the files that a release makes of the target, as CPack
    and tools/release name them."""
    libc = entry["libc"]
    cpu = entry["processor"]
    base = {"windows": "quadratic-<version>-win64",
            "wasi": "quadratic-<version>-wasm32-wasi",
            "musl": f"quadratic-<version>-Linux-{cpu}-musl"}.get(
                libc, f"quadratic-<version>-Linux-{cpu}")
    for kind in entry["release"]:
        if kind == "deb":
            yield f"quadratic_<version>_{entry.get('debian')}.deb"
        elif kind == "rpm":
            package = "quadratic-static" if libc == "musl" else "quadratic"
            yield f"{package}-<version>-1.{entry.get('rpm')}.rpm"
        elif kind in ("tgz", "zip"):
            yield base + (".tar.gz" if kind == "tgz" else ".zip")
        elif kind == "web":
            yield "quadratic-<version>-web.zip"


released = {}
for name, entry in targets.items():
    for file in released_files(entry):
        released.setdefault(file, []).append(name)
for file, names in released.items():
    if len(names) > 1:
        problems.append(f"cmake/targets.json: {', '.join(names)}: each releases {file}")
if table_only:
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


def read(name):
    with open(os.path.join(src, name), encoding="utf-8") as f:
        return f.read()


# The presets: a preset named like a target builds it with its entry's
# toolchain file, which sets the entry's cache variables; the preset sets
# QUADRATIC_TARGET, if at all, to that name, and no cache variable of the
# entry to another value.
presets = json.loads(read("CMakePresets.json"))
configure = {p["name"]: p for p in presets["configurePresets"]}


def inherited(preset, key):
    """The preset's KEY, or its nearest parent's, a dict merged down the line."""
    chain = [preset]
    while "inherits" in chain[-1]:
        chain.append(configure[chain[-1]["inherits"]])
    if key == "cacheVariables":
        merged = {}
        for p in reversed(chain):
            merged.update(p.get(key, {}))
        return merged
    return next((p[key] for p in chain if key in p), "")


for name, preset in configure.items():
    if name not in targets or preset.get("hidden"):
        continue
    entry = targets[name]
    toolchain = inherited(preset, "toolchainFile").replace("${presetName}", name)
    if toolchain != "${sourceDir}/cmake/toolchains/" + entry.get("toolchain", "") + ".cmake":
        problems.append(f"CMakePresets.json: {name}: the toolchain file is not its entry's")
    variables = {k: v.replace("${presetName}", name) if isinstance(v, str) else v
                 for k, v in inherited(preset, "cacheVariables").items()}
    if variables.get("QUADRATIC_TARGET", name) != name:
        problems.append(f"CMakePresets.json: {name}: QUADRATIC_TARGET is not {name}")
    for variable, value in entry["cache"].items():
        if variables.get(variable, value) != value:
            problems.append(f"CMakePresets.json: {name}: {variable} is not {value}, as its entry says")
visible = {p["name"] for kind in ("configurePresets", "buildPresets", "testPresets",
                                  "packagePresets", "workflowPresets")
           for p in presets.get(kind, []) if not p.get("hidden")}

# The lists made from the table.
named_by_cpu = {}
for document, (now, made, lists) in table.documents(src).items():
    if made != now:
        diff = difflib.unified_diff(now.splitlines(True), made.splitlines(True),
                                    f"{document}, as it is", f"{document}, as the table makes it")
        problems.append(f"{document}: its lists are not what the table makes "
                        f"(python3 tools/targets.py docs writes them):\n{''.join(diff).rstrip()}")
    for what, names in lists:
        if what.split()[0] == "names" and "processor=" in what:
            for name in names:
                named_by_cpu.setdefault(name, []).append(f"{document}: {what}")
if not named_by_cpu:
    problems.append("CONTRIBUTING.md: Exact arithmetic lists no CPU's targets")
for name in targets:
    places = named_by_cpu.get(name, [])
    if len(places) != 1:
        problems.append(f"CONTRIBUTING.md: the table of CPUs names {name} {len(places)} times, "
                        f"not once{': ' + '; '.join(places) if places else ''}")


# CONTRIBUTING.md's presets: every one that is not hidden, and no other.
def section(text, heading):
    """The text under a level-2 heading, to the next one."""
    match = re.search(rf"^## {re.escape(heading)}\n(.*?)(?=^## |\Z)", text, re.M | re.S)
    if not match:
        problems.append(f"no section {heading}")
        return ""
    return match.group(1)


def first_cells(text):
    """The first cell of each row of the Markdown tables, header and rule left out."""
    lines = [line.strip() for line in text.splitlines() if line.lstrip().startswith("|")]
    return [line.strip("|").split("|")[0] for line in lines[2:]]


in_table = {name for cell in first_cells(section(read("CONTRIBUTING.md"), "Presets"))
            for name in re.findall(r"`([^`]+)`", cell)}
for name in sorted(visible - in_table):
    problems.append(f"CONTRIBUTING.md: Presets does not name the preset {name}")
for name in sorted(in_table - visible):
    problems.append(f"CONTRIBUTING.md: Presets names {name}, which is no preset")

for problem in problems:
    print(problem)
if problems:
    sys.exit(1)
if unchecked:
    print(f"skipped: {unchecked}; all else agrees")
    sys.exit(77)
