#!/usr/bin/env bash
# The sample game run as a user meets it: the whole program in a run folder of its own, for a
# handful of frames. One mode a test:
#   headless       offscreen video, null audio: exit 0, clean logs, screenshot = the golden
#   loaded         the counted run pinned to one core beside a busy loop = the same run alone
#   xvfb           a real X11 window under Xvfb: xwd of the window = the client's screenshot
#   broken-config  a "gameconfig.json" cut short is no launcher start: the tips name the file, line
#                  and column, exit 3 (the game could not start), no frame
#   entry-script   a syntax error, then a run error, in the sample's entry script: the tips name
#                  the file and line, exit 3, nothing of the game called, no frame
#   script-error   an error injected into the sample's scripts is caught by the log check
#   script-exit    os.exit(3) from the sample's start ends the run as closing the window does:
#                  the shut-down lines logged, the application's exit code, no frame count reached
#   bad-options    bad --frames and --screenshot values are refused, not crashed on
#   far-camera     the sample's scripts put the camera far out and then without numbers, through
#                  the Camera binding and a Cinemachine camera: exit 0, only the refusals logged
#   new-material   the built-in actor materials made from their files: exit 0, clean logs
#   gles           the counted run's frame in OpenGL ES 2 (an atlas) = the same in ES 3 (texture
#                  arrays), within the goldens' tolerance, with a block whose texture is missing in view
#   render         the render world's frame at 800 x 600 just past noon = its golden, again with the
#                  camera turned by 90 degrees, and at sunrise facing the sun = their goldens
#   script-classes every script class the tree defines is reachable from the game's script state
#                  (the client's, which the sample's world shares)
# usage: sample-run-test.sh MODE PELORIN SOURCE_ROOT WORK_FOLDER
# With PELORIN_SAMPLE_REGENERATE=1 the headless and render modes write their frames over the
# goldens in samples/golden/ instead of comparing (see samples/golden/README.md).
set -euo pipefail
mode=$1 pelorin=$2 source_root=$3 work=$4
run="$work/run"
golden="$source_root/samples/golden/blocks-1280x720.png"
render_golden="$source_root/samples/golden/blocks-800x600.png"
turned_golden="$source_root/samples/golden/blocks-800x600-turned.png"
sunrise_golden="$source_root/samples/golden/blocks-800x600-sunrise.png"
# Enough frames for the sections around the spawn point to be built and drawn, short enough for
# every test run.
frames=120
# The frames compared with goldens wait longer: the block sky's fog brightens from black by a
# tenth of the way each logic tick, so the frame settles only after about 60 ticks (480 frames
# of the counted run's 1/60 s are 8 seconds of game time, 160 ticks).
golden_frames=480
# Where no golden is compared (a build whose frames are not reproducible), the judged frames need
# not settle: those runs stop at the plain count, by which the sections are built and drawn.
[ "${PELORIN_SAMPLE_GOLDEN:-1}" = 1 ] || golden_frames=$frames
# Channel difference allowed between two pictures of the same frame (software GL rounding).
fuzz=2%
# Pixels in a thousand that may differ from a golden beyond the fuzz: a counted run's frame is
# the same on every machine, but another build of the GL driver may round an edge otherwise.
golden_permille=1
# The same between two frames of one run seconds apart, over which the clouds drift a few pixels.
drift_permille=20

fail() { echo "FAIL: $*" >&2; exit 1; }

# The build folder of the client, whose written mesh files (the player's figure) the run takes.
build_root=$(cd "$(dirname "$pelorin")/../.." && pwd)
assemble() {
  "$source_root/scripts/assemble-sample-run.sh" "$run" "$build_root"
}

# Runs the client in the run folder, behind the command in pin if one is set; its standard
# output and error go to run.out.
pin=()
run_client() {
  (cd "$run" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
     timeout 120 ${pin[@]+"${pin[@]}"} "$pelorin" "$@" >run.out 2>&1)
}

