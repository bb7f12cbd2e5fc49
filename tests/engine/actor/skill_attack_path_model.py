#!/usr/bin/env python3
"""Models a skill attack's flight: where the fly node is and how it is turned after the start and
after each update, for the path tests. Usage: skill_attack_path_model.py OUTPUT.txt

The attacker stands at the origin turned by YAW radians about Up, the target at TARGET; sockets
are the actors' own nodes, offsets 0, the target's attack scale 1. Each case is one line
"case KIND MODE MISS SEED YAW SPEED", then per step "step MS X Y Z QW QX QY QZ" (MS 0: after
the start). The generator is seeded first (its seeding call uses one value)."""

import math
import sys

TARGET = (8.0, 0.0, 6.0)
UP = (0.0, 1.0, 0.0)
X_AXIS = (1.0, 0.0, 0.0)
RAND_SCALE = 1.0 / 32767.0
TWO_PI = 6.28318531
STEP_MS = 100
STEPS = 9


class Random:
    def __init__(self, seed):
        self.state = seed
        self.next()

    def next(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF

    def unit(self):
        return self.next() * RAND_SCALE

    def range(self, low, high):
        return low + self.unit() * (high - low)


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def mul(a, s):
    return tuple(x * s for x in a)


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalised(v):
    length = math.sqrt(dot(v, v))
    return mul(v, 1.0 / length) if length > 1e-8 else v


def axis_angle(axis, angle):
    s = math.sin(angle * 0.5)
    return (math.cos(angle * 0.5), axis[0] * s, axis[1] * s, axis[2] * s)


def qmul(p, q):
    pw, pv = p[0], p[1:]
    qw, qv = q[0], q[1:]
    v = add(add(mul(qv, pw), mul(pv, qw)), cross(pv, qv))
    return (pw * qw - dot(pv, qv),) + v


def rotate(q, v):
    u = q[1:]
    t = mul(cross(u, v), 2.0)
    return add(add(v, mul(t, q[0])), cross(u, t))


def turn_from_up(direction):
    c = dot(direction, UP)
    angle = math.pi if c <= -1.0 else (0.0 if c >= 1.0 else math.acos(c))
    axis = cross(UP, direction)
    length = math.sqrt(dot(axis, axis))
    axis = mul(axis, 1.0 / length) if length > 1e-8 else X_AXIS
    return axis_angle(axis, angle)


def flight(kind, mode, miss, seed, yaw, speed):
    rng = Random(seed)
    attacker_turn = axis_angle(UP, yaw)
    socket = (0.0, 0.0, 0.0)
    end = TARGET
    time = math.sqrt(dot(sub(socket, end), sub(socket, end))) / speed
    length = speed * time
    a = end if mode in (1, 2, 3, 6, 9) else socket
    b_of = {0: end, 6: end, 8: end, 1: socket, 7: socket, 9: socket,
            2: sub(end, mul(UP, length)), 3: add(end, mul(UP, length)),
            4: sub(socket, mul(UP, length)), 5: add(socket, mul(UP, length))}
    b = b_of[mode]
    m = {}
    if kind == 1:
        m["v"] = 5.0
        m["a"] = -2.0 * m["v"] / time
    elif kind == 2:
        m["v"] = rng.range(4.0, 6.0)
        m["s"] = rng.range(0.2, 0.4)
        m["a"] = -2.0 * m["v"] / (m["s"] * time)
        m["w"] = rng.range(3.0, 4.5)
        if rng.unit() > 0.5:
            m["w"] = -m["w"]
    elif kind == 3:
        m["c"] = add(add(b, mul(sub(a, b), 1.0 / 3.0)), (0.1, length, 0.1))
    elif kind == 4:
        m["r"] = rng.range(0.2, 0.5)
        m["spin"] = rng.range(12.0, 20.0)
    elif kind == 5:
        side = normalised(cross(sub(b, a), UP))
        if rng.unit() > 0.5:
            side = mul(side, -1.0)
        m["side"] = side
        m["v"] = rng.range(3.0, 5.0)
        m["a"] = -2.0 * m["v"] / time
    if miss:
        h = sub(b, a)
        h = normalised((h[0], 0.0, h[2]))
        e = rng.unit()
        theta = rng.range(0.0, TWO_PI)
        across = (-h[2], 0.0, h[0])
        b = add(add(b, h), mul(add(mul(UP, math.cos(theta)), mul(across, math.sin(theta))), e))
    s = a
    state = {"previous": s, "turn": attacker_turn, "position": s}

    def step(t):
        tau = t * time
        base = attacker_turn
        turns = True
        if kind == 0:
            p = add(s, mul(sub(b, s), t))
        elif kind == 1:
            p = add(s, mul(sub(b, s), t))
            p = (p[0], p[1] + tau * (m["v"] + m["a"] * tau * 0.5), p[2])
        elif kind == 2:
            d = normalised(sub(b, s))
            side = normalised(cross(d, UP))
            if t < m["s"]:
                p = sub(add(s, mul(side, m["w"] * tau)), mul(d, tau * (m["v"] + m["a"] * tau * 0.5)))
            else:
                q = add(s, mul(side, m["w"] * time * m["s"]))
                p = add(q, mul(sub(b, q), (t - m["s"]) / (1.0 - m["s"])))
        elif kind == 3:
            p = add(m["c"], mul(sub(b, m["c"]), t))
            base = (1.0, 0.0, 0.0, 0.0)
        elif kind == 4:
            r = m["r"]
            radius = 10.0 * t * r if t < 0.1 else (10.0 * (1.0 - t) * r if t > 0.9 else r)
            on_line = add(s, mul(sub(b, s), t))
            u = normalised(sub(b, on_line))
            ref = UP if (u[0] != 0.0 or u[2] != 0.0) else X_AXIS
            p = add(on_line, mul(rotate(axis_angle(u, t * m["spin"] * time), ref), radius))
        elif kind == 5:
            p = add(add(s, mul(sub(b, s), t)), mul(m["side"], tau * (m["v"] + m["a"] * tau * 0.5)))
        else:
            p = add(s, mul(sub(b, s), t))
            turns = False
        state["position"] = p
        if turns and p != state["previous"]:
            direction = normalised(sub(p, state["previous"]))
            state["previous"] = p
            state["turn"] = qmul(turn_from_up(direction), base)

    out = []
    step(0.0)
    out.append((0, state["position"], state["turn"]))
    elapsed = 0.0
    for i in range(1, STEPS + 1):
        elapsed += STEP_MS * 0.001
        step(elapsed / time)
        out.append((i * STEP_MS, state["position"], state["turn"]))
    return out


# kind, path mode, miss, seed, yaw, speed
CASES = [(kind, 0, 0, 7 + kind, 0.6, 10.0) for kind in (0, 1, 2, 3, 4, 5, 9)] + [
    (0, mode, 0, 3, -1.1, 10.0) for mode in (1, 2, 3, 4, 5)] + [
    (0, 0, 1, 11, 0.3, 10.0), (2, 0, 1, 12, 0.3, 10.0), (5, 1, 0, 13, 2.0, 10.0), (2, 3, 0, 14, 0.0, 10.0)]


def main(argv):
    lines = []
    for case in CASES:
        lines.append("case %d %d %d %d %.9g %.9g" % case)
        for ms, p, q in flight(*case):
            lines.append("step %d %.9g %.9g %.9g %.9g %.9g %.9g %.9g" % ((ms,) + tuple(p) + tuple(q)))
    with open(argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
