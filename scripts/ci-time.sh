#!/usr/bin/env bash
# Times the README's test command as CI runs it: in a fresh clone of the committed tree,
# pinned to two cores. The cold run starts with no build folders and an empty compile cache
# of its own; the warm run is a second fresh clone that finds the compile cache the cold run
# left, as CI does on a machine where the developer built the same commit. Prints both, wall
# time and processor time (which a busy machine inflates less), with the core count and the
# machine's load average (1, 5, 15 minutes) before and after each run, then where each run's
# time went: its phases (install, each build's configure, build and tests), each build's
# summed compile and link time, and its ten slowest compile units and links (ninja's log). The
# machine's own compile cache is neither read nor written.
#
#   scripts/ci-time.sh [CPU_LIST]      CPU_LIST for taskset, "0,1" by default
set -euo pipefail
cd "$(dirname "$0")/.."

cpus=${1:-0,1}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pelorin-ci-time.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export CCACHE_DIR=$scratch/ccache

load() { cut -d' ' -f1-3 /proc/loadavg; }

# Both runs build the commit checked out now, even if the checkout moves on during the hour,
# cloned from the repository itself: a worktree this was started in may be removed meanwhile.
commit=$(git rev-parse HEAD)
repository=$(git rev-parse --path-format=absolute --git-common-dir)
cores=$(taskset -c "$cpus" nproc)
echo "commit ${commit:0:7}, $cores cores (taskset -c $cpus) of $(nproc --all)"

# timed_run NAME: runs the test command in a fresh clone, keeps its output there, and records
# its wall time and the processor time of everything it ran (user plus system).
declare -A wall cpu load_before load_after
timed_run() {
  local name=$1 times TIMEFORMAT='%R %U %S' clone=$scratch/$1
  git clone --quiet --no-local "$repository" "$clone"
  git -C "$clone" checkout --quiet --detach "$commit"
  load_before[$name]=$(load)
  local started=$SECONDS
  if ! { times=$( { time taskset -c "$cpus" "$clone/scripts/test.sh" \
                      >"$clone/$name.log" 2>&1; } 2>&1 ); }; then
    # The scratch folder goes with the exit: keep the whole log, and say how far the run got.
    local kept=${TMPDIR:-/tmp}/pelorin-ci-time-$name.log
    cp "$clone/$name.log" "$kept"
    tail -n 40 "$clone/$name.log" >&2
    cat "$clone/build-times.txt" >&2 2>/dev/null || true
    echo "ci-time: the $name run failed after $(minutes $((SECONDS - started))); its log is $kept" >&2
    exit 1
  fi
  read -r real user system <<<"$times"
  wall[$name]=${real%.*}
  cpu[$name]=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%d", u + s }')
  load_after[$name]=$(load)
  cp "$clone/build-times.txt" "$scratch/$name-times.txt"
  rm -rf "$clone" # the next run finds only the compile cache
}

minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
# Each run's figures are printed as soon as it ends, so a later failure loses none of them.
report() {
  local name=$1
  printf '%s: %s wall, %s processor time  (load %s before, %s after)\n' "$name" \
    "$(minutes "${wall[$name]}")" "$(minutes "${cpu[$name]}")" \
    "${load_before[$name]}" "${load_after[$name]}"
  echo "==== $name run"
  cat "$scratch/$name-times.txt"
}

timed_run cold
report cold
timed_run warm
report warm
