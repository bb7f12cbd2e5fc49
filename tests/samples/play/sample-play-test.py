#!/usr/bin/env python3
"""The sample game played as a person plays it: the real client in a real X11 window under Xvfb,
driven by synthetic key and mouse input (xdotool, through the XTEST extension). The verdicts read
the positions, view angles and block ids that the sample's play script writes to the engine log,
never pixel goldens, and every wait polls that log: on a loaded machine the steps take longer but
judge the same.

usage: sample-play-test.py PELORIN SOURCE_ROOT BUILD_FOLDER WORK_FOLDER
"""
import glob
import math
import os
import re
import shutil
import subprocess
import sys
import time

PELORIN, SOURCE_ROOT, BUILD, WORK = sys.argv[1:5]
RUN = os.path.join(WORK, "run")
WINDOW_NAME = "Quadron GO"
# Every wait gives up after this many seconds of wall time.
PATIENCE = 20.0
# The sweep of the engine's movement keeps this skin between the player and what it touches.
SKIN = 0.02

LINE = re.compile(r"pelsample play: tick (\d+) (.*)$")
POSITION = re.compile(r"pos (\S+) (\S+) (\S+) yaw (\S+) pitch (\S+) ground (\w+)")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Log:
    """The play script's lines of the engine log, read again on every poll."""

    def __init__(self, folder):
        self.folder = folder

    def events(self):
        found = []
        for path in sorted(glob.glob(os.path.join(self.folder, "logs", "client", "ZephLog_*.txt"))):
            with open(path, errors="replace") as log:
                for line in log:
                    match = LINE.search(line.rstrip("\n"))
                    if match:
                        found.append((int(match.group(1)), match.group(2)))
        return found

    def wait(self, predicate, what, after=0):
        """The first event from index `after` on that the predicate accepts, as (index, tick, text)."""
        deadline = time.monotonic() + PATIENCE
        while True:
            events = self.events()
            for index in range(after, len(events)):
                tick, text = events[index]
                if predicate(text):
                    return index, tick, text
            if time.monotonic() > deadline:
                tail = "\n".join(f"  tick {t} {x}" for t, x in events[-8:])
                raise Failure(f"no {what} in the log within {PATIENCE} s; its last lines:\n{tail}")
            time.sleep(0.05)

    def positions(self, after=0):
        """(index, tick, state) of every position report from index `after` on."""
        result = []
        for index, (tick, text) in enumerate(self.events()):
            match = POSITION.match(text)
            if index >= after and match:
                x, y, z, yaw, pitch = (float(match.group(i)) for i in range(1, 6))
                result.append((index, tick, {"x": x, "y": y, "z": z, "yaw": yaw, "pitch": pitch,
                                             "ground": match.group(6) == "true"}))
        return result

    def latest(self):
        reports = self.positions()
        check(reports, "no position report yet")
        return reports[-1][2]

    def count(self):
        return len(self.events())


