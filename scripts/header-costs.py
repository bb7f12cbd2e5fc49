#!/usr/bin/env python3
"""Which headers, templates and compile phases cost most across the heaviest compile units of a
build folder: the units are compiled again, without the compile cache, into a scratch folder.

    scripts/header-costs.py BUILD_DIR [--units N] [--rank LOG] [--jobs J] [--top N]
                            [--gcc-only | --clang-only] [--extra FLAGS]

The units are the slowest of LOG (a ninja log; BUILD_DIR's own by default), else the largest.
GCC compiles each unit as the build does, with -ftime-report: its summed processor time and
its phases. Clang compiles it with -ftime-trace: each header's inclusive parse time summed over
the units (with how many units include it), and the templates whose instantiation costs most.
Clang reads no precompiled header of GCC's, so it parses the precompiled headers' text too;
those are marked. Run it pinned off the cores a timing uses: taskset -c 2-14 scripts/header-...
"""
import argparse
import collections
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ left in the checkout
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
compare = __import__("compare-compiles")

PCH_INCLUDE = re.compile(r" -include (\S+/cmake_pch\.hxx)")
GCC_ONLY_FLAGS = ("-Wno-subobject-linkage", "-Winvalid-pch", "-fno-var-tracking-assignments")
# A line of -ftime-report: a phase's user and system seconds, then its wall time.
PHASE = re.compile(r"^ (phase [^:]+?)\s*:\s*([\d.]+)\s*\(\s*\d+%\)\s*([\d.]+)", re.M)


