#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Start-up cost of quadratic against /bin/true, and its time on large input.

With no PROGRAM, configures and builds under build-bench/ the default
executable, the static one (-DQUADRATIC_STATIC=ON) and, on x86-64, the static
one against musl (cmake/toolchains/linux-musl.cmake), and measures
them. It also builds the floor: a static program of three instructions that
only exits, without a C library, which no program can start faster than.

For each program it prints:
  - wall time per run, over many runs interleaved with /bin/true and the
    floor on the same input, and the ratios of the medians to both;
  - the instructions that one run executes, counted by valgrind's callgrind
    (deterministic for a given binary, input and environment), and the ratio
    to /bin/true's;
  - the time to answer after 100 MB of blanks, and with a number of a million
    digits, each checked against the expected answer.

It needs valgrind, and musl-dev for the musl build: where one is missing,
it says so and installs it from Debian's packages with apt-get, through sudo
unless it runs as root.

Usage: bench/startup.py [--runs N] [PROGRAM ...]
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import targets  # noqa: E402, tools/targets.py: the table of targets
TRUE = "/bin/true"
INPUT = b"1 -3 2\n"
ANSWER = (b"shemoitanet kv. gant. koeficientebi: a, b, c\n"
          b"D>EPS=1e-07 aqvs 2 fesvi\nx1=1:\n x2=2\n")
# The builds, their CMake options, and the ratios they are meant to stay
# within: to /bin/true's instructions and wall time, and to the floor's.
BUILDS = [
    ("default", [], {"instructions": 1.10, "wall": 1.15}),
    ("static", ["-DQUADRATIC_STATIC=ON"], {"instructions": 0.50}),
    # The released static musl program: its entry's toolchain file, which
    # sets the entry's cache variables (QUADRATIC_STATIC).
    ("musl-static", ["-DQUADRATIC_TARGET=x86_64-linux-musl", "--toolchain",
                     os.path.join(ROOT, "cmake", "toolchains",
                                  targets.load(ROOT)["x86_64-linux-musl"]["toolchain"] + ".cmake")],
     {"instructions": 0.10, "floor": 1.25}),
]
# exit(0) by the system call itself: no C library, no start-up code.
FLOOR_SOURCE = """\
        .globl _start
_start: mov $60, %eax
        xor %edi, %edi
        syscall
"""


def ensure_package(package, present):
    if present():
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    # Another apt run may hold the lock: wait for it rather than fail.
    apt = sudo + ["apt-get", "-o", "DPkg::Lock::Timeout=900"]
    install = apt + ["install", "-y", "-q", "--no-install-recommends", package]
    print(f"{package} is missing; installing it from Debian's packages: {' '.join(install)}",
          flush=True)
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(apt + ["update", "-q"], check=True, env=env)
    subprocess.run(install, check=True, env=env)


def build(name, options):
    build_dir = os.path.join(ROOT, "build-bench", name)
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-DBUILD_TESTING=OFF"] + options,
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", "2"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "quadratic")


def build_floor():
    build_dir = os.path.join(ROOT, "build-bench", "floor")
    os.makedirs(build_dir, exist_ok=True)
    source = os.path.join(build_dir, "floor.s")
    with open(source, "w") as f:
        f.write(FLOOR_SOURCE)
    floor = os.path.join(build_dir, "floor")
    subprocess.run(["gcc", "-nostdlib", "-static", "-o", floor, source], check=True)
    return floor