class Game:
    def __init__(self):
        self.display = None
        self.server = None
        self.client = None
        self.window = None
        self.log = Log(RUN)

    def xdotool(self, *arguments):
        env = dict(os.environ, DISPLAY=self.display)
        return subprocess.run(["xdotool", *arguments], env=env, check=True, capture_output=True, text=True).stdout

    def start(self):
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        subprocess.run([os.path.join(SOURCE_ROOT, "scripts", "assemble-sample-run.sh"), RUN, BUILD], check=True)
        # The server writes the number of the display it found free.
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                       pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as number:
            self.display = ":" + number.readline().strip()
        env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
        env.update(DISPLAY=self.display, ALSOFT_DRIVERS="null")
        with open(os.path.join(RUN, "run.out"), "w") as out:
            self.client = subprocess.Popen([PELORIN], cwd=RUN, env=env, stdout=out, stderr=subprocess.STDOUT)
        self.log.wait(lambda text: text.startswith("controls ready"), "start of the controls")
        self.log.wait(lambda text: text.startswith("pos "), "first position report")
        self.window = self.xdotool("search", "--sync", "--name", WINDOW_NAME).split()[0]
        self.xdotool("windowfocus", "--sync", self.window)
        self.xdotool("mousemove", "--window", self.window, "640", "360")

    def stop(self):
        for process in (self.client, self.server):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    # What the script said after the input: the index of the line, its tick and its text.
    def said(self, prefix, after):
        return self.log.wait(lambda text: text.startswith(prefix), f'"{prefix}"', after)

    def tick_now(self):
        """A tick that has certainly passed: the script names it when the stone is chosen again."""
        mark = self.log.count()
        self.xdotool("key", "1")
        return self.said("selected stone", mark)[1]

    def wait_ticks(self, ticks):
        start = self.tick_now()
        deadline = time.monotonic() + PATIENCE
        while self.tick_now() < start + ticks:
            check(time.monotonic() < deadline, f"the world did not tick {ticks} times")

    def hold(self, key, until, what):
        """Holds the key until the latest position satisfies `until`; the move lines' ticks."""
        mark = self.log.count()
        self.xdotool("keydown", key)
        try:
            pressed = self.said("move ", mark)
            deadline = time.monotonic() + PATIENCE
            while not until(self.log.latest()):
                check(time.monotonic() < deadline, f"holding {key}: {what} never happened ({self.log.latest()})")
                time.sleep(0.02)
        finally:
            self.xdotool("keyup", key)
        released = self.said("move 0 0", pressed[0] + 1)
        return pressed, released

    def settled(self):
        """The position once it has not changed for a few ticks."""
        while True:
            before = self.log.positions()
            self.wait_ticks(4)
            after = self.log.positions()
            if len(after) == len(before):
                return after[-1][2]

    def turn_to(self, yaw=None, pitch=None):
        """Moves the taken mouse until the view has the yaw and pitch asked for (within 1.5 degrees)."""
        deadline = time.monotonic() + PATIENCE
        gain = None
        while True:
            state = self.log.latest()
            errors = []
            if yaw is not None:
                errors.append(("yaw", (yaw - state["yaw"] + 180.0) % 360.0 - 180.0))
            if pitch is not None:
                errors.append(("pitch", pitch - state["pitch"]))
            if all(abs(error) < 1.5 for _, error in errors):
                return state
            check(time.monotonic() < deadline, f"the mouse did not turn the view to yaw {yaw} pitch {pitch}: {state}")
            name, error = max(errors, key=lambda e: abs(e[1]))
            # Degrees a pixel of mouse movement turns, learnt from a first small step.
            if gain is None or gain.get(name) is None:
                step = 20
            else:
                step = int(max(-200, min(200, error / gain[name])))
                step = step or (1 if error > 0 else -1)
            dx, dy = (step, 0) if name == "yaw" else (0, step)
            mark = len(self.log.positions())
            self.xdotool("mousemove_relative", "--", str(dx), str(dy))
            turned = self.wait_turn(state, name, mark)
            if turned is not None and step != 0:
                moved = turned[name] - state[name]
                if name == "yaw":
                    moved = (moved + 180.0) % 360.0 - 180.0
                if abs(moved) > 0.01:
                    gain = dict(gain or {}, **{name: moved / step})

    def wait_turn(self, before, name, mark):
        deadline = time.monotonic() + 5.0
        while time.monotonic() < deadline:
            reports = self.log.positions()
            if len(reports) > mark and reports[-1][2][name] != before[name]:
                time.sleep(0.1)
                return self.log.latest()
            time.sleep(0.02)
        return None

    def click(self, button):
        self.xdotool("click", str(button))

def forward_of(yaw):
    """The ground direction (x, z) the view looks along at the yaw, in degrees."""
    return -math.sin(math.radians(yaw)), math.cos(math.radians(yaw))


