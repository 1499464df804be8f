# SPDX-License-Identifier: MIT
# What tools/release and the checks in .ci/ share, sourced by them: functions
# alone, so that sourcing it changes nothing. They work on the source tree
# in $src, which the script that sources it sets, and ask the table of
# targets, cmake/targets.json, with Debian's jq. A function that fails says
# why and ends the script, with die.
# shellcheck shell=bash disable=SC2154

# die MESSAGE...: says it, after the script's name, and ends the script.
die() {
    echo "$(basename "$0"): $*" >&2
    exit 1
}

# changelog_version: the version of CHANGELOG's latest entry, which is the
# project's version.
changelog_version() {
    local version
    version=$(sed -n '1s/^quadratic (\([^)]*\)).*/\1/p' "$src/CHANGELOG")
    [ -n "$version" ] || die "CHANGELOG does not begin with an entry"
    echo "$version"
}

# The table of targets, cmake/targets.json, as table's filters see it:
# {name: entry}, in the table's order, each entry with the defaults that its
# schema, cmake/targets.schema.json, gives the fields it does not (a
# default of "{name}" is the entry's name).
# shellcheck disable=SC2016 # jq's variables
table_with_defaults='($schema[0].definitions.target.properties
    | with_entries(select(.value | has("default")) | .value |= .default)) as $defaults
  | .targets | with_entries(.key as $name
    | .value = ($defaults | map_values(if . == "{name}" then $name else . end)) + .value)'

# table FILTER [JQ_ARGUMENT...]: what Debian's jq writes, raw, for FILTER
# over the table.
table() {
    local filter=$1
    shift
    jq -r --slurpfile schema "$src/cmake/targets.schema.json" "$@" \
        "$table_with_defaults | $filter" "$src/cmake/targets.json"
}

# targets CONDITION: the names of the targets, in the table's order, for
# whose entry CONDITION holds, a jq expression (.tests == "suite" and
# .toolchain). None fails: a loop over none would prove nothing.
targets() {
    local names
    names=$(table "to_entries[] | select(.value | $1) | .key") || die "cmake/targets.json cannot be read"
    [ -n "$names" ] || die "cmake/targets.json has no target for which $1"
    echo "$names"
}

# target NAME FIELD: the target's FIELD; a list's words, and a cache's
# VARIABLE=VALUE, one a line; nothing where it has none.
target() {
    # shellcheck disable=SC2016 # jq's variables
    table '(.[$name] // error("cmake/targets.json has no target \($name)"))[$field]
        | if type == "array" then .[] elif type == "object" then to_entries[] | "\(.key)=\(.value)"
          else values end' --arg name "$1" --arg field "$2"
}

# run_logged LOG COMMAND...: runs the command with its output in LOG, which
# is shown if it fails.
run_logged() {
    local log=$1
    shift
    "$@" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
}

