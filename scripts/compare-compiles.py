#!/usr/bin/env python3
"""Compares the processor time of the same compile units in two build folders of one checkout
(another compiler, other flags): the heaviest units that both compile, each compiled in both,
side by side, with its sum and ratio.

    scripts/compare-compiles.py BUILD_A BUILD_B [--units N] [--jobs J] [--match TEXT] [--rank LOG]
                                [--add-b FLAGS]

BUILD_B may be another checkout's build folder (the tree before a change), or BUILD_A itself
with --add-b, flags added to its compiles as the B side (another optimisation level).
The units are the slowest of LOG (a ninja log, BUILD_A's own by default) where it has them,
else those whose sources (a unity batch's members together) are largest; --match keeps only units whose object path holds
TEXT ("tests/", "engine/"). What each unit needs first (precompiled headers, generated sources) is
built by ninja in each folder; then every unit is compiled once more, without the compile cache,
into a scratch folder, A and B of one unit next to each other so that the machine's load weighs
on both alike. Run it pinned off the cores a timing uses: taskset -c 2-14 scripts/compare-...
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

OUTPUT = re.compile(r" -o (\S+)")
DEPFILE = re.compile(r" -MD -MT \S+ -MF \S+")


def compile_commands(build_dir):
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as listing:
        entries = json.load(listing)
    return {OUTPUT.search(entry["command"]).group(1): entry for entry in entries}


def log_seconds(build_dir_or_log):
    """Each output's last build time from ninja's log (a build folder's, or a log file given
    itself), or {} without one."""
    seconds = {}
    path = build_dir_or_log
    if os.path.isdir(path):
        path = os.path.join(path, ".ninja_log")
    try:
        with open(path, encoding="utf-8", errors="replace") as log:
            for line in log:
                fields = line.rstrip("\n").split("\t")
                if len(fields) == 5 and fields[0].isdigit():
                    seconds[fields[3]] = (int(fields[1]) - int(fields[0])) / 1000.0
    except FileNotFoundError:
        pass
    return seconds


def source_bytes(path, source_root):
    """A source's size; a unity batch's is that of the members it includes."""
    if not os.path.isfile(path):
        return 0
    if os.path.basename(path).startswith("unity_"):
        with open(path, encoding="utf-8", errors="replace") as batch:
            members = re.findall(r'#include "([^"]+)"', batch.read())
        return sum(os.path.getsize(member) for member in
                   (m if os.path.isabs(m) else os.path.join(source_root, m) for m in members)
                   if os.path.isfile(member))
    return os.path.getsize(path)


def prerequisites(build_dir, output):
    """What ninja builds before OUTPUT, but not OUTPUT's own source."""
    answer = subprocess.run(["ninja", "-C", build_dir, "-t", "query", output], check=True,
                            capture_output=True, text=True).stdout
    needed, inputs = [], False
    for line in answer.splitlines():
        stripped = line.strip()
        if stripped.startswith("input:"):
            inputs = True
        elif stripped.startswith("outputs:"):
            inputs = False
        elif inputs and stripped.startswith("|"):
            needed.append(stripped.lstrip("|").strip())
    return needed


def cpu_seconds(directory, command):
    """The user plus system time of one compile, or None where it failed."""
    process = subprocess.Popen(shlex.split(command), cwd=directory,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    stderr = process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        print(f"compare-compiles: failed in {directory}: {stderr.decode(errors='replace')[-400:]}",
              file=sys.stderr)
        return None
    return usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_a")
    parser.add_argument("build_b")
    parser.add_argument("--units", type=int, default=20)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--match", default="")
    parser.add_argument("--rank", help="a ninja log to rank the units by")
    parser.add_argument("--add-b", default="", help="flags added to the B side's compiles")
    args = parser.parse_args()
    source_root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    builds = [os.path.abspath(args.build_a), os.path.abspath(args.build_b)]
    commands = [compile_commands(build) for build in builds]
    shared = [output for output in commands[0] if output in commands[1] and args.match in output
              and "/pelorin_pch_" not in output]
    logged = log_seconds(args.rank if args.rank else builds[0])
    if any(output in logged for output in shared):
        weight = lambda output: logged.get(output, 0.0)
    else:
        weight = lambda output: source_bytes(commands[0][output]["file"], source_root)
    units = sorted(shared, key=weight, reverse=True)[:args.units]
    if not units:
        print("compare-compiles: no unit compiled by both builds", file=sys.stderr)
        return 1

    for build in sorted(set(builds)):
        needed = sorted({step for unit in units for step in prerequisites(build, unit)})
        subprocess.run(["ninja", "-C", build, f"-j{args.jobs}", *needed], check=True,
                       stdout=subprocess.DEVNULL)

    with tempfile.TemporaryDirectory(prefix="compare-compiles.") as scratch:
        jobs = []
        for index, unit in enumerate(units):
            for side, table in enumerate(commands):
                entry = table[unit]
                command = DEPFILE.sub("", entry["command"])
                command = OUTPUT.sub(f" -o {scratch}/{side}-{index}.o", command)
                if side == 1 and args.add_b:
                    command += " " + args.add_b
                jobs.append((unit, side, entry["directory"], command))
        times = {}
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            futures = {pool.submit(cpu_seconds, directory, command): (unit, side)
                       for unit, side, directory, command in jobs}
            for future in concurrent.futures.as_completed(futures):
                times[futures[future]] = future.result()

    names = [os.path.basename(os.path.normpath(build)) for build in builds]
    if names[0] == names[1]:
        names = ["A", "B"]
    print(f"{'unit':70} {names[0]:>12} {names[1]:>12}")
    sums = [0.0, 0.0]
    for unit in units:
        a, b = times[(unit, 0)], times[(unit, 1)]
        shown = [f"{t:12.2f}" if t is not None else f"{'failed':>12}" for t in (a, b)]
        print(f"{unit[-70:]:70} {shown[0]} {shown[1]}")
        if a is not None and b is not None:
            sums[0] += a
            sums[1] += b
    print(f"{'sum of the units both compiled (processor seconds)':70} {sums[0]:12.2f} {sums[1]:12.2f}")
    if sums[0]:
        print(f"{names[1]} / {names[0]}: {sums[1] / sums[0]:.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
