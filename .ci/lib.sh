# SPDX-License-Identifier: MIT
# Sourced by the check scripts: strict mode, the source tree in $src (and
# the working directory, where cmake finds the presets), a scratch directory
# in $scratch that is removed at the exit, fail(), and the version that
# CHANGELOG names in $version. Every check builds in a build directory of its
# own, made afresh, so that a re-run never tests the flags of an earlier one.
# shellcheck shell=bash disable=SC2034
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$src"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
check=$(basename "$0")

fail() {
    echo "$check: $*" >&2
    exit 1
}

version=$(sed -n '1s/^quadratic (\([^)]*\)).*/\1/p' "$src/CHANGELOG")
[ -n "$version" ] || fail "CHANGELOG does not begin with an entry"

# run_logged LOG COMMAND...: runs the command with its output in LOG, which
# is shown if it fails.
run_logged() {
    local log=$1
    shift
    "$@" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
}

# has_warnings LOG: whether a build's output has a compiler's, a linker's or
# CMake's warning, which it shows.
has_warnings() {
    grep -iE "warning:|cmake warning" "$1" >&2
}

# expect_answer WHAT COMMAND...: the command, given 1 -3 2, must answer it.
expect_answer() {
    local what=$1
    shift
    echo 1 -3 2 | "$@" >"$scratch/answer" || fail "$what failed"
    printf '%s\n' "shemoitanet kv. gant. koeficientebi: a, b, c" "D>EPS=1e-07 aqvs 2 fesvi" \
        "x1=1:" " x2=2" | cmp -s - "$scratch/answer" || fail "$what answers wrongly"
}

# check_zip ZIP TOP NAME[=FILE]...: the zip holds TOP/NAME for each NAME and
# nothing else, each the same as its FILE where one is given.
check_zip() {
    python3 - "$@" <<'PY' || fail "$(basename "$1") is wrong"
import sys, zipfile
zip_path, top, *entries = sys.argv[1:]
want = dict((entry.split("=", 1) + [None])[:2] for entry in entries)
with zipfile.ZipFile(zip_path) as z:
    names = sorted(z.namelist())
    if names != sorted(f"{top}/{n}" for n in want):
        sys.exit(f"it holds {names}")
    for name, path in want.items():
        if path is not None and z.read(f"{top}/{name}") != open(path, "rb").read():
            sys.exit(f"its {name} differs from {path}")
PY
}

# preset_build PRESET LOG [BUILD ARGUMENT...]: configures PRESET in a new
# build directory and builds it; fails on any warning. The output is in LOG.
preset_build() {
    local preset=$1 log=$2 dir
    shift 2
    dir=$(preset_dir "$preset")
    rm -rf "$dir"
    { cmake --preset "$preset" && cmake --build --preset "$preset" -j 2 "$@"; } >"$log" 2>&1 ||
        { cat "$log" >&2; fail "$preset: the build failed"; }
    if has_warnings "$log"; then
        fail "$preset: the build gave warnings"
    fi
}

# tests_build: a new build of the suite for the build machine, in
# $scratch/tests, whose directory is in $tests.
tests_build() {
    tests=$scratch/tests
    { cmake -S "$src" -B "$tests" -DBUILD_TESTING=ON && cmake --build "$tests" -j 2; } \
        >"$scratch/tests.log" 2>&1 || { cat "$scratch/tests.log" >&2; fail "the tests' build failed"; }
}

# end_to_end WHAT PROGRAM LIBC [EMULATOR...]: the end-to-end tests of the
# build in $tests, run against PROGRAM under EMULATOR, expecting the texts
# of LIBC; ctest's summary goes to $summary. The output is in
# $scratch/WHAT-end-to-end.log.
end_to_end() {
    local what=$1 program=$2 libc=$3 log=$scratch/$1-end-to-end.log
    shift 3
    local emulator=("$@")
    if [ $# -gt 0 ]; then
        emulator[0]=$(command -v "$1") || fail "$what: $1 is not installed"
    fi
    QUADRATIC_TEST_PROGRAM=$program QUADRATIC_TEST_EMULATOR="${emulator[*]}" \
        QUADRATIC_TEST_LIBC=$libc \
        run_logged "$log" ctest --test-dir "$tests" -L end_to_end -j 2 -V --no-tests=error ||
        fail "$what: the end-to-end tests failed"
    # Each test program says first what it runs.
    grep -qF "The end-to-end tests run ${emulator[*]}${emulator[*]:+ }$program, expecting the texts of $libc" \
        "$log" || fail "$what: the end-to-end tests did not run $program"
    summary=$(grep "tests passed" "$log")
}

# preset_dir PRESET: the build directory of a configure preset, its own or
# the one it inherits.
preset_dir() {
    python3 - "$src" "$1" <<'PY'
import json, sys
src, name = sys.argv[1:]
presets = {p["name"]: p for p in json.load(open(f"{src}/CMakePresets.json"))["configurePresets"]}
preset = presets[name]
while "binaryDir" not in preset:
    preset = presets[preset["inherits"]]
print(preset["binaryDir"].replace("${sourceDir}", src).replace("${presetName}", name))
PY
}
