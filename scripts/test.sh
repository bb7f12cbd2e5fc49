#!/usr/bin/env bash
# Sets up a fresh machine, then builds and runs the test suite as CI does: every test once, in
# the AddressSanitizer/UndefinedBehaviorSanitizer build (clang), with the fuzz targets replaying
# their saved inputs there; the normal (optimised) build (GCC) compiles the product and the
# benchmarks (not run) and runs only the tests that judge the optimised product (the sample's
# golden frames). Last, the thread tests run again under ThreadSanitizer, in a clang build of
# only them and what they link.
#
#   scripts/test.sh [--both]    --both: the whole suite in the normal build too
set -euo pipefail
cd "$(dirname "$0")/.."

optimised_tests_only=ON
case "${1:-}" in
  "") ;;
  --both) optimised_tests_only=OFF ;;
  *) echo "usage: scripts/test.sh [--both]" >&2; exit 2 ;;
esac

# Where the run's time went, written at its end to build-times.txt (scripts/ci-time.sh prints
# it; kept out of the output so that the suite's summary stays its last line): each phase's
# wall time, then each build's compile and link time and its slowest steps from ninja's log.
declare -a phase_rows=() timed_builds=()
timed() {
  local name=$1 started=$SECONDS status=0
  shift
  "$@" || status=$?
  phase_rows+=("$(printf 'phase: %-28s %4dm%02ds' "$name" $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60)))")
  return $status
}
write_phases() {
  {
    printf '%s\n' "${phase_rows[@]}"
    for dir in "${timed_builds[@]}"; do
      python3 scripts/build-times.py "$dir" || true
    done
  } >build-times.txt 2>&1
}
trap write_phases EXIT

timed "install-deps" scripts/install-deps.sh

# One compile cache for every checkout: paths under the checkout are hashed relative to it
# and the working directory not at all, so a clone in another folder hits what this one
# compiled.
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=1

# Both builds must fit in the cache together, or the second evicts the first. Only ever
# raise the configured limit: the cache may be shared with other checkouts.
cache_needed_mib=$((12 * 1024))
configured_mib=$(ccache --get-config max_size | awk '
  { size = $1; sub(/i?B?$/, "", size); unit = substr(size, length(size)); value = size + 0
    if (unit == "T") value *= 1024 * 1024; else if (unit == "G") value *= 1024
    else if (unit == "k" || unit == "K") value /= 1024
    printf "%d\n", (value > 0 && value < 1) ? 1 : value }')
if [ "$configured_mib" -ne 0 ] && [ "$configured_mib" -lt "$cache_needed_mib" ]; then
  export CCACHE_MAXSIZE=${cache_needed_mib}M
fi

jobs=$(nproc)

# The three builds of a fresh checkout take about 9 GB. A full disk shows up as compiler
# errors far into the run, so say it first.
needed_gib=10
free_gib=$(df --output=avail -BG . | tail -n 1 | tr -dc '0-9')
# (du fails for a build folder not made yet; the others still count.)
built_gib=$({ du -s -BG build build-sanitize build-tsan 2>/dev/null || true; } | awk '{ sum += $1 } END { print sum + 0 }')
if [ $((free_gib + built_gib)) -lt "$needed_gib" ]; then
  echo "scripts/test.sh: warning: ${free_gib} GB free beside ${built_gib} GB of build folders;" \
       "the three builds need about ${needed_gib} GB" >&2
fi

# What went wrong in each failed test again, after the summary: a log that keeps only its
# tail still shows why a test failed.
repeat_failed_output() {
  local dir=$1 failed="$1/Testing/Temporary/LastTestsFailed.log" log="$1/Testing/Temporary/LastTest.log"
  [ -f "$failed" ] && [ -f "$log" ] || return 0
  cut -d: -f2- "$failed" | while read -r name; do
    echo "==== $name, again"
    awk -v name="$name" '{ at = index($0, " Test: ") }
      at && substr($0, at + 7) == name { on = 1 }
      on { print } on && /" end time:/ { exit }' "$log" >"$dir/failed-test-output.txt"
    grep -E -A3 "Failure|Sanitizer|runtime error|SUMMARY|Assertion|terminate called" "$dir/failed-test-output.txt" | head -n 60 || true
    tail -n 15 "$dir/failed-test-output.txt"
  done
}

# A test executable runs whole as one entry; one that fails is run again case by case, so that
# the log names its failing cases.
run_suite() {
  local dir=$1; shift
  timed "$dir configure" cmake -S . -B "$dir" -G Ninja "$@"
  timed_builds+=("$dir")
  timed "$dir build" cmake --build "$dir" -j "$jobs"
  if ! timed "$dir tests" ctest --test-dir "$dir" --output-on-failure -j "$jobs"; then
    python3 scripts/rerun-cases.py "$dir" "$jobs" || true
    repeat_failed_output "$dir"
    return 1
  fi
}

# On a machine of few cores the optimised build's modules go in the sanitizer builds' large
# batches too: its engine modules compile in 0.90 of the processor time at 32 sources a batch,
# and two cores lose no parallelism by it (its benchmarks gain nothing, so keep 8). Many cores
# keep small batches, which build sooner in parallel and rebuild less after an edit.
module_batch=8
if [ "$jobs" -le 4 ]; then
  module_batch=32
fi
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORIN_BENCHMARKS=ON \
  -DPELORIN_OPTIMISED_TESTS_ONLY=$optimised_tests_only -DPELORIN_MODULE_UNITY_BATCH_SIZE=$module_batch
# clang builds both sanitizer suites. The AddressSanitizer one compiles in about 0.75 of GCC's
# processor time (most of it the tests' own code at -O0) and runs as fast; the tree keeps
# compiling with the fuzz campaigns' compiler, and the optimised build keeps GCC's view of the
# product. A folder configured with another compiler is configured afresh: CMake would drop
# the options given with the cache it deletes.
run_clang_suite() {
  local dir=$1; shift
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*=.*clang++$' "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  run_suite "$dir" "$@" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
}
run_clang_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DPELORIN_BENCHMARKS=OFF
run_clang_suite build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORIN_TSAN=ON -DPELORIN_BENCHMARKS=OFF
