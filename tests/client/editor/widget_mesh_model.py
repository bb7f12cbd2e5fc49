#!/usr/bin/env python3
"""The world editor's widget meshes built again from their recipes, printed as one stream of
numbers.

gizmo SHAFT_RADIUS SHAFT_LENGTH HEAD_RADIUS HEAD_LENGTH: the arrow along +Z; the 24 shaft
vertices (position, normal), the 12 shaft quads, the 13 head vertices (rim, then the tip), the
12 head quads.

scaler HALF_SIZE STEM_LENGTH STEM_RADIUS: the handle; the 8 cube corners (position, normalised
direction), the 6 face normals, the 6 faces, their normal indices, the 16 stem vertices
(position, normal), the 8 stem quads, then the pick box minimum and maximum."""
import math
import sys


def out(*values):
    print(" ".join("%.9g" % v for v in values))


def gizmo(shaft_radius, shaft_length, head_radius, head_length):
    ring = [(math.cos(math.radians(30 * k)), math.sin(math.radians(30 * k))) for k in range(12)]
    for c, s in ring:
        for z in (0.0, shaft_length):
            out(shaft_radius * c, shaft_radius * s, z, c, s, 0.0)
    for k in range(12):
        out(2 * k, 2 * k + 1, (2 * k + 3) % 24, (2 * k + 2) % 24)
    for c, s in ring:
        out(head_radius * c, head_radius * s, shaft_length, c, s, 0.0)
    out(0.0, 0.0, shaft_length + head_length, 0.0, 0.0, 1.0)
    for k in range(12):
        out(12, k, (k + 1) % 12, 12)


def scaler(a, length, radius):
    for y in (a, -a):
        for x in (a, -a):
            for z in (a, -a):
                n = math.sqrt(3.0) * a
                out(x, y, z, x / n, y / n, z / n)
    for normal in ((1, 0, 0), (-1, 0, 0), (0, 0, -1), (0, 0, 1), (0, 1, 0), (0, -1, 0)):
        out(*normal)
    for face in ((0, 1, 5, 4), (2, 3, 7, 6), (1, 5, 7, 3), (0, 4, 6, 2), (0, 1, 3, 2), (4, 5, 7, 6)):
        out(*face)
    for k in range(6):
        out(k, k, k, k)
    for i in range(8):
        s, c = math.sin(math.radians(45 * i)), math.cos(math.radians(45 * i))
        out(radius * s, -a, radius * c, s, 0.0, c)
        out(radius * s, -a - length, radius * c, s, 0.0, c)
    for i in range(8):
        out(2 * i % 16, (2 * i + 1) % 16, (2 * i + 3) % 16, (2 * i + 2) % 16)
    out(-a, -a - length, -a, a, a, a)


{"gizmo": gizmo, "scaler": scaler}[sys.argv[1]](*(float(v) for v in sys.argv[2:]))
