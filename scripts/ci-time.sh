#!/usr/bin/env bash
# Times the README's test command as CI runs it: in a fresh clone of the committed tree,
# pinned to two cores, without the compile cache. The cold run starts with no build folders;
# the warm run repeats it unchanged over the cold run's build folders. Prints both, wall time
# and processor time (which a busy machine inflates less), with the core count and the
# machine's load average (1, 5, 15 minutes) before and after each run.
#
#   scripts/ci-time.sh [CPU_LIST]      CPU_LIST for taskset, "0,1" by default
set -euo pipefail
cd "$(dirname "$0")/.."

cpus=${1:-0,1}
clone=$(mktemp -d "${TMPDIR:-/tmp}/pelorin-ci-time.XXXXXX")
trap 'rm -rf "$clone"' EXIT
git clone --quiet --no-local . "$clone"

load() { cut -d' ' -f1-3 /proc/loadavg; }

# timed_run NAME: runs the test command, keeps its output in the clone, and records its wall
# time and the processor time of everything it ran (user plus system).
declare -A wall cpu load_before load_after
timed_run() {
  local name=$1 times TIMEFORMAT='%R %U %S'
  load_before[$name]=$(load)
  if ! { times=$( { time CCACHE_DISABLE=1 taskset -c "$cpus" "$clone/scripts/test.sh" \
                      >"$clone/$name.log" 2>&1; } 2>&1 ); }; then
    tail -n 40 "$clone/$name.log" >&2
    echo "ci-time: the $name run failed" >&2
    exit 1
  fi
  read -r real user system <<<"$times"
  wall[$name]=${real%.*}
  cpu[$name]=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%d", u + s }')
  load_after[$name]=$(load)
}

timed_run cold
timed_run warm

cores=$(taskset -c "$cpus" nproc)
echo "commit $(git -C "$clone" rev-parse --short HEAD), $cores cores (taskset -c $cpus) of $(nproc --all)"
minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
for name in cold warm; do
  printf '%s: %s wall, %s processor time  (load %s before, %s after)\n' "$name" \
    "$(minutes "${wall[$name]}")" "$(minutes "${cpu[$name]}")" \
    "${load_before[$name]}" "${load_after[$name]}"
done
