#!/usr/bin/env python3
"""The align gizmo's guide built again from its recipe: the guide segments of the axis-aligned
box table (by the box's minimum m and maximum M) or of the oriented box table (by corners
c0..c7), each lengthened by one unit at both ends, the reference point by style, and the eight
corners of the guide shape through it.
Arguments: "aabb" m.x m.y m.z M.x M.y M.z, or "obb" centre(3) c0..c7 (24); then the align axes
(1 to 7) and the style (1 to 3). Prints "sphere x y z", or the eight corners one a line."""
import math
import sys

INVALID = (3.4028235e38,) * 3
add = lambda a, b: tuple(x + y for x, y in zip(a, b))
sub = lambda a, b: tuple(x - y for x, y in zip(a, b))
mul = lambda a, s: tuple(x * s for x in a)
dot = lambda a, b: sum(x * y for x, y in zip(a, b))
cross = lambda a, b: (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def unit(v):
    length = math.sqrt(dot(v, v))
    return v if length < 1e-8 else mul(v, 1 / length)


args = sys.argv[1:]
if args[0] == "aabb":
    v = [float(a) for a in args[1:7]]
    m, M = tuple(v[0:3]), tuple(v[3:6])
    axes, style = int(args[7]), int(args[8])
    P = lambda x, y, z: (x, y, z)
    table = {
        1: [(P(M[0], M[1], M[2]), P(M[0], m[1], m[2])), (P(M[0], M[1], m[2]), P(M[0], m[1], M[2]))],
        2: [(P(m[0], M[1], m[2]), P(M[0], M[1], M[2])), (P(M[0], M[1], m[2]), P(m[0], M[1], M[2]))],
        4: [(P(m[0], M[1], M[2]), P(M[0], m[1], M[2])), (P(M[0], M[1], M[2]), P(m[0], m[1], M[2]))],
        3: [(P(m[0], M[1], m[2]), P(m[0], M[1], M[2]))],
        5: [(P(m[0], m[1], M[2]), P(m[0], M[1], M[2]))],
        6: [(P(m[0], m[1], M[2]), P(M[0], m[1], M[2]))],
        7: [],
    }
    reference = {1: m, 2: mul(add(m, M), 0.5), 3: M}[style]
else:
    v = [float(a) for a in args[1:28]]
    centre = tuple(v[0:3])
    c = [tuple(v[3 + 3 * i:6 + 3 * i]) for i in range(8)]
    axes, style = int(args[28]), int(args[29])
    table = {
        1: [(c[7], c[4]), (c[6], c[5])], 2: [(c[2], c[7]), (c[6], c[3])], 4: [(c[3], c[5]), (c[7], c[1])],
        3: [(c[2], c[3])], 5: [(c[1], c[3])], 6: [(c[1], c[5])], 7: [],
    }
    reference = {1: c[0], 2: centre, 3: c[7]}[style]


def lengthen(a, b):
    d = sub(b, a)
    length = math.sqrt(dot(d, d))
    if length == 0:
        return a, b
    u = mul(d, 1 / length)
    return sub(a, u), add(b, u)


segments = [lengthen(a, b) for a, b in table[axes]]
if not segments:
    print("sphere %.9g %.9g %.9g" % reference)
    sys.exit(0)
h = 0.015
if len(segments) == 2:
    (w0, w2), (w1, w3) = segments
    n = unit(cross(sub(w1, w0), sub(w2, w0)))
    d = dot(sub(reference, w0), n)
    # A reference point on the face within rounding lies on it.
    d = 0.0 if abs(d) < 1e-5 else d
    w0, w1, w2, w3 = (add(p, mul(n, d)) for p in (w0, w1, w2, w3))
    k = mul(unit(mul(n, d)), h)
else:
    p0, p1 = segments[0]
    s = dot(sub(reference, p0), sub(p0, p1)) / dot(sub(p0, p1), sub(p0, p1))
    o = sub(reference, add(p0, mul(sub(p0, p1), s)))
    t = mul(unit(o), h)
    w0, w1, w2, w3 = add(add(p0, o), t), add(add(p1, o), t), sub(add(p1, o), t), sub(add(p0, o), t)
    k = mul(unit(cross(sub(w1, w0), sub(w2, w0))), h)
for w in (w0, w3, w1, w2):
    print("%.9g %.9g %.9g" % add(w, k))
for w in (w0, w3, w1, w2):
    print("%.9g %.9g %.9g" % sub(w, k))
