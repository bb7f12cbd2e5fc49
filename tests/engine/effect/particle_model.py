#!/usr/bin/env python3
"""Models the particle layers' emission and motion, with the engine's 15-bit generator, for the
particle motion tests. Usage: particle_model.py OUTPUT.txt

The output is a script of lines the test plays in order:
  case NAME TYPE SEED UI FACE      a new layer of that type code; FACE is the cube face counter
                                   modulo 3 the case assumes (-1: not a cube with surface)
  set NAME VALUE...                a property of the layer
  spline X Y Z ...                 the controller set's spline points
  node PX PY PZ QW QX QY QZ SX SY SZ   the effect node's world placement from now on
  frame DELTA                      one effect update
  count N                          live particles
  p INDEX values                   the INDEX-th live particle: position, direction, move
                                   direction, life, age, speed, colour, scale, self-rotation
"""

import math
import struct
import sys


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


RAND_SCALE = f32(1.0 / 32767.0)
DEGREE = f32(0.01745329)


class Random:
    def __init__(self, seed):
        self.state = seed
        self.next()  # seeding through UnitRandom(seed) uses one value

    def next(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF

    def range(self, low, high):
        r = f32(self.next() * RAND_SCALE)
        return f32(f32(low) + f32(r * f32(f32(high) - f32(low))))


def qmul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by + ay * bw + az * bx - ax * bz, aw * bz + az * bw + ax * by - ay * bx)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def mul(a, s):
    return tuple(x * s for x in a)


def rotate(q, v):
    axis = q[1:]
    t = mul(cross(axis, v), 2.0)
    return add(add(v, mul(t, q[0])), cross(axis, t))


def normalise(v):
    length = math.sqrt(sum(x * x for x in v))
    return mul(v, 1.0 / length) if length > 1e-8 else v


IDENTITY = (1.0, 0.0, 0.0, 0.0)


class Spline:
    def __init__(self, points):
        self.points = points
        n = len(points)
        self.tangents = []
        if n >= 2:
            closed = points[-1] == points[0]
            for i in range(n):
                if i == 0:
                    t = mul(sub(points[1], points[n - 2] if closed else points[0]), 0.5)
                elif i == n - 1:
                    t = self.tangents[0] if closed else mul(sub(points[i], points[i - 1]), 0.5)
                else:
                    t = mul(sub(points[i + 1], points[i - 1]), 0.5)
                self.tangents.append(t)

    def interpolate(self, t):
        t = min(max(t, 0.0), 1.0)
        s = f32((len(self.points) - 1) * t)
        i = int(s)
        u = s - i
        if i + 1 == len(self.points):
            return self.points[i]
        u2, u3 = u * u, u * u * u
        h = (2 * u3 - 3 * u2 + 1, -2 * u3 + 3 * u2, u3 - 2 * u2 + u, u3 - u2)
        terms = (self.points[i], self.points[i + 1], self.tangents[i], self.tangents[i + 1])
        return tuple(sum(w * p[k] for w, p in zip(h, terms)) for k in range(3))


