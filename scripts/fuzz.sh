#!/usr/bin/env bash
# Fuzz campaigns with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]   one campaign
#   scripts/fuzz.sh all SECONDS [libFuzzer options...]      every target in turn
#   scripts/fuzz.sh list                                    the target names
#
# Builds in build-fuzz/ (FUZZ_BUILD_DIR to change). A campaign starts from the target's seeds
# (fuzz/.../corpus/TARGET, and those the build writes under build-fuzz/fuzz/.../corpus/TARGET) and
# its reproducers, keeps what it learns in build-fuzz/corpus/TARGET
# and writes crashing inputs to build-fuzz/artifacts/TARGET/. A target with a dictionary of the
# tokens its format knows (fuzz/.../dictionaries/TARGET.dict) is given it. Minimise a finding with
#   build-fuzz/.../TARGET -minimize_crash=1 -runs=10000 ARTIFACT
# and keep it in the target's reproducers/TARGET/ once the code at fault is mended.
# FUZZ_PARALLEL=N runs N campaigns at a time. The exit status is non-zero when a campaign
# found something.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

# Targets named literally, and those a CMake loop makes, known by their seed folders.
targets() {
  {
    find fuzz -name CMakeLists.txt -exec grep -ho 'pelorin_fuzz(fuzz_[A-Za-z0-9_]*' {} + | sed 's/pelorin_fuzz(//'
    find fuzz -type d -path '*/corpus/fuzz_*' -printf '%f\n'
  } | sort -u
}

[ $# -ge 1 ] || usage
if [ "$1" = list ]; then targets; exit 0; fi
[ $# -ge 2 ] || usage
which=$1 seconds=$2
shift 2
[[ $seconds =~ ^[0-9]+$ ]] || usage

if [ "$which" = all ]; then
  mapfile -t chosen < <(targets)
else
  targets | grep -qx "$which" || { echo "no fuzz target named $which (see: $0 list)" >&2; exit 2; }
  chosen=("$which")
fi

build=${FUZZ_BUILD_DIR:-build-fuzz}
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELORIN_FUZZ=ON -DSANITIZE=ON -DPELORIN_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target "${chosen[@]}" -j "${FUZZ_JOBS:-$(nproc)}"

# The targets' scratch files go under one folder of this run (TMPDIR), which a crashing target
# cannot remove itself: it is removed on every exit, and each campaign's part when it ends.
# Findings stay in the artifact folders, outside it.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pelorin-fuzz-run.XXXXXX")
# A campaign running aside is stopped by its fuzzer's end, so that it removes its part itself.
stop_campaigns() {
  local campaign
  for campaign in $(jobs -p); do
    pkill -TERM -P "$campaign" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop_campaigns EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$PWD/fuzz/support/ubsan.supp}

# One campaign; its findings are the files it left in the target's artifact folder.
campaign() {
  local target=$1; shift
  local binary source written reproducers dictionary corpus artifacts status=0
  binary=$(find "$build/fuzz" -type f -name "$target" -perm -u+x | head -n 1)
  source=$(find fuzz -type d -path "*/corpus/$target" | head -n 1)
  written=$(find "$build/fuzz" -type d -path "*/corpus/$target" | head -n 1)
  reproducers=$(find fuzz -type d -path "*/reproducers/$target" | head -n 1)
  dictionary=$(find fuzz -type f -path "*/dictionaries/$target.dict" | head -n 1)
  corpus=$build/corpus/$target
  artifacts=$build/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  # The replay test's environment (sanitizer options, leak suppressions), which the build wrote.
  local environment=()
  [ -f "$build/fuzz-env/$target.env" ] && mapfile -t environment <"$build/fuzz-env/$target.env"
  local temporary=$scratch/$target
  mkdir -p "$temporary"
  echo "== $target: $seconds s"
  # Standard output is closed: several decoders print what they read.
  env "${environment[@]}" TMPDIR="$temporary" "$binary" "$corpus" ${source:+"$source"} ${written:+"$written"} ${reproducers:+"$reproducers"} \
    -max_total_time="$seconds" -timeout=10 -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" ${dictionary:+-dict="$dictionary"} "$@" || status=$?
  rm -rf "$temporary"
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$artifacts")" ]; then
    echo "== $target: findings in $artifacts/" >&2
    return 1
  fi
  echo "== $target: no findings"
}

# FUZZ_PARALLEL campaigns at a time (1 unless set), each logging to build-fuzz/logs/TARGET.log
# when more than one runs.
parallel=${FUZZ_PARALLEL:-1}
failed=()
if [ "$parallel" -le 1 ]; then
  for target in "${chosen[@]}"; do
    campaign "$target" "$@" || failed+=("$target")
  done
else
  mkdir -p "$build/logs"
  declare -A running=()
  finish_one() {
    local pid status=0
    wait -n -p pid || status=$?
    [ "$status" -eq 0 ] || failed+=("${running[$pid]}")
    unset "running[$pid]"
  }
  for target in "${chosen[@]}"; do
    [ ${#running[@]} -lt "$parallel" ] || finish_one
    campaign "$target" "$@" >"$build/logs/$target.log" 2>&1 &
    running[$!]=$target
  done
  while [ ${#running[@]} -gt 0 ]; do finish_one; done
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]} (inputs under $build/artifacts/)" >&2
  exit 1
fi
echo "no findings in: ${chosen[*]}"
