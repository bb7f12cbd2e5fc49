#!/usr/bin/env bash
# Sets up a fresh machine, then builds and runs the whole test suite twice: in the normal
# build and in the AddressSanitizer/UndefinedBehaviorSanitizer build. The benchmarks are
# built (in the normal build) but not run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORIN_BENCHMARKS=ON
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DPELORIN_BENCHMARKS=OFF
