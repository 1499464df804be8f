#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Start-up cost of quadratic against /bin/true, and its time on large input.

With no PROGRAM, configures and builds the default and the static
(-DQUADRATIC_STATIC=ON) executables under build-bench/ and measures both.

For each program it prints:
  - wall time per run, over many runs interleaved with /bin/true on the same
    input, and the ratio of the medians;
  - the instructions that one run executes, counted by valgrind's callgrind
    (deterministic for a given binary, input and environment), and the ratio
    to /bin/true's;
  - the time to answer after 100 MB of blanks, and with a number of a million
    digits, each checked against the expected answer.

Usage: bench/startup.py [--runs N] [PROGRAM ...]
"""

import argparse
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TRUE = "/bin/true"
INPUT = b"1 -3 2\n"
ANSWER = (b"shemoitanet kv. gant. koeficientebi: a, b, c\n"
          b"D>EPS=1e-07 aqvs 2 fesvi\nx1=1:\n x2=2\n")
# Ratios to /bin/true that the program is meant to stay within.
TARGETS = {"dynamic": {"wall": 1.15, "instructions": 1.10},
           "static": {"instructions": 0.50}}


def ensure_valgrind():
    if shutil.which("valgrind"):
        return
    print("valgrind is missing; installing it from Debian's packages", flush=True)
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "update", "-q"], check=True, env=env)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-q", "valgrind"], check=True, env=env)


def build(name, options):
    build_dir = os.path.join(ROOT, "build-bench", name)
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-DBUILD_TESTING=OFF"] + options,
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", "2"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "quadratic")


def is_static(program):
    """True unless the ELF executable names a dynamic loader (PT_INTERP)."""
    with open(program, "rb") as f:
        elf = f.read()
    if elf[:4] != b"\x7fELF" or elf[4] != 2:
        sys.exit(f"{program} is not a 64-bit ELF executable")
    order = "<" if elf[5] == 1 else ">"
    (phoff,) = struct.unpack_from(order + "Q", elf, 0x20)
    phentsize, phnum = struct.unpack_from(order + "HH", elf, 0x36)
    pt_interp = 3
    return all(struct.unpack_from(order + "I", elf, phoff + i * phentsize)[0] != pt_interp
               for i in range(phnum))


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


def verdict(ratio, target):
    if target is None:
        return ""
    return f"  (target <= {target:.2f}: {'met' if ratio <= target else 'NOT MET'})"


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

    ensure_valgrind()
    programs = [os.path.abspath(p) for p in args.programs] or [
        build("default", []), build("static", ["-DQUADRATIC_STATIC=ON"])]

    with tempfile.TemporaryDirectory() as scratch:
        input_path = os.path.join(scratch, "input")
        with open(input_path, "wb") as f:
            f.write(INPUT)
        for p in programs:
            with open(input_path, "rb") as stdin:
                if subprocess.run([p], stdin=stdin, capture_output=True).stdout != ANSWER:
                    sys.exit(f"{p} does not answer 1 -3 2 as expected")

        print(f"input {INPUT!r}, environment of {len(os.environ)} variables, "
              f"{args.runs} interleaved runs each")
        times = wall_times([TRUE] + programs, input_path, args.runs)
        base_wall = statistics.median(times[TRUE])
        base_ins = instructions(TRUE, input_path)
        print(f"{TRUE}: {base_wall / 1000:.0f} us a run (median), "
              f"{base_ins} instructions")
        for p in programs:
            kind = "static" if is_static(p) else "dynamic"
            target = TARGETS[kind]
            wall = statistics.median(times[p])
            ins = instructions(p, input_path)
            print(f"{os.path.relpath(p, ROOT)} ({kind}):")
            print(f"  wall time {wall / 1000:.0f} us a run (median; mean "
                  f"{statistics.mean(times[p]) / 1000:.0f} us), ratio {wall / base_wall:.3f}"
                  + verdict(wall / base_wall, target.get("wall")))
            print(f"  instructions {ins}, ratio {ins / base_ins:.3f}"
                  + verdict(ins / base_ins, target.get("instructions")))
            large_inputs(p, scratch)


if __name__ == "__main__":
    main()
