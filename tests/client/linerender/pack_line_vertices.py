#!/usr/bin/env python3
"""Prints, in hex, the ribbon vertices a line of world points should upload.

Argument: JSON {"points": [[x, y, z], ...], "repeat": r, "width": w, "color": [r, g, b, a]}.
Each segment owns a start pair at its first point and an end pair at its last; a vertex is
position, u, other end, v, far neighbour, signed width (floats) and four colour bytes.
"""
import json
import math
import struct
import sys


def channel(c):
    if c >= 1.0:
        return 255
    if not c > 0.0:
        return 0
    return int(c * 255.0 + 0.5)


def main():
    case = json.loads(sys.argv[1])
    points = case["points"]
    repeat = case["repeat"]
    width = case["width"]
    color = bytes(channel(c) for c in case["color"])
    f32 = lambda x: struct.unpack("<f", struct.pack("<f", x))[0]

    def pair(at, other, far, distance, start):
        u = f32(distance) / f32(repeat) if repeat != 0 else 0.0
        first_v, second_v = (0.0, 1.0) if start else (1.0, 0.0)
        out = b""
        for v, w in ((first_v, width), (second_v, -width)):
            out += struct.pack("<3ff3ff3ff", *at, u, *other, v, *far, w) + color
        return out

    mirror = lambda a, b: [2 * a[i] - b[i] for i in range(3)]
    data = b""
    distance = 0.0
    for i in range(len(points) - 1):
        a, b = points[i], points[i + 1]
        before = points[i - 1] if i > 0 else mirror(a, b)
        after = points[i + 2] if i + 2 < len(points) else mirror(b, a)
        data += pair(a, b, before, distance, True)
        distance = f32(distance + f32(math.dist(a, b)))
        data += pair(b, a, after, distance, False)
    # Vertices come in segment order: start pair, end pair.
    print(data.hex())


if __name__ == "__main__":
    main()
