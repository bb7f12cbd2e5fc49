#!/usr/bin/env python3
"""Where a build's time went, from ninja's log of its last run: the time spent compiling,
linking and running the build's own generators, and its slowest compile units and links.

    scripts/build-times.py BUILD_DIR [--top N]

Times are each step's wall time as ninja saw it, the last time the step ran; with the build's
jobs running side by side, their sum over the job count approximates the build's wall time. In
a fresh clone (as scripts/ci-time.sh runs it) that is the one build the folder has seen.
"""
import argparse
import os
import sys

LINK_SUFFIXES = (".so", ".a")


def read_steps(log_path):
    """Yields (seconds, output) for each step of the log, the last time it ran, once per edge."""
    latest = {}
    with open(log_path, encoding="utf-8", errors="replace") as log:
        header = log.readline()
        if not header.startswith("# ninja log"):
            raise ValueError(f"{log_path} is not a ninja log")
        for line in log:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 5:
                continue
            start, end, _mtime, output, command_hash = fields
            latest[output] = (int(start), int(end), command_hash)
    # An edge with several outputs is logged once per output with the same times.
    edges = {}
    for output, step in latest.items():
        edges.setdefault(step, output)
    for (start, end, _hash), output in edges.items():
        yield (end - start) / 1000.0, output


def kind_of(output):
    if output.endswith(".o") or output.endswith(".gch") or output.endswith(".pch"):
        return "compile"
    name = os.path.basename(output)
    if output.endswith(LINK_SUFFIXES) or "." not in name:
        return "link"
    return "other"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--top", type=int, default=10)
    args = parser.parse_args()
    log_path = os.path.join(args.build_dir, ".ninja_log")
    if not os.path.isfile(log_path):
        print(f"build-times: no ninja log in {args.build_dir}", file=sys.stderr)
        return 1
    by_kind = {"compile": [], "link": [], "other": []}
    for seconds, output in read_steps(log_path):
        by_kind[kind_of(output)].append((seconds, output))
    name = os.path.basename(os.path.normpath(args.build_dir))
    for kind in ("compile", "link", "other"):
        steps = by_kind[kind]
        total = sum(seconds for seconds, _ in steps)
        print(f"{name}: {kind}: {len(steps)} steps, {total / 60:.1f} min summed")
    for kind in ("compile", "link"):
        slowest = sorted(by_kind[kind], reverse=True)[: args.top]
        if slowest:
            print(f"{name}: slowest {kind} steps:")
            for seconds, output in slowest:
                print(f"  {seconds:7.1f} s  {output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