# target_emulator NAME: the command that runs the target's programs here,
# a word a line, with the paths in the source tree made absolute.
target_emulator() {
    local word
    target "$1" emulator | while read -r word; do
        if [[ $word == */* && $word != [-/]* ]]; then
            echo "$src/$word"
        else
            echo "$word"
        fi
    done
}

# build DIR LOG CMAKE_ARGUMENT...: configures a new build in DIR with the
# arguments (a preset's, or a target's from target_args) and builds it; the
# output goes to LOG, which is shown if it fails.
build() {
    local dir=$1 log=$2
    shift 2
    rm -rf "$dir"
    { cmake -S "$src" -B "$dir" "$@" && cmake --build "$dir" -j 2; } >"$log" 2>&1 ||
        { cat "$log" >&2; die "$(basename "$dir"): the build failed"; }
}

# target_args NAME: cmake's arguments for a build of the target, one a line:
# its toolchain file, which reads its entry and sets its cache variables,
# or, for the build machine's own, those variables.
target_args() {
    local toolchain variable
    toolchain=$(target "$1" toolchain)
    if [ -n "$toolchain" ]; then
        echo "--toolchain=$src/cmake/toolchains/$toolchain.cmake"
        echo "-DQUADRATIC_TARGET=$1"
    else
        target "$1" cache | while read -r variable; do
            echo "-D$variable"
        done
    fi
}

# target_packages [--emulator] NAME...: the Debian packages that build the
# targets, and with --emulator those that run their programs, each once, a
# line each.
target_packages() {
    local fields=(packages) name field
    if [ "${1:-}" = --emulator ]; then
        fields+=(emulator_packages)
        shift
    fi
    for name in "$@"; do
        for field in "${fields[@]}"; do
            target "$name" "$field"
        done
    done | awk '!seen[$0]++'
}

# build_target NAME DIR LOG [CMAKE_ARGUMENT...]: build of the target NAME,
# as build does.
build_target() {
    local name=$1 dir=$2 log=$3 args
    shift 3
    mapfile -t args < <(target_args "$name")
    build "$dir" "$log" "${args[@]}" "$@"
}

# pack DIR GENERATOR OUT LOG: cpack of the build in DIR with GENERATOR, the
# packages in OUT; the output is added to LOG, shown if it fails.
pack() {
    local dir=$1 generator=$2 out=$3 log=$4
    rm -rf "$out"
    (cd "$dir" && cpack -G "$generator" -B "$out") >>"$log" 2>&1 ||
        { cat "$log" >&2; die "$(basename "$dir"): cpack -G $generator failed"; }
}

# source_package DIR OUT LOG: the source package of the build in DIR, made
# from the top of the source tree as a user would make it, in OUT; the
# output is added to LOG, shown if it fails.
source_package() {
    local dir=$1 out=$2 log=$3
    rm -rf "$out"
    (cd "$src" && cpack --config "$dir/CPackSourceConfig.cmake" -B "$out") >>"$log" 2>&1 ||
        { cat "$log" >&2; die "the source package failed"; }
}

# made_twice SCRATCH REPOSITORY COMMAND...: clones the repository's commit
# twice, into SCRATCH/a and SCRATCH/another-clone, and runs COMMAND CLONE
# OUT in each, with its output in OUT.log, both with umask 022 and no
# SOURCE_DATE_EPOCH. The first is a fresh clone, built with Unix Makefiles
# in UTC; the second, two seconds later, in another time zone and with
# Ninja, has its files' times changed as in a work tree where the last
# commit was made: every other file a year older than the commit, the
# others touched after the clone. Every file that COMMAND put in either OUT
# must be in the other, the same to the byte.
made_twice() {
    local scratch=$1 repository=$2 clone zone generator out name commit_time i
    shift 2
    for clone in a another-clone; do
        zone=UTC generator="Unix Makefiles"
        [ "$clone" = a ] || { sleep 2; zone=Asia/Tbilisi generator=Ninja; }
        git clone -q "$repository" "$scratch/$clone"
        if [ "$clone" != a ]; then
            commit_time=$(git -C "$scratch/$clone" log -1 --format=%ct)
            i=0
            while IFS= read -r -d '' name; do
                if ((i++ % 2)); then
                    touch -d "@$((commit_time - 366 * 86400))" -- "$scratch/$clone/$name"
                else
                    touch -- "$scratch/$clone/$name"
                fi
            done < <(git -C "$scratch/$clone" ls-files -z)
        fi
        out=$scratch/out-$clone
        mkdir "$out"
        (
            cd "$scratch/$clone"
            umask 022
            unset SOURCE_DATE_EPOCH
            CMAKE_GENERATOR=$generator TZ=$zone "$@" "$scratch/$clone" "$out"
        ) >"$out.log" 2>&1 || { cat "$out.log" >&2; die "$* failed in $scratch/$clone"; }
    done
    diff <(cd "$scratch/out-a" && find . -type f | sort) \
        <(cd "$scratch/out-another-clone" && find . -type f | sort) >&2 ||
        die "the two clones made other files"
    while IFS= read -r name; do
        cmp "$scratch/out-a/$name" "$scratch/out-another-clone/$name" ||
            die "${name#./} differs between the two clones"
    done < <(cd "$scratch/out-a" && find . -type f | sort)
}

# archive_holds ARCHIVE TOP ENTRY...: the .zip, .tar.gz or .deb holds
# TOP/NAME for each ENTRY and no other file (tools/artefacts.py holds says
# how an ENTRY says which).
archive_holds() {
    python3 "$src/tools/artefacts.py" holds "$@" || die "$(basename "$1") is not as it should be"
}