engine_log() { cat "$run"/logs/client/ZephLog_*.txt 2>/dev/null || true; }

# Every ERROR line of the engine log must match one of these (none today).
expected_errors=()

# The log check of a run that starts the game: prints what is wrong, answers false then.
check_logs() {
  local log problems=0
  log=$(engine_log)
  [ -n "$log" ] || { echo "no engine log under $run/logs/client"; return 1; }
  if grep -q "SCRIPT_EXCEPTION" <<<"$log"; then echo "script exception in the engine log"; problems=1; fi
  if grep -q "exception:" <<<"$log"; then echo "\"exception:\" in the engine log"; problems=1; fi
  local line pattern allowed
  while IFS= read -r line; do
    allowed=0
    for pattern in "${expected_errors[@]}"; do
      if grep -qE -- "$pattern" <<<"$line"; then allowed=1; fi
    done
    if [ "$allowed" -eq 0 ]; then echo "unexpected: $line"; problems=1; fi
  done < <(grep "\[ERROR\]" <<<"$log" || true)
  # Every program the engine asks for by name is in its shader definitions.
  if grep -q "no found shaderprograme" <<<"$log"; then
    echo "programs missing from ShaderDefine.json: $(grep -o 'no found shaderprograme:\[[^]]*\]' <<<"$log" | sort -u | tr '\n' ' ')"
    problems=1
  fi
  for needed in "game start_single!" "init game finished!"; do
    grep -qF "$needed" <<<"$log" || { echo "missing \"$needed\""; problems=1; }
  done
  local shell_log="$run/logs/client/korvex_pc.log"
  if [ ! -s "$shell_log" ]; then
    echo "no shell log korvex_pc.log"; problems=1
  elif grep -qvE '^\[[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}\] ' "$shell_log"; then
    echo "shell log lines without a time stamp"; problems=1
  fi
  return "$problems"
}