def spawn_timed(program, input_path):
    actions = [(os.POSIX_SPAWN_OPEN, 0, input_path, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
    start = time.perf_counter_ns()
    pid = os.posix_spawn(program, [program], os.environ, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter_ns() - start
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        sys.exit(f"{program} failed with status {status}")
    return elapsed


def wall_times(programs, input_path, runs):
    """Runs each program `runs` times, interleaved, alternating the order."""
    times = {p: [] for p in programs}
    for p in programs:  # warm the page cache
        for _ in range(20):
            spawn_timed(p, input_path)
    for i in range(runs):
        for p in programs if i % 2 == 0 else reversed(programs):
            times[p].append(spawn_timed(p, input_path))
    return times


def instructions(program, input_path):
    with open(input_path, "rb") as stdin:
        result = subprocess.run(
            ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", program],
            stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    match = re.search(rb"Collected : (\d+)", result.stderr)
    if not match:
        sys.exit(f"callgrind printed no count for {program}:\n{result.stderr.decode()}")
    return int(match.group(1))


def machine():
    """The processor, the number of CPUs, the kernel and the compiler."""
    cpu = "unknown processor"
    try:
        with open("/proc/cpuinfo") as f:
            cpu = next(line.split(":", 1)[1].strip() for line in f if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    cxx = subprocess.run(["c++", "--version"], capture_output=True, text=True).stdout.split("\n")[0]
    return f"{cpu}, {os.cpu_count()} CPUs, {os.uname().sysname} {os.uname().release}; {cxx}"


def verdict(ratio, target):
    if target is None:
        return ""
    return f" (target <= {target:.2f}: {'met' if ratio <= target else 'NOT MET'})"


def large_inputs(program, scratch):
    cases = [
        ("100 MB of blanks, then 1 -3 2", b" " * 100_000_000 + INPUT),
        ("b = -2.999... with a million 9s (reads as -3)",
         b"1 -2." + b"9" * 1_000_000 + b" 2\n"),
        ("a = 1.000...0 with a million digits",
         b"1." + b"0" * 1_000_000 + b" -3 2\n"),
    ]
    for label, data in cases:
        path = os.path.join(scratch, "large.in")
        with open(path, "wb") as f:
            f.write(data)
        best = None
        for _ in range(3):
            with open(path, "rb") as stdin:
                start = time.perf_counter()
                result = subprocess.run([program], stdin=stdin, capture_output=True)
                elapsed = time.perf_counter() - start
            if result.stdout != ANSWER or result.returncode != 0:
                sys.exit(f"{program} answered {result.stdout!r} to {label}")
            best = elapsed if best is None else min(best, elapsed)
        print(f"  {label}: {best * 1000:.0f} ms, answer correct")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--runs", type=int, default=2000,
                        help="interleaved runs of each program (default 2000)")
    parser.add_argument("programs", nargs="*", help="executables to measure")
    args = parser.parse_args()

    ensure_package("valgrind", lambda: shutil.which("valgrind"))
    x86_64 = os.uname().machine == "x86_64"
    if args.programs:
        programs = [(os.path.abspath(p), {}) for p in args.programs]
    else:
        if x86_64:
            ensure_package("musl-dev", lambda: shutil.which("x86_64-linux-musl-gcc"))
        programs = [(build(name, options), targets) for name, options, targets in BUILDS
                    if x86_64 or name != "musl-static"]
    floor = build_floor() if x86_64 else None

    with tempfile.TemporaryDirectory() as scratch:
        input_path = os.path.join(scratch, "input")
        with open(input_path, "wb") as f:
            f.write(INPUT)
        for p, _ in programs:
            with open(input_path, "rb") as stdin:
                if subprocess.run([p], stdin=stdin, capture_output=True).stdout != ANSWER:
                    sys.exit(f"{p} does not answer 1 -3 2 as expected")

        print(f"machine: {machine()}")
        print(f"input {INPUT!r}, environment of {len(os.environ)} variables, "
              f"{args.runs} interleaved runs each")
        baselines = [TRUE] + ([floor] if floor else [])
        times = wall_times(baselines + [p for p, _ in programs], input_path, args.runs)
        true_wall = statistics.median(times[TRUE])
        true_ins = instructions(TRUE, input_path)
        print(f"{TRUE}: {true_wall / 1000:.0f} us a run (median), {true_ins} instructions")
        floor_wall = None
        if floor:
            floor_wall = statistics.median(times[floor])
            print(f"floor, a static program that only exits: {floor_wall / 1000:.0f} us a run "
                  f"(median), ratio {floor_wall / true_wall:.3f}")
        for p, targets in programs:
            wall = statistics.median(times[p])
            ins = instructions(p, input_path)
            print(f"{os.path.relpath(p, ROOT)} ({os.path.getsize(p)} bytes):")
            line = (f"  wall time {wall / 1000:.0f} us a run (median; mean "
                    f"{statistics.mean(times[p]) / 1000:.0f} us), ratio {wall / true_wall:.3f}"
                    + verdict(wall / true_wall, targets.get("wall")))
            if floor_wall:
                line += (f", {wall / floor_wall:.3f} to the floor"
                         + verdict(wall / floor_wall, targets.get("floor")))
            print(line)
            print(f"  instructions {ins}, ratio {ins / true_ins:.3f}"
                  + verdict(ins / true_ins, targets.get("instructions")))
            large_inputs(p, scratch)

if __name__ == "__main__":
    main()
