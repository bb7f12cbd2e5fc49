#!/usr/bin/env bash
# Assembles a run folder of the sample game: the engine's own media (media/) and the sample
# (samples/) copied side by side into the folder given, which is emptied first. The client
# writes its logs, "./document" and its lock files there, never into the source tree. With a
# build folder the binary mesh files that the build writes from the committed descriptions (the
# sample player's figure, the engine's fallback actors' skeleton) go beside their sources.
set -euo pipefail
source_root="$(cd "$(dirname "$0")/.." && pwd)"
run_dir=${1:?usage: assemble-sample-run.sh RUN_FOLDER [BUILD_FOLDER]}
build_dir=${2:-}

case "$run_dir" in
  "$source_root"/samples* | "$source_root"/media*) echo "refusing to run inside the source tree: $run_dir" >&2; exit 2 ;;
esac
rm -rf "$run_dir"
mkdir -p "$run_dir"
cp -R "$source_root/media/." "$run_dir/"
# The engine reads its shader definitions from its own folder beside the game's
# ("../engine-core/res/Media/ZephCore/shader/"), so that part of the media goes next to the run folder.
engine_media="$(dirname "$run_dir")/engine-core/res/Media"
mkdir -p "$engine_media"
cp -R "$source_root/media/Media/ZephCore" "$engine_media/"
# The golden images stay behind: they are the tests', not the game's.
cp -R "$source_root/samples/." "$run_dir/"
# The sample's scripts use the engine's plain instance writer as their own.
cp "$source_root/logic/bindings/InstanceWriter.lua" "$run_dir/lua/client/"
rm -rf "$run_dir/golden"
if [ -n "$build_dir" ]; then
  sample_actors="$build_dir/samples/game/pelsample/Media/Actor"
  engine_actors="$build_dir/media/Media/ZephCore/actor"
  for written in "$sample_actors" "$engine_actors"; do
    [ -d "$written" ] || { echo "no written mesh files in $written (build sample_actor_files engine_actor_files)" >&2; exit 2; }
  done
  cp -R "$sample_actors/." "$run_dir/game/pelsample/Media/Actor/"
  cp -R "$engine_actors/." "$run_dir/Media/ZephCore/actor/"
  cp -R "$engine_actors/." "$engine_media/ZephCore/actor/"
fi
