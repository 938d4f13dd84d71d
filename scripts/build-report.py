#!/usr/bin/env python3
"""Where the build and the test run spend their time.

Reads ninja's log (.ninja_log) of a build folder and ctest's last log
(Testing/Temporary/LastTest.log) and prints:
  - the build's summed step time per target (compile and link steps alike),
  - the slowest build steps,
  - the summed test time per test program and the slowest tests.

Ninja's log only records wall time per step; summed over all steps it is the
build's busy time (CPU time when the machine is not oversubscribed).

Usage: scripts/build-report.py [BUILD_DIR] [--top N]
"""
import argparse
import collections
import os
import re
import sys


def read_ninja_log(path):
    """One record per build step: {first output: (start_ms, end_ms)}.

    A step with several outputs has one line per output, with the same times
    and command hash; it counts once.
    """
    steps = {}
    seen = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        header = f.readline()
        if not header.startswith("# ninja log"):
            sys.exit(f"{path}: not a ninja log")
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 4:
                continue
            start, end, output = int(parts[0]), int(parts[1]), parts[3]
            key = (start, end, parts[4] if len(parts) > 4 else output)
            if key in seen:
                continue
            # A rebuild appends: the later record of an output replaces the older.
            seen[key] = output
            steps[output] = (start, end)
    return steps


TARGET_PATTERNS = [
    # CMake object files: <dir>/CMakeFiles/<target>.dir/<source>.o
    re.compile(r"CMakeFiles/([^/]+)\.dir/"),
]


def target_of(output):
    for pattern in TARGET_PATTERNS:
        m = pattern.search(output)
        if m:
            return m.group(1)
    # Linked programs and libraries: their own file name.
    base = os.path.basename(output)
    if base.startswith("lib") and base.endswith(".a"):
        return base[3:-2]
    return base


def read_ctest_log(path):
    """[(test name, seconds)] from ctest's LastTest.log."""
    tests = []
    name = None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"^\d+/\d+ Test: (.+)$", line)
            if m:
                name = m.group(1).strip()
                continue
            m = re.match(r'^"(.+)" end time:', line)
            if m:
                continue
            m = re.match(r"^Test time = +([0-9.]+) sec", line)
            if m and name:
                tests.append((name, float(m.group(1))))
                name = None
    return tests


def program_of(test_name):
    # gtest_discover_tests names a case Suite.Case; the program is not in the
    # name, so group by suite.
    return test_name.split(".")[0] if "." in test_name else test_name


def minutes(ms):
    return f"{ms / 60000:7.1f} min"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir", nargs="?", default="build")
    parser.add_argument("--top", type=int, default=20)
    args = parser.parse_args()

    log = os.path.join(args.build_dir, ".ninja_log")
    if os.path.exists(log):
        steps = read_ninja_log(log)
        durations = {out: end - start for out, (start, end) in steps.items()}
        total = sum(durations.values())
        wall = max(e for _, e in steps.values()) - min(s for s, _ in steps.values()) if steps else 0
        print(f"Build: {len(durations)} steps, {minutes(total).strip()} summed step time, "
              f"{minutes(wall).strip()} from first start to last end")
        per_target = collections.defaultdict(lambda: [0, 0])
        for out, ms in durations.items():
            t = per_target[target_of(out)]
            t[0] += ms
            t[1] += 1
        print(f"\nSummed step time per target (top {args.top}):")
        for name, (ms, count) in sorted(per_target.items(), key=lambda kv: -kv[1][0])[: args.top]:
            print(f"  {minutes(ms)}  {count:4d} steps  {name}")
        print(f"\nSlowest steps (top {args.top}):")
        for out, ms in sorted(durations.items(), key=lambda kv: -kv[1])[: args.top]:
            print(f"  {ms / 1000:7.1f} s  {out}")
    else:
        print(f"{log}: missing (no build yet)")

    ctest = os.path.join(args.build_dir, "Testing", "Temporary", "LastTest.log")
    if os.path.exists(ctest):
        tests = read_ctest_log(ctest)
        total = sum(s for _, s in tests)
        print(f"\nTests: {len(tests)} run, {total:.0f} s summed")
        per_suite = collections.defaultdict(lambda: [0.0, 0])
        for name, s in tests:
            t = per_suite[program_of(name)]
            t[0] += s
            t[1] += 1
        print(f"\nSummed test time per suite (top {args.top}):")
        for name, (s, count) in sorted(per_suite.items(), key=lambda kv: -kv[1][0])[: args.top]:
            print(f"  {s:8.1f} s  {count:4d} tests  {name}")
        print(f"\nSlowest tests (top {args.top}):")
        for name, s in sorted(tests, key=lambda kv: -kv[1])[: args.top]:
            print(f"  {s:8.2f} s  {name}")
    else:
        print(f"\n{ctest}: missing (no test run yet)")


if __name__ == "__main__":
    main()
