#!/usr/bin/env python3
"""Models the column renderer's vertices and indices, in single precision as the engine computes
them, for the column tests. Usage: column_model.py OUTPUT.txt

Each case is one line "case SEGMENTS BOTTOM TOP HEIGHT U0 V0 U1 V1 SWAP", then one line per
vertex "v X Y Z U V", then one line "i" followed by the indices."""

import struct
import sys


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def column(segments, bottom, top, height, rect, swap):
    import math
    u0, v0, u1, v1 = (f32(x) for x in rect)
    step = f32(1.0 / segments)
    angle_step = f32(f32(f32(3.1415927) * 2.0) * step)
    bottom_ring, top_ring = [], []
    for i in range(segments + 1):
        angle = f32(i * angle_step)
        c, s = f32(math.cos(angle)), f32(math.sin(angle))
        if swap:
            v = f32(v1 + f32(f32(i * f32(v0 - v1)) * step))
            bottom_uv, top_uv = (u0, v), (u1, v)
        else:
            u = f32(u0 + f32(f32(i * f32(u1 - u0)) * step))
            bottom_uv, top_uv = (u, v1), (u, v0)
        bottom_ring.append((f32(c * bottom), f32(-0.5 * height), f32(s * bottom)) + bottom_uv)
        top_ring.append((f32(c * top), f32(0.5 * height), f32(s * top)) + top_uv)
    return bottom_ring + top_ring


def indices(segments, first):
    out = []
    for i in range(segments):
        b, t = first + i, first + segments + 1 + i
        out += [b, t, b + 1, t, t + 1, b + 1]
    return out


CASES = [
    (12, 2.0, 2.0, 2.0, (0.0, 0.0, 1.0, 1.0), False, 0),
    (5, 1.5, 0.5, 3.0, (0.25, 0.125, 0.75, 0.5), False, 30),
    (5, 1.5, 0.5, 3.0, (0.25, 0.125, 0.75, 0.5), True, 30),
    (3, 0.0, 1.0, -1.0, (1.0, 1.0, 0.0, 0.0), True, 65000),
]


def main(argv):
    with open(argv[1], "w") as out:
        for segments, bottom, top, height, rect, swap, first in CASES:
            out.write("case %d %r %r %r %r %r %r %r %d %d\n" % ((segments, bottom, top, height) + rect + (int(swap), first)))
            for vertex in column(segments, bottom, top, height, rect, swap):
                out.write("v %s\n" % " ".join(repr(x) for x in vertex))
            out.write("i %s\n" % " ".join(str(x & 0xFFFF) for x in indices(segments, first)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
