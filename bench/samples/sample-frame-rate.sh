#!/usr/bin/env bash
# The sample game's headless frame rate at 800 x 600 on Mesa's software rasterizer: two runs of
# the whole client, one of FEW frames and one of FEW + MANY, so that start-up and shut-down
# cancel out; the figure is MANY frames over the difference of the two wall times. Target at
# least 30 frames a second. The frame of the application without a world is bench_client_app's
# FrameBench.
# usage: sample-frame-rate.sh PELORIN [WORK_FOLDER] [MANY]
set -euo pipefail
pelorin=$(realpath "$1")
work=${2:-/tmp/pelorin-sample-frame-rate}
many=${3:-600}
few=30
source_root="$(cd "$(dirname "$0")/../.." && pwd)"
run="$work/run"
"$source_root/scripts/assemble-sample-run.sh" "$run"
python3 -c 'import json, sys; c = json.load(open(sys.argv[1])); c["screenWidth"] = 800; c["screenHeight"] = 600; json.dump(c, open(sys.argv[1], "w"))' \
  "$run/simulatorconfig.json"

seconds_for() {
  local start end
  start=$(date +%s%N)
  (cd "$run" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 \
     timeout 600 "$pelorin" --frames "$1" >run.out 2>&1)
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

short=$(seconds_for "$few")
long=$(seconds_for $((few + many)))
python3 - "$short" "$long" "$many" <<'PY'
import sys
short, long, many = float(sys.argv[1]) / 1000, float(sys.argv[2]) / 1000, int(sys.argv[3])
fps = many / (long - short)
print("sample frame at 800 x 600 on llvmpipe: %.1f frames a second (%d frames in %.2f s; target at least 30: %s)"
      % (fps, many, long - short, "met" if fps >= 30 else "not met"))
PY
