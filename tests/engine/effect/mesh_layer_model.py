#!/usr/bin/env python3
"""Model of the mesh-drawing effect layers (column, paraboloid, grid): the vertices each writes
in one frame, for a table of cases a kind.

Usage: mesh_layer_model.py CASES.txt

The effect's node has a position and a uniform scale (no turn); the particle a position, a
self-rotation in degrees, a scale and an orientation (w, x, y, z). One record a case, numbers
separated by spaces:
  case <column|paraboloid|grid> <label>
  input <the kind's fields> <rect: left u, top v, right u, bottom v> <uv-swap 0|1>
        <particle position 3> <self-rotation> <scale> <orientation 4> <node position 3> <node scale>
  expect <the vertices in order> <index count>
The kind's fields and its vertices:
  column:     segment, radius bottom, radius top, height, no scale width, no scale height,
              keep centre, texture clamp; vertices x y z u v u1 v1
  paraboloid: param, height, uv mode; vertices x y z u v
  grid:       rows, columns, interval (the regular grid, white); vertices x y z u v
"""
import math
import sys

DEGREE = 0.01745329


def hamilton(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return [aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw]


def rotate(q, v):
    w, x, y, z = hamilton(hamilton(q, [0] + list(v)), [q[0], -q[1], -q[2], -q[3]])
    return [x, y, z]


def turn(axis, degrees):
    half = degrees * DEGREE * 0.5
    return [math.cos(half)] + [math.sin(half) * c for c in axis]


def place(point, scale, q, position, node):
    scaled = [point[i] * scale[i] for i in range(3)]
    local = [a + b for a, b in zip(rotate(q, scaled), position)]
    return [local[i] * node[3] + node[i] for i in range(3)]


def column(fields, rect, swap, position, theta, scale, orientation, node):
    n, rb, rt, h, no_width, no_height, keep, clamp = fields
    n = int(n)
    u0, v0, u1, v1 = rect
    yb, yt = (-h / 2, h / 2) if keep else (0, h)
    us, vs = 1.0, 1.0
    if rb > 0 and rt > 0:
        us, vs = (1.0, rb / rt) if swap else (rb / rt, 1.0)
    step = (360.0 / n) * DEGREE
    ring = []
    for i in range(n):
        a0, a1 = i * step, (i + 1) * step
        pts = [(rb, yb, a0), (rt, yt, a0), (rb, yb, a1), (rt, yt, a1)]
        pts = [[r * math.cos(t), y, -r * math.sin(t)] for r, y, t in pts]
        if not swap:
            ua = u0 if clamp else u0 + (u1 - u0) * i / n
            uc = u1 if clamp else u0 + (u1 - u0) * (i + 1) / n
            uv = [(ua, v1), (ua, v0), (uc, v1), (uc, v0)]
        else:
            va = v1 if clamp else v1 - (v1 - v0) * i / n
            vc = v0 if clamp else v1 - (v1 - v0) * (i + 1) / n
            uv = [(u1, va), (u0, va), (u1, vc), (u0, vc)]
        uv = [(uv[0][0] * us, uv[0][1] * vs), uv[1], (uv[2][0] * us, uv[2][1] * vs), uv[3]]
        ring.append([p + list(t) for p, t in zip(pts, uv)])
    sxz = 1 if no_width else scale
    sy = 1 if no_height else scale
    q = hamilton(turn([0, 1, 0], theta), orientation)
    placed = lambda p: place(p, [sxz, sy, sxz], q, position, node)
    pairs = [(us, vs), (1, 1), (us, vs), (1, 1)]
    out = []
    for seg in ring:
        for k in range(4 if clamp else 2):
            out += placed(seg[k][:3]) + seg[k][3:] + list(pairs[k])
    if not clamp:
        out += placed(ring[0][0][:3]) + ring[-1][2][3:] + [us, vs]
        out += placed(ring[0][1][:3]) + ring[-1][3][3:] + [1, 1]
    return out + [6 * n]


def paraboloid(fields, rect, swap, position, theta, scale, orientation, node):
    p, height, mode = fields
    u0, v0, u1, v1 = rect
    du, dv = u1 - u0, v1 - v0
    q = hamilton(turn([0, 0, 1], theta), orientation)
    out = []
    for j in range(9):
        z = height * j / 8
        r = math.sqrt(z * p)
        for k in range(17):
            phi = k * math.pi / 8
            if mode == 1 and not swap:
                uv = [du / 16 * k, dv / 8 * j]
            elif mode == 1:
                c = math.cos(1.5707964)
                u, v = du / 16 * k, dv / 8 * j
                uv = [u * c - v, u + v * c]
            elif not swap:
                uv = [u0 + du / 2 + du / 16 * j * math.sin(phi), v0 + dv / 2 - dv / 16 * j * math.cos(phi)]
            else:
                uv = [u0 + du / 2 + du / 16 * j * math.cos(phi), v0 + dv / 2 + dv / 16 * j * math.sin(phi)]
            out += place([-r * math.sin(phi), r * math.cos(phi), z], [scale] * 3, q, position, node) + uv
    return out + [768]


def grid(fields, rect, swap, position, theta, scale, orientation, node):
    rows, columns, d = fields
    rows, columns = int(rows), int(columns)
    u0, v0, u1, v1 = rect
    du, dv = (u1 - u0) / (columns - 1), (v1 - v0) / (rows - 1)
    q = hamilton(turn([0, 0, 1], theta), orientation)
    out = []
    for i in range(rows):
        for j in range(columns):
            point = [j * d - (columns - 1) * d / 2, (rows - 1) * d / 2 - i * d, 0]
            uv = [u0 + i * du, v1 - j * dv] if swap else [u0 + j * du, v0 + i * dv]
            out += place(point, [scale] * 3, q, position, node) + uv
    return out + [(rows - 1) * (columns - 1) * 6]


KINDS = {"column": column, "paraboloid": paraboloid, "grid": grid}
RECT = [0.25, 0.125, 0.75, 0.875]
HALF_TURN_X = [math.cos(math.pi / 8), math.sin(math.pi / 8), 0, 0]
PLACED = {"rect": RECT, "swap": 0, "particle": [1, 2, -0.5, 0, 1, 1, 0, 0, 0], "node": [0.5, 0, 0, 2]}
TURNED = {"particle": [1, 2, -0.5, 30, 1.5] + HALF_TURN_X}


def case(kind, label, fields, **changes):
    spec = dict(PLACED)
    spec.update(changes)
    return kind, label, fields, spec


COLUMN = [8, 1, 0.5, 2, 0, 0, 0, 0]
CASES = [
    case("column", "funnel, wrapped", COLUMN),
    case("column", "funnel, clamped", COLUMN[:7] + [1]),
    case("column", "cone with uv-swap, wrapped", [6, 1, 0, 1, 0, 0, 1, 0], swap=1),
    case("column", "cylinder, clamped, uv-swap", [5, 1, 1, 2, 0, 0, 1, 1], swap=1),
    case("column", "turned, scaled, no scale width", [8, 2, 1, 1, 1, 0, 0, 0], **TURNED),
    case("column", "turned half a degree, no scale height", [12, 1, 1, 1, 0, 1, 0, 0],
         particle=[0, 0, 0, 0.5, 2, 1, 0, 0, 0]),
    case("paraboloid", "polar", [1, 1, 0]),
    case("paraboloid", "polar, uv-swap", [2, 0.5, 0], swap=1),
    case("paraboloid", "unwrapped", [1, 2, 1], **TURNED),
    case("paraboloid", "unwrapped, uv-swap", [1, 1, 1], swap=1),
    case("paraboloid", "an unknown mode maps as polar", [0.5, 1, 7]),
    case("grid", "default", [4, 4, 0.3]),
    case("grid", "uv-swap on 4 rows and 2 columns", [4, 2, 0.3], swap=1),
    case("grid", "turned and scaled 3 x 5", [3, 5, 0.5], **TURNED),
]


def main():
    with open(sys.argv[1], "w") as out:
        for kind, label, fields, spec in CASES:
            p = spec["particle"]
            numbers = KINDS[kind](fields, spec["rect"], spec["swap"], p[:3], p[3], p[4], p[5:9], spec["node"])
            values = fields + spec["rect"] + [spec["swap"]] + p + spec["node"]
            out.write(f"case {kind} {label}\n")
            out.write("input " + " ".join(repr(float(v)) for v in values) + "\n")
            out.write("expect " + " ".join(repr(float(v)) for v in numbers) + "\n")


if __name__ == "__main__":
    main()
