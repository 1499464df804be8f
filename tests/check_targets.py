#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The table of targets, cmake/targets.json, against what depends on it.

The table itself: every field of an entry is one that "fields" describes,
with a value of its kind; each toolchain file is there; no two targets
release a file of the same name. The presets: one
named like a target builds it as its entry says. The docs: CONTRIBUTING.md's
table of platforms names every target and no other, each as tested as its
entry says, its table of what holds on each CPU every target once, a row's
targets all of one CPU, and its table of presets every preset; the README's platforms
table names the Debian architectures tested under qemu-user, and the README
and CONTRIBUTING.md the architectures of the .debs, as the table has them.
Prints each disagreement and exits 1 if there is one. With --table, checks
the table alone, as tools/release does before it builds anything.

Usage: check_targets.py [--table] SOURCE_DIR
"""

import json
import os
import re
import sys

table_only = sys.argv[1:2] == ["--table"]
if len(sys.argv) != 2 + table_only:
    sys.exit(__doc__.strip())
src = sys.argv[-1]
problems = []


def read(name):
    with open(os.path.join(src, name), encoding="utf-8") as f:
        return f.read()


table = json.loads(read("cmake/targets.json"))
fields, targets = table["fields"], table["targets"]

# The table.
LISTS = {"emulator", "packages", "emulator_packages", "release"}
CHOICES = {"libc": {"glibc", "musl", "wasi", "windows"},
           "tests": {"suite", "end_to_end", "build", "refused"},
           "compiler": {"clang"}}
ARTEFACTS = {"deb", "rpm", "tgz", "zip", "web"}
for name, entry in targets.items():
    for field, value in entry.items():
        if field not in fields:
            problems.append(f"cmake/targets.json: {name}: {field} is not one of the fields")
        elif field in LISTS and not (isinstance(value, list) and value):
            problems.append(f"cmake/targets.json: {name}: {field} is not a list of words")
        elif field == "cache" and not isinstance(value, dict):
            problems.append(f"cmake/targets.json: {name}: cache is not an object")
        elif field in CHOICES and value not in CHOICES[field]:
            problems.append(f"cmake/targets.json: {name}: {field} {value} is none of "
                            f"{', '.join(sorted(CHOICES[field]))}")
    for field in ("about", "libc", "tests"):
        if field not in entry:
            problems.append(f"cmake/targets.json: {name}: no {field}")
    if "toolchain" in entry and not os.path.isfile(
            os.path.join(src, "cmake", "toolchains", entry["toolchain"] + ".cmake")):
        problems.append(f"cmake/targets.json: {name}: no cmake/toolchains/{entry['toolchain']}.cmake")
    for artefact in set(entry.get("release", [])) - ARTEFACTS:
        problems.append(f"cmake/targets.json: {name}: no artefact is called {artefact}")
    if "deb" in entry.get("release", []) and not ("debian" in entry and "elf" in entry):
        problems.append(f"cmake/targets.json: {name}: a .deb needs debian and elf")
    if "rpm" in entry.get("release", []) and not ("rpm" in entry and "elf" in entry):
        problems.append(f"cmake/targets.json: {name}: an RPM needs rpm and elf")


def released_files(entry):
    """The names of the files that a release makes of the target, as CPack
    and tools/release name them; a target without a toolchain is the build
    machine's, whose CPU names its tarball."""
    libc = entry.get("libc")
    cpu = entry.get("processor", os.uname().machine if "toolchain" not in entry else "")
    base = {"windows": "quadratic-<version>-win64",
            "wasi": "quadratic-<version>-wasm32-wasi",
            "musl": f"quadratic-<version>-Linux-{cpu}-musl"}.get(
                libc, f"quadratic-<version>-Linux-{cpu}")
    for kind in entry.get("release", []):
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

# The presets.
presets = json.loads(read("CMakePresets.json"))
configure = {p["name"]: p for p in presets["configurePresets"]}


def toolchain_of(preset):
    while "toolchainFile" not in preset and "inherits" in preset:
        preset = configure[preset["inherits"]]
    return preset.get("toolchainFile", "")


for name, preset in configure.items():
    if name not in targets or preset.get("hidden"):
        continue
    entry = targets[name]
    toolchain = toolchain_of(preset).replace("${presetName}", name)
    if toolchain != "${sourceDir}/cmake/toolchains/" + entry.get("toolchain", "") + ".cmake":
        problems.append(f"CMakePresets.json: {name}: the toolchain file is not its entry's")
    for variable, value in entry.get("cache", {}).items():
        if preset.get("cacheVariables", {}).get(variable) != value:
            problems.append(f"CMakePresets.json: {name}: {variable} is not {value}, as its entry says")
visible = {p["name"] for kind in ("configurePresets", "buildPresets", "testPresets",
                                  "packagePresets", "workflowPresets")
           for p in presets.get(kind, []) if not p.get("hidden")}


def section(text, heading):
    """The text under a level-2 heading, to the next one."""
    match = re.search(rf"^## {re.escape(heading)}\n(.*?)(?=^## |\Z)", text, re.M | re.S)
    if not match:
        problems.append(f"no section {heading}")
        return ""
    return match.group(1)