class Layer:
    """One emitter with a single endless key frame at the origin, unturned, of scale 1."""

    def __init__(self, kind, props, seed, ui, face, spline=None):
        self.kind, self.ui, self.face = kind, ui, face
        self.rng = Random(seed)
        self.spline = Spline(spline) if spline else None
        p = dict(quota=-1, width=1.0, height=1.0, prependicular=False, trans3d=False, notransscale=False,
                 rate=10, angle=0.0, speed=0.0, maxspeed=0.0, addspeed=0.0, leave=1000, maxleave=1000,
                 mincolor=(1, 1, 1, 1), maxcolor=(1, 1, 1, 1), minscale=1.0, maxscale=1.0, minrot=0.0,
                 maxrot=0.0, follow=True, surface=False, area=(1.0, 1.0, 1.0))
        p.update(props)
        self.p = p
        rate = max(p["rate"], 1)
        self.interval = 1000 // rate
        n = 1 + int(math.trunc(f32(f32(p["maxleave"] * f32(0.001)) * rate)))
        if 0 < p["quota"] < n:
            n = p["quota"] + 1
        self.free = [dict(delay=2) for _ in range(n)]
        self.active = []
        self.accum, self.quota, self.first = self.interval, p["quota"], True
        self.node = ((0.0, 0.0, 0.0), IDENTITY, (1.0, 1.0, 1.0))
        self.started = False

    def draw(self, low, high):
        return low if low == high else self.rng.range(low, high)

    def init(self, r):
        p, rng = self.p, self.rng
        d = (0.0, 0.0, 1.0)
        if p["angle"] != 0:
            a = rng.range(-p["angle"], p["angle"]) * DEGREE
            b = rng.range(-p["angle"], p["angle"]) * DEGREE
            d = normalise((math.sin(b), -math.sin(a), math.cos(a) + math.cos(b)))
        node_q = self.node[1]
        if p["follow"]:
            r["dir"] = (0.0, 1.0, 0.0) if p["trans3d"] else (0.0, 0.0, 1.0)
            r["q"] = IDENTITY
            r["move"] = d
        else:
            r["dir"] = (0.0, 0.0, 1.0)
            r["q"] = IDENTITY
            r["move"] = rotate(node_q, d)
        r["sdir"], r["sq"] = r["dir"], r["q"]
        r["age"] = 0
        r["life"] = p["leave"] if p["leave"] == p["maxleave"] else int(math.trunc(rng.range(p["leave"], p["maxleave"])))
        r["speed"] = self.draw(p["speed"], p["maxspeed"])
        if tuple(p["mincolor"]) == tuple(p["maxcolor"]):
            r["scolour"] = tuple(p["mincolor"])
        else:
            r["scolour"] = tuple(rng.range(lo, hi) for lo, hi in zip(p["mincolor"], p["maxcolor"]))
        r["sscale"] = self.draw(p["minscale"], p["maxscale"])
        r["srot"] = self.draw(p["minrot"], p["maxrot"])
        self.place(r)

    def place(self, r):
        p, rng, (ax, ay, az) = self.p, self.rng, self.p["area"]
        kind = self.kind
        pos = (0.0, 0.0, 0.0)
        if kind == 6:
            if p["prependicular"] and not p["follow"]:
                r["dir"] = r["sdir"] = rotate(self.node[1], (0.0, 0.0, 1.0))
        elif kind == 7:
            x, y, z = rng.range(-ax, ax), rng.range(-ay, ay), rng.range(-az, az)
            if p["surface"]:
                turn = self.face % 3
                self.face += 1
                if turn == 0:
                    x = ax if x > 0 else -ax
                elif turn == 1:
                    y = ay if y > 0 else -ay
                else:
                    z = az if z > 0 else -az
            pos = (x, y, z)
            if p["prependicular"] and p["surface"]:
                r["dir"] = r["sdir"] = normalise(pos)
        elif kind == 8:
            theta = rng.range(0.0, 6.2831855)
            phi = rng.range(-1.5707964, 1.5707964)
            radius = 1.0 if p["surface"] else rng.range(0.0, 1.0)
            pos = (radius * ax * math.cos(phi) * math.cos(theta), radius * ay * math.sin(phi),
                   radius * az * math.cos(phi) * math.sin(theta))
            if p["prependicular"] and p["surface"]:
                r["dir"] = r["sdir"] = normalise(pos)
        elif kind == 9:
            theta = rng.range(0.0, 6.2831855)
            h = rng.range(-ay, ay)
            radius = 1.0 if p["surface"] else rng.range(0.0, 1.0)
            pos = (radius * ax * math.cos(theta), h, radius * az * math.sin(theta))
            if p["prependicular"] and p["surface"]:
                n = normalise(pos)
                r["dir"] = r["sdir"] = (-n[2], 0.0, n[0])
        elif kind == 10:
            if self.spline is not None:
                pos = self.spline.interpolate(rng.range(0.0, 1.0))
            if p["prependicular"]:
                r["dir"] = r["sdir"] = r["move"]
        r["pos"] = r["spos"] = pos

    def emit(self):
        while (self.accum > self.interval and self.quota != 0) or self.first:
            self.first = False
            self.accum -= self.interval
            if not self.free:
                return
            r = self.free[0]
            self.init(r)
            r["age"] += self.accum
            if r["age"] > r["life"]:
                continue
            self.active.append(self.free.pop(0))
            if self.quota >= 0:
                self.quota -= 1
            if self.p["follow"]:
                r["prev"] = r["pos"]
            else:
                position, turn, scale = self.node
                r["pos"] = rotate(turn, tuple(a * b for a, b in zip(r["pos"], scale)))
                r["spos"] = r["pos"]
                r["origin"] = add(position, (0.0, 0.0, 0.0))
                r["sscale"] *= scale[0]
                r["q"] = r["sq"] = qmul(turn, r["q"])
                r["pos"] = add(r["pos"], r["origin"])
                r["prev"] = r["pos"]

    def advance(self, r, delta):
        p = self.p
        r["delay"] -= 1
        r["age"] += delta
        if r["age"] > r["life"]:
            return False
        r["pos"], r["q"], r["rot"], r["colour"], r["scale"] = r["spos"], r["sq"], r["srot"], r["scolour"], r["sscale"]
        if r["speed"] != 0:
            t = r["age"] * 0.001
            s = (p["addspeed"] * 0.5 * t + r["speed"]) * t
            r["pos"] = add(r["pos"], mul(r["move"], s))
        if p["follow"]:
            if p["prependicular"]:
                self.follow_motion(r)
            r["dir"] = rotate(r["q"], r["sdir"]) if not p["prependicular"] else r["dir"]
        else:
            if self.ui:
                off = sub(r["pos"], r["spos"])
                scale = self.node[2]
                r["pos"] = add((off[0] * scale[0], -off[1] * scale[1], -off[2] * scale[2]), r["spos"])
            r["pos"] = add(r["pos"], r["origin"])
            if p["prependicular"]:
                self.follow_motion(r)
        return True

    def follow_motion(self, r):
        m = sub(r["pos"], r["prev"])
        r["dir"] = normalise(m) if sum(x * x for x in m) > 1e-6 else r["sdir"]
        r["prev"] = r["pos"]

    def pass_(self, delta):
        self.accum += delta
        self.emit()
        kept = []
        for r in self.active:
            if self.advance(r, delta):
                kept.append(r)
            else:
                self.free.append(r)
        self.active = kept

    def frame(self, delta):
        # The activation frame plays one nested millisecond first.
        if not self.started:
            self.started = True
            self.pass_(1)
        self.pass_(delta)