# The two pictures, alpha dropped, are the same size and differ beyond the fuzz in no more
# pixels than the third argument allows (none without it).
same_picture() {
  local differing allowed=${3:-0}
  convert "$1" -alpha off "$work/first.png"
  convert "$2" -alpha off "$work/second.png"
  differing=$(compare -metric AE -fuzz "$fuzz" "$work/first.png" "$work/second.png" null: 2>&1) || true
  [[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -le "$allowed" ] ||
    { echo "$1 and $2 differ in $differing pixels (at most $allowed allowed)"; return 1; }
}

# The screenshot is what the window shows: opaque, and no pixel left undrawn. An undrawn pixel
# is black (nothing the sample shows in daylight is).
opaque_and_drawn() {
  [ "$(identify -format '%[opaque]' "$1")" = true ] || { echo "$1 has pixels with alpha below 255"; return 1; }
  local drawn pixels
  pixels=$(identify -format '%[fx:w*h]' "$1")
  drawn=$(compare -metric AE "$1" -size "$(identify -format %wx%h "$1")" xc:black -alpha off null: 2>&1) || true
  [ "$drawn" = "$pixels" ] || { echo "$1 has $((pixels - drawn)) undrawn (black) pixels"; return 1; }
}

# Compares the frame with its golden, or makes it the golden when asked to; nothing where the
# build's frames are not reproducible (PELORIN_SAMPLE_GOLDEN=0).
matches_golden() {
  [ "${PELORIN_SAMPLE_GOLDEN:-1}" = 1 ] || return 0
  if [ "${PELORIN_SAMPLE_REGENERATE:-0}" = 1 ]; then
    convert "$1" -alpha off "$2" && echo "wrote $2"
    return 0
  fi
  local pixels
  pixels=$(identify -format '%[fx:w*h]' "$2")
  same_picture "$1" "$2" $((pixels * golden_permille / 1000))
}

# The run folder's window (the simulator's screen) set to width x height.
set_window() {
  python3 -c 'import json, sys; c = json.load(open(sys.argv[1])); c["screenWidth"] = int(sys.argv[2]); c["screenHeight"] = int(sys.argv[3]); json.dump(c, open(sys.argv[1], "w"))' \
    "$run/simulatorconfig.json" "$1" "$2"
}

case "$mode" in
  headless)
    assemble
    run_client --frames "$golden_frames" --screenshot shot.png || fail "exit code $? ($(tail -5 "$run/run.out"))"
    check_logs || fail "log check"
    # What a person sees in the terminal: each message once, and no warning at a plain start.
    [ "$(grep -c "init game finished!" "$run/run.out")" = 1 ] || fail "a log line shows more than once on the console"
    # The warnings every start shows: the sample does not batch mesh parts, so the batch
    # renderer makes no page, texture or material; and the two client nodes that only their
    # scripts' "Create" makes are registered creatable without a creator. At the end the
    # player's figure still stands in the last frame's render queue when its mesh goes.
    grep -qF "MeshBatchRenderer::meshPart 0" "$run/run.out" || fail "the mesh batch renderer was not made"
    ! grep "\[WARNING\]" "$run/run.out" | grep -vE "MeshBatchRenderer::meshPart 0|Instance class '(EntitySocketNode|CameraNode)' is bound with creatable\(true\) but it's not constructible|GPUBuffer::delayRelease  \[\] inRenderQueue" ||
      fail "warnings at a plain start of the sample"
    [ -f "$run/shot.png" ] || fail "no screenshot"
    [ "$(identify -format %wx%h "$run/shot.png")" = "1280x720" ] || fail "screenshot size"
    opaque_and_drawn "$run/shot.png" || fail "the frame is not what the window shows"
    matches_golden "$run/shot.png" "$golden" || fail "screenshot differs from the golden $golden"
    ;;

  loaded)
    assemble
    run_client --frames "$golden_frames" --screenshot alone.png || fail "exit code $? alone"
    # The first processor this test may use, shared with a loop that never sleeps.
    core=$(python3 -c 'import os; print(min(os.sched_getaffinity(0)))')
    taskset -c "$core" sh -c 'while :; do :; done' &
    busy=$!
    pin=(taskset -c "$core")
    status=0
    run_client --frames "$golden_frames" --screenshot loaded.png || status=$?
    pin=()
    kill "$busy"
    [ "$status" -eq 0 ] || fail "exit code $status under load"
    check_logs || fail "log check"
    # The same driver draws both: not a pixel beyond the fuzz.
    same_picture "$run/alone.png" "$run/loaded.png" ||
      fail "the counted run's frame depends on the machine's speed"
    ;;

  gles)
    assemble
    # A block whose texture file is missing stands on the grass in front of the viewer.
    { cat "$run/lua/client/main.lua"
      echo 'world:loadBlockConfig(6, {fullName = "pelsample:missing", needSave = true, texture = cube("missing")}, true)'
      echo 'map:setBlockConfigId({x = -1, y = SURFACE + 1, z = 4}, 6)'
    } >"$work/main.lua"
    mv "$work/main.lua" "$run/lua/client/main.lua"
    expected_errors=('missing\.png')
    for version in 3 2; do
      python3 -c 'import json, sys; p = sys.argv[1]; c = json.load(open(p)); c["glesVersion"] = int(sys.argv[2]); json.dump(c, open(p, "w"))' \
        "$run/game/pelsample/setting.json" "$version"
      run_client --frames "$golden_frames" --screenshot "es$version.png" || fail "exit code $? in ES $version ($(tail -5 "$run/run.out"))"
      check_logs || fail "log check (ES $version)"
    done
    pixels=$(identify -format '%[fx:w*h]' "$run/es3.png")
    same_picture "$run/es2.png" "$run/es3.png" $((pixels * golden_permille / 1000)) ||
      fail "the ES 2 and ES 3 frames differ"
    ;;

  render)
    assemble
    set_window 800 600
    cp "$run/lua/client/main.lua" "$work/main.lua"
    # The sample's start with the world's clock (which the sample stops) set to the given time,
    # and the viewer turned by the given yaw before the first frame.
    frame_at() {
      local time=$1 yaw=$2 golden=$3
      { cat "$work/main.lua"
        echo "World.CurWorld:setWorldTime($time)"
        [ "$yaw" = 0 ] || echo "Quadron.Instance():setViewerYaw($yaw)"
      } >"$run/lua/client/main.lua"
      run_client --frames "$golden_frames" --screenshot shot.png || fail "exit code $? ($(tail -5 "$run/run.out"))"
      check_logs || fail "log check (time $time, yaw $yaw)"
      [ "$(identify -format %wx%h "$run/shot.png")" = "800x600" ] || fail "screenshot size"
      opaque_and_drawn "$run/shot.png" || fail "the frame is not what the window shows (time $time, yaw $yaw)"
      matches_golden "$run/shot.png" "$golden" || fail "the frame differs from the golden $golden"
    }
    # Past noon looking south, the same turned a quarter round to the west, and sunrise looking east
    # into the glow with the sun low.
    frame_at 6500 0 "$render_golden"
    frame_at 6500 90 "$turned_golden"
    frame_at 23500 -90 "$sunrise_golden"
    ;;

  xvfb)
    assemble
    # The window is captured again and again while the client runs, and the last capture taken
    # before the screenshot of the last frame appears is kept: the window's picture of the same
    # or nearly the same frame, however slowly a loaded machine brings the frames. The run ends
    # by itself. The X server is the run's own (see with-xvfb.sh): other runs start theirs beside it.
    (cd "$run" && env -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null "$source_root/scripts/with-xvfb.sh" 1920x1080x24 \
       bash -c '
         timeout 120 "$0" --frames 600 --screenshot shot.png >run.out 2>&1 &
         client=$!
         while kill -0 "$client" 2>/dev/null && [ ! -s shot.png ]; do
           if xwininfo -name "Quadron GO" >/dev/null 2>capture.err &&
              xwd -silent -name "Quadron GO" -out next.xwd 2>capture.err && [ -s next.xwd ]; then
             mv next.xwd window.xwd
           fi
           sleep 0.1
         done
         wait "$client"' "$pelorin") || fail "exit code $? ($(tail -5 "$run/run.out"))"
    check_logs || fail "log check"
    if [ ! -s "$run/window.xwd" ]; then
      # A client whose display would not open draws offscreen: no window, yet a clean run.
      fallback=$(grep -m 1 "SDL video start failed" "$run/run.out" || true)
      fail "no xwd of the window (${fallback:-last capture: $(tail -n 1 "$run/capture.err" 2>/dev/null)})"
    fi
    convert "xwd:$run/window.xwd" "$run/window.png"
    [ "$(identify -format %wx%h "$run/window.png")" = "1280x720" ] || fail "window size $(identify -format %wx%h "$run/window.png")"
    # The screenshot is a later frame than the capture: the camera may stand a little apart and
    # the clouds have drifted on.
    same_picture "$run/window.png" "$run/shot.png" $((1280 * 720 * drift_permille / 1000)) ||
      fail "the window differs from the client's screenshot"
    ;;

  broken-config)
    assemble
    printf '{"gtype": "pelsample", "dataDir": ' >"$run/gameconfig.json"
    status=0
    run_client --frames "$frames" --screenshot shot.png || status=$?
    [ "$status" -eq 3 ] || fail "exit code $status, not 3 ($(tail -5 "$run/run.out"))"
    all=$(cat "$run/run.out" "$run/logs/client/korvex_pc.log"; engine_log)
    grep -qF "Invalid engine config file." <<<"$all" || fail "no \"Invalid engine config file.\""
    grep -qF "Friendly Tips: gameconfig.json, line 1, column 35: Invalid value." <<<"$all" ||
      fail "the tips do not name the file, line and column"
    ! grep -qF "launcher" <<<"$all" || fail "taken for a launcher start"
    [ ! -e "$run/shot.png" ] || fail "a frame was drawn"
    ! grep -qF "init game finished!" <<<"$all" || fail "the game started"
    ;;

  entry-script)
    assemble
    entry="$run/lua/client/main.lua"
    cp "$entry" "$work/main.lua"
    line=$(($(wc -l <"$entry") + 1))
    # A line that does not compile, then one that stops the script while it runs.
    for kind in compile run; do
      cp "$work/main.lua" "$entry"
      rm -rf "$run/logs" "$run/shot.png"
      if [ "$kind" = compile ]; then
        echo 'local broken = = 1' >>"$entry"
        reason="does not compile: $entry:$line: unexpected symbol near '='"
      else
        echo 'local settings; settings.map = 1' >>"$entry"
        reason="stopped on an error: $entry:$line: attempt to index a nil value (local 'settings')"
      fi
      status=0
      run_client --frames "$frames" --screenshot shot.png || status=$?
      [ "$status" -eq 3 ] || fail "$kind: exit code $status, not 3 ($(tail -5 "$run/run.out"))"
      log=$(engine_log)
      grep -qF "Friendly Tips: the game's entry script $reason" <<<"$log" ||
        fail "$kind: the tips do not name the file and line $line"
      ! grep -qF "game start_single!" <<<"$log" || fail "$kind: the game's start was called"
      ! grep -qF "SCRIPT_EXCEPTION" <<<"$log" || fail "$kind: something of the game was called"
      ! grep -qF "frames run: leaving the game" <<<"$log" || fail "$kind: the run went on to its frame count"
      [ ! -e "$run/shot.png" ] || fail "$kind: a frame was drawn"
    done
    ;;

  script-error)
    assemble
    # Reports stay in the process: the injected error must not go to the log service.
    cat >>"$run/lua/client/events.lua" <<'LUA'
