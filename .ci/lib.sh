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

# preset_build PRESET LOG [BUILD ARGUMENT...]: configures PRESET in a new
# build directory and builds it; fails on any warning. The output is in LOG.
preset_build() {
    local preset=$1 log=$2 dir
    shift 2
    dir=$(preset_dir "$preset")
    rm -rf "$dir"
    { cmake --preset "$preset" && cmake --build --preset "$preset" "$@"; } >"$log" 2>&1 ||
        { cat "$log" >&2; fail "$preset: the build failed"; }
    if grep -iE "warning:|cmake warning" "$log" >&2; then
        fail "$preset: the build gave warnings"
    fi
}

# preset_dir PRESET: the build directory of a configure preset.
preset_dir() {
    python3 - "$src" "$1" <<'PY'
import json, sys
src, name = sys.argv[1:]
presets = json.load(open(f"{src}/CMakePresets.json"))["configurePresets"]
print(next(p for p in presets if p["name"] == name)["binaryDir"].replace("${sourceDir}", src))
PY
}