def walk_forward_one_second(game):
    # From rest: on a loaded machine the player may still be landing from its spawn when the
    # controls are ready, and the landing would read as a walk that does not stop.
    start = game.settled()
    speed = float(game.said("controls ready", 0)[2].split()[-1])
    mark = game.log.count()
    game.xdotool("keydown", "w")
    pressed = game.said("move 1 0", mark)
    time.sleep(1.0)
    game.xdotool("keyup", "w")
    released = game.said("move 0 0", pressed[0] + 1)
    game.wait_ticks(3)
    after = game.log.positions(released[0])
    stopped = game.log.latest()
    # Releasing stops the player within a tick: nothing moves from the tick after the release on.
    moving = [(t, s) for _, t, s in after if t > released[1] + 1]
    check(not moving, f"still moving after the release at tick {released[1]}: {moving}")
    fx, fz = forward_of(start["yaw"])
    dx, dz = stopped["x"] - start["x"], stopped["z"] - start["z"]
    along = dx * fx + dz * fz
    across = -dx * fz + dz * fx
    ticks = released[1] - pressed[1] + 1
    check(along > 1.0, f"one second of W moved the player {along:.3f} blocks forward")
    check(along <= speed * ticks + 1e-3, f"{along:.3f} blocks in {ticks} ticks is faster than the walk's {speed}")
    check(abs(across) < 1e-3, f"walking forward moved the player {across:.3f} blocks sideways")
    check(abs(stopped["y"] - start["y"]) < 1e-3, "walking on the plain changed the height")


def strafe(game):
    start = game.settled()
    fx, fz = forward_of(start["yaw"])
    sideways = {}
    for key in ("a", "d"):
        before = game.log.latest()
        game.hold(key, lambda s: math.hypot(s["x"] - before["x"], s["z"] - before["z"]) > 1.0, "a step of a block")
        after = game.settled()
        dx, dz = after["x"] - before["x"], after["z"] - before["z"]
        along = dx * fx + dz * fz
        sideways[key] = -dx * fz + dz * fx
        check(abs(along) < 1e-3, f"{key} moved the player {along:.3f} blocks along the view")
        check(abs(sideways[key]) > 1.0, f"{key} moved the player only {sideways[key]:.3f} blocks sideways")
    check(sideways["a"] * sideways["d"] < 0, f"A and D moved the same way: {sideways}")


def jump(game):
    start = game.settled()
    check(start["ground"], "the player does not stand on the ground before the jump")
    mark = game.log.count()
    game.xdotool("key", "space")
    check(game.said("jump ", mark)[2] == "jump true", "the jump was refused")
    game.log.wait(lambda text: (m := POSITION.match(text)) is not None and float(m.group(2)) > start["y"] + 0.5,
                  "the player high in the air", mark)
    landed = game.log.wait(lambda text: (m := POSITION.match(text)) is not None and m.group(6) == "true", "landing",
                           game.log.count() - 1)
    rest = game.settled()
    check(rest["ground"], "the player did not come down on the ground")
    check(abs(rest["y"] - start["y"]) <= SKIN + 1e-3, f"jumped from {start['y']} and landed at {rest['y']}")


# The stone wall of the sample stands at x = -8 (the block from -8 to -7), from z = -6 to 6, three
# blocks high on the grass (whose top is y = 64).
WALL_X = -8
# The sample player's collider: 0.6 wide, 1.8 high; its eye stands 1.62 above its feet.
HALF_WIDTH = 0.3
EYE = 1.62


def walk_into_the_wall(game):
    start = game.settled()
    # A slow machine delivers the earlier second of W late, and the walk ends farther: back up to
    # stand in front of the wall whatever it was.
    if start["z"] > 3.0:
        game.hold("s", lambda s: s["z"] < 2.0, "walking back in front of the wall")
        start = game.settled()
    check(-5.0 < start["z"] < 5.0, f"the player at z {start['z']} would miss the wall")
    # Facing +z the player's right is -x, where the wall is.
    check(abs(start["yaw"]) < 1.0, f"yaw {start['yaw']}, not the start's")
    game.hold("d", lambda s: s["x"] < WALL_X + 1.8, "walking up to the wall")
    # Kept pressing against the wall: the player stays outside it.
    mark = game.log.count()
    game.xdotool("keydown", "d")
    try:
        game.said("move 0 -1", mark)
        game.wait_ticks(6)
        pressed = game.log.latest()
    finally:
        game.xdotool("keyup", "d")
    rest = game.settled()
    check(rest["x"] == pressed["x"], "the player moved on after the wall stopped it")
    check(rest["x"] > WALL_X + 1.0, f"the player at x {rest['x']} stands inside the wall")
    check(rest["x"] < WALL_X + 1.0 + HALF_WIDTH + 2 * SKIN, f"the player stopped at x {rest['x']}, short of the wall")
    return rest