CGame.Instance():setGameNeedReport(false)
function start_single()
    sample_function_that_does_not_exist()
end
LUA
    run_client --frames "$frames" || fail "exit code $?"
    if check_logs >"$run/check.out"; then fail "the log check missed the injected error"; fi
    grep -q "script exception" "$run/check.out" || fail "the log check did not name the script exception"
    ;;

  far-camera)
    assemble
    cat >>"$run/lua/client/events.lua" <<'LUA'
local farPlaces = {1e38, -3e38, 3e9, 0/0, math.huge}
local farFrame = 0
local sampleRenderTick = handle_render_tick
function handle_render_tick(...)
    sampleRenderTick(...)
    farFrame = farFrame + 1
    local at = farPlaces[farFrame % #farPlaces + 1]
    Camera.getActiveCamera():setPosition({x = at, y = at, z = -at})
end
local sampleStart = start_single
function start_single(...)
    sampleStart(...)
    local brain = CinemachineBrain.Instance()
    brain:createVirtualCamera("far"):setBody({type = "HardLockToPosition", position = {0/0, 70, math.huge}})
    brain:blendTo("far", 0)
end
LUA
    run_client --frames "$frames" || fail "exit code $? ($(tail -5 "$run/run.out"))"
    expected_errors=("Camera 'mainCamera': refused the vector \\(-?nan, -?nan, -?nan\\), which is not finite"
                     "Camera 'mainCamera': refused the vector \\(inf, inf, -inf\\), which is not finite"
                     "CinemachineBrain: the pose of 'far' is not finite, the engine camera stays where it is")
    check_logs || fail "log check"
    log=$(engine_log)
    for pattern in "${expected_errors[@]}"; do
      grep -qE -- "$pattern" <<<"$log" || fail "no refusal matching \"$pattern\""
    done
    ;;

  script-exit)
    assemble
    cat >>"$run/lua/client/events.lua" <<'LUA'
