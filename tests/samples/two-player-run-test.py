#!/usr/bin/env python3
"""Two players in one game: the test game server and real clients of the sample game, headless
counted runs in run folders of their own, all on 127.0.0.1.

  1. B joins and reports what its world holds; A joins, walks forward for 60 ticks, digs the
     block in front of it and, once the test says so, quits. B must hold A's entity at A's final
     position (within 0.1 block) over a tick or as the entity leaves, reached by way of drawn
     positions between (no jump to the end), find the dug block air, and drop A's entity within a
     second of A leaving.
  2. A third client logs in while A and B play: it is refused, says why and ends cleanly.
  3. A second A joins through a local relay that drops 10 % of the datagrams and holds some back
     behind the next one, walks the other way and digs: B still ends with its final position
     and the dug block.

The test waits on log lines and process ends (never fixed sleeps), ends every process it started
by its id, and prints the time from A's last move reaching the server to B's matching position.

usage: two-player-run-test.py PELORIN TEST_GAME_SERVER SOURCE_ROOT WORK_FOLDER
"""
import ctypes
import os
import random
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

TIMEOUT = 40.0  # seconds for any one awaited event; the whole test must end within 60
WALK_TICKS = 60
CLOSE = 0.1  # blocks
LEAVE_WITHIN = 1.0  # seconds
TICK_SECONDS = 0.05  # the sample's logic tick
LOSS = 0.10
HOLD_BACK = 0.10

PREFIX = "[Debug] pelsample: "
PLAYING = re.compile(re.escape(PREFIX) + r"playing entity (\d+)")
APPEARED = re.compile(re.escape(PREFIX) + r"player (\S+) appeared as entity (\d+)")
LEFT = re.compile(re.escape(PREFIX) + r"entity (\d+) left at (\S+) (\S+) (\S+)")
TICK = re.compile(re.escape(PREFIX) + r"tick \d+ entity (\d+) at (\S+) (\S+) (\S+)")
DRAWN = re.compile(re.escape(PREFIX) + r"frame \d+ entity (\d+) drawn at (\S+) (\S+) (\S+)")
WALKED = re.compile(re.escape(PREFIX) + r"walked to (\S+) (\S+) (\S+)")
DUG = re.compile(re.escape(PREFIX) + r"dug (-?\d+) (-?\d+) (-?\d+)")
BLOCK = re.compile(re.escape(PREFIX) + r"block (-?\d+) (-?\d+) (-?\d+) is (\d+)")