PROPERTY_NAMES = dict(quota="layer_pt_quota", prependicular="layer_pt_prependicular",
                      trans3d="layer_pt_3dtrans", rate="layer_pt_emitterrate", angle="layer_pt_emitterangle",
                      speed="layer_pt_speed", maxspeed="layer_pt_maxspeed", addspeed="layer_pt_addspeed",
                      leave="layer_pt_leavetime", maxleave="layer_pt_maxleavetime", mincolor="layer_pt_mincolor",
                      maxcolor="layer_pt_maxcolor", minscale="layer_pt_minscale", maxscale="layer_pt_maxscale",
                      minrot="layer_pt_min2dangle", maxrot="layer_pt_max2dangle", follow="layer_pt_fallowparent",
                      surface="layer_pt_emitterinsurface")
AREA_NAMES = {7: "layer_cp_area", 8: "layer_sp_area", 9: "layer_lp_area"}


def text(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (tuple, list)):
        return " ".join(repr(float(x)) for x in value)
    return str(value)


def number(value):
    return "%.9g" % value


RANDOM_START = dict(rate=20, speed=1.0, maxspeed=3.0, addspeed=-0.5, leave=400, maxleave=900,
                    mincolor=(0.2, 0.4, 0.6, 0.5), maxcolor=(1.0, 0.8, 0.9, 1.0), minscale=0.5, maxscale=2.0,
                    minrot=-45.0, maxrot=90.0)