local sampleStart = start_single
function start_single(...)
    sampleStart(...)
    os.exit(3)
end
LUA
    run_client --frames "$frames" || fail "exit code $? ($(tail -5 "$run/run.out"))"
    check_logs || fail "log check"
    log=$(engine_log)
    for needed in "os.exit(3) from a game script: the game ends as when its window closes" \
                  "========== destroying game =========="; do
      grep -qF "$needed" <<<"$log" || fail "missing \"$needed\""
    done
    ! grep -qF "frames run: leaving the game" <<<"$log" || fail "the run went on to its frame count"
    ;;

  script-classes)
    assemble
    # The class tables that the state's globals hold, listed by the game's own entry script.
    cat >>"$run/lua/client/main.lua" <<'LUA'
do
    local names = {}
    for name, value in pairs(_G) do
        if type(value) == "table" and rawget(value, "__name") == name then
            names[#names + 1] = name
        end
    end
    table.sort(names)
    -- In lines of a few names: the engine log cuts a long line.
    for first = 1, #names, 40 do
        print("reachable script classes: " .. table.concat(names, " ", first, math.min(first + 39, #names)))
    end
end
LUA
    run_client --frames "$frames" || fail "exit code $? ($(tail -5 "$run/run.out"))"
    check_logs || fail "log check"
    reachable=$(grep -o "reachable script classes: .*" <<<"$(engine_log)" | sed 's/^reachable script classes: //' | tr '\n' ' ')
    [ -n "$reachable" ] || fail "the script did not list the classes"
    # Every class the tree's registrations define, by the name given to its class definition
    # (comments left out).
    definition='class_def<[A-Za-z0-9_:]+>( *[A-Za-z_]+)? *\( *"[A-Za-z0-9_]+"'
    defined=$(grep -rhE "$definition" --include=*.cpp --include=*.h \
                "$source_root/engine" "$source_root/logic" "$source_root/client" |
              grep -vE '^[[:space:]]*//' | grep -oE "$definition" | sed -E 's/.*"([A-Za-z0-9_]+)"$/\1/' | sort -u)
    [ "$(wc -l <<<"$defined")" -ge 40 ] || fail "the tree's class definitions were not found: $defined"
    missing=$(comm -23 <(echo "$defined") <(tr ' ' '\n' <<<"$reachable" | sort -u))
    [ -z "$missing" ] || fail "script classes no start-up registers: $(echo $missing)"
    ;;

  new-material)
    assemble
    setting="$run/game/pelsample/setting.json"
    python3 -c 'import json, sys; s = json.load(open(sys.argv[1])); s["useNewMaterial"] = True; json.dump(s, open(sys.argv[1], "w"))' "$setting"
    run_client --frames "$frames" || fail "exit code $? ($(tail -5 "$run/run.out"))"
    # An unreadable built-in material file logs an ERROR, which the log check refuses.
    check_logs || fail "log check"
    grep -qF "Built-in actor materials: 76 of 76 made from material files" <<<"$(engine_log)" ||
      fail "the built-in actor materials were not all made from their files"
    ;;

  bad-options)
    mkdir -p "$work" && cd "$work"
    refused() {
      local code=0
      timeout 30 "$pelorin" "$@" >out.txt 2>&1 || code=$?
      [ "$code" -eq 2 ] || fail "$* ended with $code, not 2: $(cat out.txt)"
      grep -qE -- "--(frames|screenshot)" out.txt || fail "$* gave no clear message: $(cat out.txt)"
    }
    refused --frames 0
    refused --frames -3
    refused --frames abc
    refused --frames 12x
    refused --frames 99999999999
    refused --frames
    refused --frames 5 --screenshot "$work/no-such-folder/shot.png"
    refused --frames 5 --screenshot "$work"
    refused --screenshot shot.png
    [ ! -e "$work/logs" ] || fail "a refused run wrote logs"
    ;;

  *) fail "unknown mode $mode" ;;
esac
echo "sample $mode: ok"
