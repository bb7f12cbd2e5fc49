#!/usr/bin/env bash
# The main command: installs what is missing, builds the client, assembles the sample game's
# run folder in the build tree (build/sample-run, from samples/ and media/) and runs the client
# there. With a display the game opens in a window and runs until it is closed; without one
# (or with --headless) it runs under SDL's offscreen driver, or with --xvfb under a virtual X
# server, for a fixed number of frames and writes the last one as a screenshot.
#
#   scripts/run-sample.sh [--headless | --xvfb] [--frames N] [--screenshot FILE] [--no-install]
set -euo pipefail
source_root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$source_root/build"
run_dir="$build_dir/sample-run"

mode=auto
frames=
screenshot=
install=1
while [ $# -gt 0 ]; do
  case "$1" in
    --headless) mode=headless ;;
    --xvfb) mode=xvfb ;;
    --frames) frames=${2:?--frames needs a number}; shift ;;
    --screenshot) screenshot=${2:?--screenshot needs a file}; shift ;;
    --no-install) install=0 ;;
    -h | --help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
if [ "$mode" = auto ]; then
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then mode=window; else mode=headless; fi
fi

# Installs the packages when a tool or library of the build or the run is missing.
missing_dependency() {
  local tool
  for tool in cmake ninja pkg-config g++ ccache; do
    command -v "$tool" >/dev/null 2>&1 || return 0
  done
  if [ "$mode" = xvfb ]; then
    command -v Xvfb >/dev/null 2>&1 && command -v xauth >/dev/null 2>&1 || return 0
  fi
  pkg-config --exists sdl2 egl glesv2 lua5.3-c++ bullet openal sndfile libzip || return 0
  return 1
}
if [ "$install" -eq 1 ] && missing_dependency; then
  "$source_root/scripts/install-deps.sh"
fi

export CCACHE_BASEDIR="$source_root" CCACHE_NOHASHDIR=1
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$source_root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" --target pelorin sample_actor_files engine_actor_files

"$source_root/scripts/assemble-sample-run.sh" "$run_dir" "$build_dir"
pelorin="$build_dir/client/shell/pelorin"

# A counted run (always without a window) ends by itself and leaves its last frame here.
if [ "$mode" != window ] || [ -n "$frames" ]; then
  frames=${frames:-120}
  screenshot=${screenshot:-$run_dir/screenshot.png}
fi
arguments=()
if [ -n "$frames" ]; then arguments+=(--frames "$frames"); fi
if [ -n "$screenshot" ]; then
  case "$screenshot" in /*) ;; *) screenshot="$PWD/$screenshot" ;; esac
  arguments+=(--screenshot "$screenshot")
fi

cd "$run_dir"
status=0
case "$mode" in
  window) "$pelorin" "${arguments[@]}" || status=$? ;;
  headless)
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
      "$pelorin" "${arguments[@]}" || status=$? ;;
  xvfb)
    env -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null "$source_root/scripts/with-xvfb.sh" 1920x1080x24 \
      "$pelorin" "${arguments[@]}" || status=$? ;;
esac

echo "run folder: $run_dir (logs in $run_dir/logs/client)"
if [ -n "$screenshot" ]; then
  if [ -f "$screenshot" ]; then echo "screenshot: $screenshot"; else echo "no screenshot was written" >&2; fi
fi
exit "$status"