def run(directory, command):
    """(processor seconds, stderr) of one compile, or (None, stderr) where it failed."""
    process = subprocess.Popen(shlex.split(command), cwd=directory,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    stderr = process.stderr.read().decode(errors="replace")
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        print(f"header-costs: failed: {command[:200]}\n{stderr[-600:]}", file=sys.stderr)
        return None, stderr
    return usage.ru_utime + usage.ru_stime, stderr


def clang_command(command, scratch, index):
    """The unit's command for clang: the precompiled header's text included as it stands."""
    match = PCH_INCLUDE.search(command)
    if match:
        copy = os.path.join(scratch, f"pch-{index}.hxx")
        shutil.copyfile(match.group(1), copy)
        command = command.replace(match.group(1), copy)
    words = shlex.split(command)
    words[0] = "clang++"
    words = [w for w in words if w not in GCC_ONLY_FLAGS]
    return shlex.join(words + ["-ftime-trace", "-ftime-trace-granularity=50",
                               "-Wno-unknown-warning-option"])


def precompiled(build_dir):
    """The headers every unit gets from a precompiled header, by the name they are included by."""
    names = set()
    for root, _, files in os.walk(os.path.join(build_dir, "CMakeFiles")):
        if "cmake_pch.hxx" in files:
            with open(os.path.join(root, "cmake_pch.hxx"), encoding="utf-8") as header:
                names.update(re.findall(r"#include <([^>]+)>", header.read()))
    return names


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--units", type=int, default=30)
    parser.add_argument("--rank", help="a ninja log to rank the units by")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--top", type=int, default=40)
    parser.add_argument("--extra", default="", help="flags added to every GCC compile")
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--gcc-only", action="store_true")
    group.add_argument("--clang-only", action="store_true")
    args = parser.parse_args()
    build = os.path.abspath(args.build_dir)
    source_root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    commands = compare.compile_commands(build)
    logged = compare.log_seconds(args.rank if args.rank else build)
    candidates = [o for o in commands if "/pelorin_pch_" not in o]
    if any(o in logged for o in candidates):
        weight = lambda o: logged.get(o, 0.0)
    else:
        weight = lambda o: compare.source_bytes(commands[o]["file"], source_root)
    units = sorted(candidates, key=weight, reverse=True)[:args.units]
    needed = sorted({step for unit in units for step in compare.prerequisites(build, unit)})
    subprocess.run(["ninja", "-C", build, f"-j{args.jobs}", *needed], check=True,
                   stdout=subprocess.DEVNULL)

    with tempfile.TemporaryDirectory(prefix="header-costs.") as scratch:
        jobs = []
        for index, unit in enumerate(units):
            entry = commands[unit]
            command = compare.DEPFILE.sub("", entry["command"])
            gcc = compare.OUTPUT.sub(f" -o {scratch}/gcc-{index}.o", command)
            if not args.clang_only:
                jobs.append(("gcc", unit, entry["directory"], f"{gcc} {args.extra} -ftime-report"))
            if not args.gcc_only:
                clang = compare.OUTPUT.sub(f" -o {scratch}/clang-{index}.o", command)
                jobs.append(("clang", unit, entry["directory"], clang_command(clang, scratch, index)))
        results = {}
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            futures = {pool.submit(run, d, c): (kind, unit) for kind, unit, d, c in jobs}
            for future in concurrent.futures.as_completed(futures):
                results[futures[future]] = future.result()
        traces = {}
        for index, unit in enumerate(units):
            trace = os.path.join(scratch, f"clang-{index}.json")
            if os.path.isfile(trace):
                with open(trace, encoding="utf-8") as text:
                    traces[unit] = json.load(text)["traceEvents"]

    sums = collections.Counter()
    if not args.clang_only:
        phases = collections.Counter()
        print(f"{'unit':78} {'gcc s':>8} {'parse':>7} {'deferred':>8} {'opt+gen':>8}")
        for unit in units:
            seconds, stderr = results[("gcc", unit)]
            found = {name: float(user) + float(system) for name, user, system in PHASE.findall(stderr)}
            phases.update(found)
            if seconds is not None:
                sums["gcc"] += seconds
            shown = f"{seconds:8.2f}" if seconds is not None else f"{'failed':>8}"
            print(f"{unit[-78:]:78} {shown} {found.get('phase parsing', 0):7.2f} "
                  f"{found.get('phase lang. deferred', 0):8.2f} "
                  f"{found.get('phase opt and generate', 0):8.2f}")
        print(f"gcc: {sums['gcc']:.1f} processor seconds over {len(units)} units")
        for name, value in phases.most_common():
            print(f"    {name:32} {value:8.1f} s")
    if args.gcc_only:
        return 0

    pch = precompiled(build)
    headers, users, templates, phases = (collections.Counter(), collections.defaultdict(set),
                                         collections.Counter(), collections.Counter())
    emitted, emitters = collections.Counter(), collections.defaultdict(set)
    for unit, events in traces.items():
        for event in events:
            name, detail = event.get("name"), event.get("args", {}).get("detail", "")
            if name == "Source":
                headers[detail] += event["dur"]
                users[detail].add(unit)
            elif name in ("InstantiateClass", "InstantiateFunction"):
                templates[re.sub(r"<.*", "<>", detail)] += event["dur"]
            elif name in ("OptFunction", "CodeGen Function"):
                emitted[detail] += event["dur"]
                emitters[detail].add(unit)
            elif name.startswith("Total ") and event.get("ph") == "X":
                phases[name[6:]] += event["dur"]
        seconds = results[("clang", unit)][0]
        if seconds is not None:
            sums["clang"] += seconds
    print(f"\nclang: {sums['clang']:.1f} processor seconds over {len(traces)} units")
    for name in ("Frontend", "Backend", "Source", "InstantiateFunction", "InstantiateClass",
                 "PerformPendingInstantiations", "CodeGen Function", "OptFunction"):
        print(f"    {name:32} {phases[name] / 1e6:8.1f} s")

    def is_pch(path):
        return any(path.endswith("/" + header) or path.endswith(header) for header in pch)

    def short(path):
        return os.path.relpath(path, source_root) if path.startswith(source_root) else path

    print(f"\nheaders by inclusive parse time summed over the units (clang, s; units; p = precompiled)")
    for path, micros in headers.most_common(args.top):
        print(f"    {micros / 1e6:8.1f} {len(users[path]):3} {'p' if is_pch(path) else ' '} {short(path)}")
    print(f"\nproject headers by inclusive parse time (clang, s; units)")
    own = [(p, m) for p, m in headers.most_common() if p.startswith(source_root)
           and "/build" not in p[len(source_root):]]
    for path, micros in own[:args.top]:
        print(f"    {micros / 1e6:8.1f} {len(users[path]):3}   {short(path)}")
    print(f"\ntemplates by instantiation time (clang, s)")
    for name, micros in templates.most_common(args.top):
        print(f"    {micros / 1e6:8.1f}   {name[:150]}")
    # A function that many units optimise and generate again (an inline or template one) is where
    # an extern template or a body moved into a .cpp pays.
    print(f"\nfunctions optimised and generated in more than one unit (clang, s; units)")
    shared = collections.Counter({name: micros for name, micros in emitted.items()
                                  if len(emitters[name]) > 1})
    for name, micros in shared.most_common(args.top):
        print(f"    {micros / 1e6:8.2f} {len(emitters[name]):3}   {name[:150]}")
    by_prefix = collections.Counter()
    for name, micros in shared.items():
        by_prefix[re.split(r"[<(]", name)[0]] += micros
    print(f"\nthe same by name without template arguments (clang, s)")
    for name, micros in by_prefix.most_common(args.top):
        print(f"    {micros / 1e6:8.2f}   {name[:150]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
