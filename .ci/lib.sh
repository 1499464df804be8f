# SPDX-License-Identifier: MIT
# Sourced by the check scripts: strict mode, the source tree in $src (and
# the working directory), a scratch directory in $scratch that is removed at
# the exit, the version that CHANGELOG names in $version, what tools/lib.sh
# shares with tools/release (die, the table of targets, which jq asks,
# builds and packages, a command's output kept for its failure), and the checks'
# own helpers. Every check builds under its scratch directory, so that the
# work tree, its build/ and build-*/ among it, is left as it was, and a
# re-run never tests the flags of an earlier one.
# shellcheck shell=bash disable=SC2034
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$src"
# shellcheck source=../tools/lib.sh
source "$src/tools/lib.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
version=$(changelog_version)

# no_warnings WHAT LOG: a build's output must have no compiler's, linker's
# or CMake's warning; any is shown.
no_warnings() {
    if grep -iE "warning:|cmake warning" "$2" >&2; then
        die "$1: the build gave warnings"
    fi
}

# for_cpu PROGRAM TARGET: whether readelf -hA says that PROGRAM is for the
# CPU of TARGET, as the pattern of its entry's elf field says.
for_cpu() {
    local header
    header=$(readelf -hA "$1" 2>/dev/null) || header=
    [[ ${header//$'\n'/ } =~ $(target "$2" elf) ]]
}

# expect_answer WHAT COMMAND...: the command, given 1 -3 2, must answer it.
expect_answer() {
    local what=$1
    shift
    echo 1 -3 2 | "$@" >"$scratch/answer" || die "$what failed"
    printf '%s\n' "shemoitanet kv. gant. koeficientebi: a, b, c" "D>EPS=1e-07 aqvs 2 fesvi" \
        "x1=1:" " x2=2" | cmp -s - "$scratch/answer" || die "$what answers wrongly"
}

# tests_build [DIR]: a build of the suite for the build machine, DIR if it
# is given (one that .ci/run has built and tested already), else a new one
# in the scratch directory; its directory is in $tests.
tests_build() {
    tests=${1:-}
    if [ -z "$tests" ]; then
        tests=$scratch/tests
        build "$tests" "$scratch/tests.log" -DBUILD_TESTING=ON
    fi
    tests=$(cd "$tests" && pwd)
}

# end_to_end WHAT PROGRAM LIBC [EMULATOR...]: the end-to-end tests of the
# build in $tests, run against PROGRAM under EMULATOR, expecting the texts
# of LIBC; ctest's summary goes to $summary, and the kind of program that
# the tests say they ran to $kind. The output is in
# $scratch/WHAT-end-to-end.log.
end_to_end() {
    local what=$1 program=$2 libc=$3 log=$scratch/$1-end-to-end.log
    shift 3
    local emulator=("$@")
    if [ $# -gt 0 ]; then
        emulator[0]=$(command -v "$1") || die "$what: $1 is not installed"
    fi
    QUADRATIC_TEST_PROGRAM=$program QUADRATIC_TEST_EMULATOR="${emulator[*]}" \
        QUADRATIC_TEST_LIBC=$libc \
        run_logged "$log" ctest --test-dir "$tests" -L end_to_end -j 2 -V --no-tests=error ||
        die "$what: the end-to-end tests failed"
    # Each test program says first what it runs, and its kind.
    local ran="The end-to-end tests run ${emulator[*]}${emulator[*]:+ }$program, a "
    # (ctest -V puts the test's number before each line.)
    kind=$(grep -m 1 -F "$ran" "$log") || kind=
    kind=${kind#*"$ran"}
    [[ $kind == *", expecting the texts of $libc" ]] || die "$what: the end-to-end tests did not run $program"
    kind=${kind%", expecting the texts of $libc"}
    summary=$(grep "tests passed" "$log")
}