def rows(text):
    """The cells of a Markdown table's rows, header and rule left out."""
    lines = [line.strip() for line in text.splitlines() if line.lstrip().startswith("|")]
    return [[cell.strip() for cell in line.strip("|").split("|")] for line in lines[2:]]


def listed(text):
    return sorted(re.findall(r"[a-z0-9]+", text))


contributing, readme = read("CONTRIBUTING.md"), read("README.md")

# CONTRIBUTING.md's platforms: each target in the first column of the first
# table, in backquotes, and said to be tested as its entry says.
platforms = section(contributing, "Platforms and toolchains")
table_text = platforms[platforms.index("| Target"):].split("\n\n")[0]
named = set()
for cells in rows(table_text):
    names = re.findall(r"`([^`]+)`", cells[0])
    for name in names:
        if name not in targets:
            if name not in visible:
                problems.append(f"CONTRIBUTING.md: Platforms names {name}, which is no target")
            continue
        named.add(name)
        entry = targets[name]
        emulator = entry.get("emulator", [""])[0]
        tested = cells[2]
        want = {"build": "built only", "refused": "refused"}.get(entry["tests"])
        if want is None:
            want = ("qemu-user" if emulator.startswith("qemu-") else "Wine" if emulator == "wine"
                    else "Node" if "cmake/toolchains/wasi-run" in entry.get("emulator", [])
                    else "natively")
        if want not in tested:
            problems.append(f"CONTRIBUTING.md: Platforms says {name} is tested {tested!r}, "
                            f"not {want!r} as its entry says")
for name in sorted(set(targets) - named):
    problems.append(f"CONTRIBUTING.md: Platforms does not name the target {name}")

# CONTRIBUTING.md's exact arithmetic on each CPU: every target in one row of
# the table of CPUs, in backquotes, and a row's targets all of one CPU.
exact = section(contributing, "Exact arithmetic")
table_text = exact[exact.index("| CPU"):].split("\n\n")[0] if "| CPU" in exact else ""
if not table_text:
    problems.append("CONTRIBUTING.md: Exact arithmetic has no table of CPUs")
in_rows = {}
for cells in rows(table_text):
    cpus = set()
    for name in re.findall(r"`([^`]+)`", cells[1]):
        if name not in targets:
            problems.append(f"CONTRIBUTING.md: Exact arithmetic names {name}, which is no target")
            continue
        if name in in_rows:
            problems.append(f"CONTRIBUTING.md: Exact arithmetic names {name} for {in_rows[name]} "
                            f"and {cells[0]}")
        in_rows[name] = cells[0]
        # The build machine's entry names no processor, and Windows calls it
        # AMD64; MIPS's are one CPU, whatever their byte order and width.
        processor = targets[name].get("processor", "x86_64")
        cpus.add({"AMD64": "x86_64", "mipsel": "mips", "mips64el": "mips"}.get(processor, processor))
    if len(cpus) > 1:
        problems.append(f"CONTRIBUTING.md: Exact arithmetic's row {cells[0]} names targets of "
                        f"{', '.join(sorted(cpus))}")
for name in sorted(set(targets) - set(in_rows)):
    problems.append(f"CONTRIBUTING.md: Exact arithmetic does not say what holds for {name}")

# CONTRIBUTING.md's presets: every one that is not hidden, and no other.
in_table = {name for cells in rows(section(contributing, "Presets"))
            for name in re.findall(r"`([^`]+)`", cells[0])}
for name in sorted(visible - in_table):
    problems.append(f"CONTRIBUTING.md: Presets does not name the preset {name}")
for name in sorted(in_table - visible):
    problems.append(f"CONTRIBUTING.md: Presets names {name}, which is no preset")

# The Debian architectures: tested under qemu-user, and of the .debs.
qemu = sorted({e["debian"] for e in targets.values()
               if e.get("emulator", [""])[0].startswith("qemu-") and "debian" in e})
debs = sorted({e["debian"] for e in targets.values() if "deb" in e.get("release", [])})
qemu_rows = [cells for cells in rows(section(readme, "Platforms")) if "qemu-user" in cells[1]]
if len(qemu_rows) != 1:
    problems.append("README.md: Platforms has not one row tested under qemu-user")
elif listed(qemu_rows[0][0].replace("Linux on", "")) != qemu:
    problems.append(f"README.md: Platforms lists {qemu_rows[0][0]!r}, not {', '.join(qemu)}")
match = re.search(r"for each Debian architecture\s*\(([^)]*)\)", section(readme, "Install"))
if not match or listed(match.group(1)) != debs:
    problems.append(f"README.md: Install does not list the .debs' architectures, {', '.join(debs)}")
deb_rows = [cells for cells in rows(section(contributing, "Releasing")) if ".deb" in cells[0]]
if len(deb_rows) != 1 or listed(deb_rows[0][1].replace("Debian's", "")) != debs:
    problems.append("CONTRIBUTING.md: Releasing does not list the .debs' architectures, "
                    f"{', '.join(debs)}")

for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