# name, type code, properties, seed, ui, spline, steps: ("frame", ms) | ("node", placement) | ("check",)
CASES = [
    ("point_spread", 6, dict(RANDOM_START, angle=30.0), 7, False, None,
     [("frame", 40)] * 6 + [("check",)] + [("frame", 55)] * 8 + [("check",)]),
    ("cube_surface", 7, dict(RANDOM_START, surface=True, prependicular=True, area=(1.0, 2.0, 3.0), speed=0.0,
                             maxspeed=0.0), 11, False, None, [("frame", 50)] * 6 + [("check",)]),
    ("sphere_surface", 8, dict(RANDOM_START, surface=True, prependicular=True, area=(2.0, 1.0, 1.0), speed=0.0,
                               maxspeed=0.0), 13, False, None, [("frame", 50)] * 6 + [("check",)]),
    ("cylinder_tangent", 9, dict(RANDOM_START, surface=True, prependicular=True, area=(1.0, 3.0, 1.0), speed=0.0,
                                 maxspeed=0.0), 17, False, None, [("frame", 50)] * 6 + [("check",)]),
    ("cylinder_volume", 9, dict(RANDOM_START, area=(1.0, 3.0, 1.0)), 19, False, None,
     [("frame", 50)] * 6 + [("check",)]),
    ("curve_spline", 10, dict(RANDOM_START, prependicular=True, angle=20.0), 23, False,
     [(0.0, 0.0, 0.0), (2.0, 1.0, 0.0), (4.0, 0.0, 1.0)], [("frame", 50)] * 6 + [("check",)]),
    ("local_space_moved", 6, dict(RANDOM_START, angle=10.0), 29, False, None,
     [("node", ((5.0, 0.0, 0.0), (0.70710677, 0.0, 0.70710677, 0.0), (2.0, 2.0, 2.0)))] + [("frame", 50)] * 4 +
     [("check",), ("node", ((0.0, 10.0, 0.0), IDENTITY, (1.0, 1.0, 1.0)))] + [("frame", 50)] * 3 + [("check",)]),
    ("world_space_moved", 6, dict(RANDOM_START, angle=10.0, follow=False, prependicular=True), 29, False, None,
     [("node", ((5.0, 0.0, 0.0), (0.70710677, 0.0, 0.70710677, 0.0), (2.0, 2.0, 2.0)))] + [("frame", 50)] * 4 +
     [("check",), ("node", ((0.0, 10.0, 0.0), IDENTITY, (1.0, 1.0, 1.0)))] + [("frame", 50)] * 3 + [("check",)]),
    ("ui_flip", 6, dict(RANDOM_START, angle=25.0, follow=False), 31, True, None,
     [("node", ((1.0, 2.0, 3.0), IDENTITY, (1.0, 2.0, 3.0)))] + [("frame", 50)] * 6 + [("check",)]),
]


def write_case(out, name, kind, props, seed, ui, spline, steps, face):
    layer = Layer(kind, props, seed, ui, face, spline)
    out.append("case %s %d %d %d %d" % (name, kind, seed, 1 if ui else 0, face if props.get("surface") and kind == 7 else -1))
    for key, value in props.items():
        if key == "area":
            out.append("set %s %s" % (AREA_NAMES[kind], text(value)))
        else:
            out.append("set %s %s" % (PROPERTY_NAMES[key], text(value)))
    if spline:
        out.append("spline " + " ".join(number(c) for point in spline for c in point))
    for step in steps:
        if step[0] == "frame":
            layer.frame(step[1])
            out.append("frame %d" % step[1])
        elif step[0] == "node":
            layer.node = step[1]
            position, turn, scale = step[1]
            out.append("node " + " ".join(number(x) for x in position + turn + scale))
        else:
            out.append("count %d" % len(layer.active))
            for i, r in enumerate(layer.active[:6]):
                values = (r["pos"] + r["dir"] + r["move"] + (r["life"], r["age"], r["speed"]) + r["colour"] +
                          (r["scale"], r["rot"]))
                out.append("p %d %s" % (i, " ".join(number(v) for v in values)))


def main(argv):
    out = []
    for name, kind, props, seed, ui, spline, steps in CASES:
        faces = range(3) if kind == 7 and props.get("surface") else [0]
        for face in faces:
            write_case(out, name, kind, props, seed, ui, spline, steps, face)
    with open(argv[1], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv)