def die_with_the_test():
    """Run in each child before it starts: it gets SIGKILL when the test's process ends, however
    that ends (a harness's time-out included)."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Lines:
    """Lines of a growing text, each with the time it was first seen; read by polling."""

    def __init__(self):
        self.lines = []
        self.lock = threading.Lock()

    def add(self, line):
        with self.lock:
            self.lines.append((time.monotonic(), line))

    def snapshot(self):
        with self.lock:
            return list(self.lines)

    def wait(self, pattern, what, after=0, timeout=TIMEOUT, alive=None):
        """The first (time, match) at or past index after; fails when the time is up or the
        process given as alive has ended without it."""
        until = time.monotonic() + timeout
        while True:
            self.poll()
            for index, (seen, line) in enumerate(self.snapshot()):
                if index < after:
                    continue
                found = pattern.search(line)
                if found:
                    return seen, found, index
            if alive is not None and alive.poll() is not None:
                self.poll()
                check(any(pattern.search(line) for _, line in self.snapshot()[after:]),
                      f"{what}: the process ended (exit {alive.returncode}) without it")
            check(time.monotonic() < until, f"{what}: not within {timeout} s")
            time.sleep(0.01)

    def poll(self):
        pass


class EngineLog(Lines):
    """The engine log of a run folder, read as it grows."""

    def __init__(self, folder):
        super().__init__()
        self.folder = os.path.join(folder, "logs", "client")
        self.offset = 0
        self.rest = ""
        self.path = None

    def poll(self):
        if self.path is None:
            names = sorted(n for n in os.listdir(self.folder) if n.startswith("ZephLog_")) \
                if os.path.isdir(self.folder) else []
            if not names:
                return
            self.path = os.path.join(self.folder, names[-1])
        with open(self.path, "r", errors="replace") as log:
            log.seek(self.offset)
            text = log.read()
            self.offset = log.tell()
        text = self.rest + text
        *whole, self.rest = text.split("\n")
        for line in whole:
            self.add(line)


class Relay(threading.Thread):
    """A UDP relay between one client and the server that loses and reorders datagrams."""

    def __init__(self, server_port, seed):
        super().__init__(daemon=True)
        self.server = ("127.0.0.1", server_port)
        self.outer = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.outer.bind(("127.0.0.1", 0))
        self.inner = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.inner.bind(("127.0.0.1", 0))
        self.port = self.outer.getsockname()[1]
        self.client = None
        self.random = random.Random(seed)
        self.held = {}
        self.dropped = self.reordered = self.passed = 0
        self.running = True

    def forward(self, sock, data, target, direction):
        if self.random.random() < LOSS:
            self.dropped += 1
            return
        if direction not in self.held and self.random.random() < HOLD_BACK:
            self.held[direction] = (sock, data, target)
            return
        sock.sendto(data, target)
        self.passed += 1
        if direction in self.held:
            held_sock, held_data, held_target = self.held.pop(direction)
            held_sock.sendto(held_data, held_target)
            self.reordered += 1

    def run(self):
        while self.running:
            ready, _, _ = select.select([self.outer, self.inner], [], [], 0.05)
            for sock in ready:
                data, source = sock.recvfrom(65536)
                if sock is self.outer:
                    self.client = source
                    self.forward(self.inner, data, self.server, "up")
                elif self.client is not None:
                    self.forward(self.outer, data, self.client, "down")

    def stop(self):
        self.running = False
        self.join(2)
        self.outer.close()
        self.inner.close()


class Test:
    def __init__(self, pelorin, server, source_root, work):
        self.pelorin, self.server_program, self.source_root, self.work = pelorin, server, source_root, work
        self.processes = []
        # The server's lines that the last walk has looked at.
        self.server_seen = 0

    def start(self, arguments, cwd, output, environment=None):
        with open(output, "w") as out:
            process = subprocess.Popen(arguments, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                                       env=environment, preexec_fn=die_with_the_test)
        self.processes.append(process)
        return process

    def end_all(self):
        for process in self.processes:
            if process.poll() is None:
                os.kill(process.pid, signal.SIGKILL)
                process.wait()

    def run_folder(self, name, base, port, player, user_id, options):
        folder = os.path.join(self.work, name)
        shutil.copytree(base, folder)
        with open(os.path.join(folder, "gameconfig.json"), "w") as config:
            config.write('{ "multiPlayer": true, "serverIp": "127.0.0.1", "port": %d, "gtype": "pelsample", '
                         '"dataDir": "./game", "dataZipDir": "./gameTmp", "lang": "en_US", '
                         '"wndWidth": 320, "wndHeight": 240 }\n' % port)
        with open(os.path.join(folder, "testacc.json"), "w") as accounts:
            accounts.write('[{ "enable": true, "userId": %d, "name": "%s", "token": "token-%s" }]\n'
                           % (user_id, player, player))
        with open(os.path.join(folder, "lua", "client", "counted_walk_options.lua"), "w") as script:
            script.write("return {%s}\n" % options)
        return folder

    def client(self, folder, frames):
        environment = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            environment.pop(name, None)
        environment.update(SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
        environment.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        process = self.start([self.pelorin, "--frames", str(frames)], folder, os.path.join(folder, "run.out"),
                             environment)
        return process, EngineLog(folder)

    def wait_end(self, process, what):
        try:
            process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure(f"{what} did not end within {TIMEOUT} s")

    def walk(self, server_out, a, a_log, b_log, b_process, a_entity, b_from):
        """A's walk as B sees it; the drawn positions' largest step and B's lag are returned."""
        _, walked, _ = a_log.wait(WALKED, "A's walk", alive=a)
        final = tuple(float(v) for v in walked.groups())
        _, dug, _ = a_log.wait(DUG, "A's dig", alive=a)
        cell = tuple(int(v) for v in dug.groups())
        check(abs(final[0]) + abs(final[2]) > 5.0, f"A hardly walked: {final}")
        seen, _, _ = b_log.wait(position_of(a_entity, final), "B holding A's final position", after=b_from,
                                alive=b_process)
        # The dig travels as the game's script packet (id 2).
        server_out.wait(re.compile(r"^packet 2 from"), "A's dig at the server", after=self.server_seen,
                        alive=a)
        self.server_seen = len(server_out.snapshot())
        b_log.wait(air_at(cell), f"the dug block {cell} air in B's world", after=b_from, alive=b_process)
        drawn = [tuple(float(found.group(i)) for i in (2, 3, 4)) for _, line in b_log.snapshot()[b_from:]
                 for found in [DRAWN.search(line)] if found and found.group(1) == a_entity]
        check(len(drawn) > 0, "B drew none of A's entity")
        steps = [max(abs(p[i] - q[i]) for i in range(3)) for p, q in zip(drawn, drawn[1:])]
        distinct = len(set(drawn))
        return final, cell, seen, max(steps or [0.0]), distinct

    def main(self):
        base = os.path.join(self.work, "base")
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        subprocess.run([os.path.join(self.source_root, "scripts", "assemble-sample-run.sh"), base], check=True,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(self.work, "game.txt"), "w") as scenario:
            scenario.write("game 2 1 0 64 0\n")

        server_out = Lines()
        server = subprocess.Popen([self.server_program, "--scenario", os.path.join(self.work, "game.txt"),
                                   "--max-seconds", "120"], stdout=subprocess.PIPE, text=True,
                                  preexec_fn=die_with_the_test)
        self.processes.append(server)
        # Kept in the work folder with the wall-clock time of each line, beside the clients' logs.
        server_log = open(os.path.join(self.work, "server.out"), "w", buffering=1)

        def read_server():
            for line in server.stdout:
                now = time.time()
                server_log.write(time.strftime("%H:%M:%S", time.localtime(now)) + ".%03d " % (now % 1 * 1000) + line)
                server_out.add(line.rstrip("\n"))

        reader = threading.Thread(target=read_server, daemon=True)
        reader.start()
        _, found, _ = server_out.wait(re.compile(r"^port (\d+)$"), "the server's port", alive=server)
        port = int(found.group(1))

        # 1. B, then A.
        b_dir = self.run_folder("b", base, port, "bob", 20002, 'report = true, quitFile = "quit"')
        b, b_log = self.client(b_dir, 1000000)
        b_log.wait(PLAYING, "B in the game", alive=b)
        a_dir = self.run_folder("a", base, port, "alice", 20001,
                                f'walkTicks = {WALK_TICKS}, waitForOther = true, dig = true, quitFile = "quit"')
        a, a_log = self.client(a_dir, 1000000)
        _, appeared, b_from = b_log.wait(APPEARED, "A's entity in B's world", alive=b)
        check(appeared.group(1) == "alice", f"the player who appeared is {appeared.group(1)}")
        a_entity = appeared.group(2)
        # The third client starts now, so that its start overlaps A's walk.
        c_dir = self.run_folder("c", base, port, "carol", 20003, "")
        c, c_log = self.client(c_dir, 1000000)
        final, cell, seen, largest_step, distinct = self.walk(server_out, a, a_log, b_log, b, a_entity, b_from)
        moves = [t for t, line in server_out.snapshot() if re.match(r"^packet 5 from", line)]
        print(f"A walked to {final} and dug {cell}; B drew {distinct} positions of A's entity on the way, "
              f"the largest step between frames {largest_step:.3f} blocks")
        if moves:
            lag = seen - moves[-1]
            print(f"from A's last move at the server to B's matching position: {lag * 1000:.0f} ms "
                  f"({lag / TICK_SECONDS:.1f} ticks)")
        check(distinct >= WALK_TICKS // 2, f"B drew A's entity at only {distinct} positions: it jumped")
        check(largest_step <= 0.25, f"A's entity jumped {largest_step:.3f} blocks between two of B's frames")

        # 2. The third login, while both play (A stays until the test lets it go).
        server_out.wait(re.compile(r"^login of \d+ refused: the game is full$"), "the third login refused",
                        alive=server)
        c_log.wait(re.compile(re.escape(PREFIX) + "the game ends: the game server refused the login"),
                   "the third client's reason", alive=c)
        self.wait_end(c, "the third client")
        c_log.wait(re.compile("========== destroying game =========="), "the third client's shut-down")
        check(c.returncode == 0, f"the third client ended with {c.returncode}")

        # A quits.
        open(os.path.join(a_dir, "quit"), "w").close()
        server_out.wait(re.compile(r"^entity %s left: logged out$" % a_entity), "A's logout at the server",
                        alive=server)
        left_at = time.monotonic()
        gone_at, _, _ = b_log.wait(re.compile(re.escape(PREFIX) + "entity %s left" % a_entity),
                                   "A's entity dropped by B", after=b_from, alive=b)
        check(gone_at - left_at <= LEAVE_WITHIN,
              f"B dropped A's entity {gone_at - left_at:.2f} s after A left")
        self.wait_end(a, "A")
        check(a.returncode == 0, f"A ended with {a.returncode}")

        # 3. A again, through the lossy relay, walking the other way.
        relay = Relay(port, seed=318)
        relay.start()
        try:
            a2_dir = self.run_folder("a2", base, relay.port, "alice", 20001,
                                     f'walkTicks = {WALK_TICKS}, waitForOther = true, dig = true, faceYaw = 90, '
                                     'quitTicks = 20')
            a2, a2_log = self.client(a2_dir, 1000000)
            _, appeared, b_from = b_log.wait(APPEARED, "the second A's entity in B's world", after=b_from + 1,
                                             alive=b)
            final2, cell2, _, _, _ = self.walk(server_out, a2, a2_log, b_log, b, appeared.group(2), b_from)
            check(cell2 != cell, "both walks dug the same block")
            self.wait_end(a2, "the second A")
            print(f"through the relay: {relay.passed} datagrams passed, {relay.dropped} dropped, "
                  f"{relay.reordered} held back behind the next; A walked to {final2} and dug {cell2}")
            check(relay.dropped > 0 and relay.reordered > 0, "the relay neither dropped nor reordered")
        finally:
            relay.stop()

        open(os.path.join(b_dir, "quit"), "w").close()
        self.wait_end(b, "B")
        check(b.returncode == 0, f"B ended with {b.returncode}")
        os.kill(server.pid, signal.SIGTERM)
        self.wait_end(server, "the server")
        check(server.returncode == 0, f"the server ended with {server.returncode}")
        for name, log in (("a", a_log), ("b", b_log), ("c", c_log), ("a2", a2_log)):
            log.poll()
            problems = [line for _, line in log.snapshot() if "SCRIPT_EXCEPTION" in line]
            check(not problems, f"script errors in {name}'s log: {problems[:3]}")


def position_of(entity, final):
    """Matches B's tick line that holds the entity within CLOSE of the position, or B's line of the
    entity leaving there: a player who quits right after its last move may leave within B's tick."""
    class Near:
        def search(self, line):
            found = TICK.search(line) or LEFT.search(line)
            if found and found.group(1) == entity and \
                    max(abs(float(found.group(i + 2)) - final[i]) for i in range(3)) <= CLOSE:
                return found
            return None
    return Near()


def air_at(cell):
    return re.compile(re.escape(PREFIX) + r"block %d %d %d is 0\b" % cell)


def main():
    if len(sys.argv) != 5:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    test = Test(*sys.argv[1:])
    started = time.monotonic()
    try:
        test.main()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        test.end_all()
    print(f"the whole run took {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
