#!/usr/bin/env python3
"""Reruns failed test executables case by case, so that a log names the cases that fail.

    scripts/rerun-cases.py BUILD_DIR [JOBS]

Reads the failed CTest entries of BUILD_DIR's last run and, for each that is a GoogleTest
executable (label "gtest"), runs every case in a process of its own, with the entry's
environment and working folder, JOBS at a time. Prints each failing case with the end of its
output, and says so when every case passes alone: then a case depends on what ran before it
in the same process. Exits 1 when a case fails alone.
"""
import concurrent.futures
import json
import os
import pathlib
import subprocess
import sys

CASE_TIMEOUT_SECONDS = 600
OUTPUT_LINES_SHOWN = 40


def failed_entries(build_dir):
    failed_log = build_dir / "Testing" / "Temporary" / "LastTestsFailed.log"
    if not failed_log.is_file():
        return []
    names = [line.split(":", 1)[1].strip() for line in failed_log.read_text().splitlines() if ":" in line]
    # Listing the entries is a ctest run of its own, which rewrites LastTest.log: put back the
    # suite's, from which scripts/test.sh repeats each failed test's output.
    suite_log = build_dir / "Testing" / "Temporary" / "LastTest.log"
    suite_output = suite_log.read_bytes() if suite_log.is_file() else None
    try:
        listing = json.loads(subprocess.run(
            ["ctest", "--test-dir", str(build_dir), "--show-only=json-v1"],
            check=True, capture_output=True, text=True).stdout)
    finally:
        if suite_output is not None:
            suite_log.write_bytes(suite_output)
    entries = {test["name"]: test for test in listing.get("tests", [])}
    return [entries[name] for name in names if name in entries]


def entry_property(entry, name, default):
    for prop in entry.get("properties", []):
        if prop["name"] == name:
            return prop["value"]
    return default


def case_names(command, env, cwd):
    """The cases of a GoogleTest executable, as its --gtest_list_tests prints them."""
    listed = subprocess.run(command + ["--gtest_list_tests"], env=env, cwd=cwd,
                            capture_output=True, text=True, timeout=CASE_TIMEOUT_SECONDS)
    cases, suite = [], None
    for line in listed.stdout.splitlines():
        name = line.split("#", 1)[0].rstrip()
        if not name or line.startswith("Running main()"):
            continue
        if not line.startswith(" "):
            suite = name
        elif suite:
            cases.append(suite + name.strip())
    return cases


def run_case(command, env, cwd, case):
    try:
        run = subprocess.run(command + ["--gtest_filter=" + case], env=env, cwd=cwd,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                             errors="replace", timeout=CASE_TIMEOUT_SECONDS)
        return case, run.returncode == 0, run.stdout
    except subprocess.TimeoutExpired as timeout:
        output = timeout.output.decode(errors="replace") if timeout.output else ""
        return case, False, output + f"\n(no end after {CASE_TIMEOUT_SECONDS} s)"


def rerun(entry, jobs):
    name = entry["name"]
    command = entry["command"]
    env = dict(os.environ)
    for setting in entry_property(entry, "ENVIRONMENT", []):
        key, _, value = setting.partition("=")
        env[key] = value
    env.pop("GTEST_BRIEF", None)
    cwd = entry_property(entry, "WORKING_DIRECTORY", None)
    cases = case_names(command, env, cwd)
    if not cases:
        print(f"==== {name}: lists no cases (it does not start?)")
        return False
    print(f"==== {name}: {len(cases)} cases, each alone", flush=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(lambda case: run_case(command, env, cwd, case), cases))
    failing = [(case, output) for case, passed, output in results if not passed]
    for case, output in failing:
        print(f"==== {name}: {case} FAILED alone")
        print("\n".join(output.splitlines()[-OUTPUT_LINES_SHOWN:]))
    if failing:
        print(f"==== {name}: failing alone: {' '.join(case for case, _ in failing)}")
    else:
        print(f"==== {name}: every case passes alone; one depends on what ran before it in the "
              f"same process (run the binary whole to see it)")
    return not failing


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build_dir = pathlib.Path(sys.argv[1])
    jobs = int(sys.argv[2]) if len(sys.argv) == 3 else os.cpu_count() or 1
    all_pass = True
    for entry in failed_entries(build_dir):
        if "gtest" in entry_property(entry, "LABELS", []):
            all_pass = rerun(entry, jobs) and all_pass
    sys.exit(0 if all_pass else 1)


if __name__ == "__main__":
    main()