def dug_or_placed(game, prefix, mark):
    index, tick, text = game.said(prefix, mark)
    check(not text.startswith(prefix + ":"), text)
    words = text.split()
    return tuple(int(v) for v in words[1:4]), int(words[-1])


def aim(game, point):
    """Turns the view from the player's eye onto the point."""
    state = game.log.latest()
    dx, dy, dz = point[0] - state["x"], point[1] - (state["y"] + EYE), point[2] - state["z"]
    yaw = math.degrees(math.atan2(-dx, dz))
    # The script's pitch grows as the view looks down.
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return game.turn_to(yaw=yaw, pitch=pitch)


def back_off_the_wall(game, what):
    """Facing the wall (yaw 90), backs away to a step from it. A loaded machine logs the position
    late, so the key is let go late and the walk overshoots out of reach: walk forward again."""
    game.hold("s", lambda s: s["x"] > WALL_X + 2.8, what)
    rest = game.settled()
    for _ in range(3):
        if rest["x"] < WALL_X + 4.0:
            break
        game.hold("w", lambda s: s["x"] < WALL_X + 3.4, what + ", forward again after overshooting")
        rest = game.settled()
        if rest["x"] <= WALL_X + 2.8:
            game.hold("s", lambda s: s["x"] > WALL_X + 2.8, what)
            rest = game.settled()
    check(WALL_X + 2.8 < rest["x"] < WALL_X + 4.0, f"the player at x {rest['x']} is not a step from the wall")
    return rest


def dig_through_and_place_back(game):
    mark = game.log.count()
    # A click into the window takes the mouse; from then on it turns the view.
    game.click(1)
    game.said("mouse taken", mark)
    # Facing the wall (west, yaw 90), a step back from it.
    game.turn_to(yaw=90.0, pitch=0.0)
    start = back_off_the_wall(game, "a step back from the wall")
    # The wall's blocks in the player's way: the columns its collider overlaps, feet and head.
    columns = sorted({math.floor(start["z"] - HALF_WIDTH), math.floor(start["z"] + HALF_WIDTH)})
    face = WALL_X + 1.0 - 0.05
    for z in columns:
        for y in (65, 64):
            aim(game, (face, y + 0.5, z + 0.5))
            mark = game.log.count()
            game.click(1)
            dug, block = dug_or_placed(game, "dug", mark)
            check(dug == (WALL_X, y, z) and block == 0, f"aimed at the wall's block {WALL_X} {y} {z}, dug {dug} reading {block}")
    # Through the gap and back.
    game.turn_to(yaw=90.0, pitch=0.0)
    game.hold("w", lambda s: s["x"] < WALL_X - HALF_WIDTH - 0.1, "walking through the dug wall")
    beyond = game.settled()
    check(beyond["x"] < WALL_X, f"the player at x {beyond['x']} did not pass the wall")
    back_off_the_wall(game, "walking back through the gap")
    # The stone chosen, a right click on the gap's floor puts the wall's block back.
    mark = game.log.count()
    game.xdotool("key", "1")
    game.said("selected stone 1", mark)
    z = columns[0]
    aim(game, (WALL_X + 0.5, 64.0 - 0.05, z + 0.5))
    mark = game.log.count()
    game.click(3)
    placed, block = dug_or_placed(game, "placed", mark)
    check(placed == (WALL_X, 64, z) and block == 1, f"the placed block {placed} reads {block}, not the stone at {WALL_X} 64 {z}")


def f5_switches_the_view(game):
    # A new main player is seen from behind; F5 goes to first person and back to the figure.
    for view in ("0", "1"):
        mark = game.log.count()
        game.xdotool("key", "F5")
        text = game.said("view " + view, mark)[2]
        if view == "1":
            check(text == "view 1 figure true", f"F5 gave {text}: the player's figure is not there to be seen")


def main():
    game = Game()
    steps = [walk_forward_one_second, strafe, jump, walk_into_the_wall, dig_through_and_place_back,
             f5_switches_the_view]
    try:
        game.start()
        for step in steps:
            step(game)
            print(f"{step.__name__}: ok", flush=True)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        game.stop()
    print("sample play: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
