#!/usr/bin/env python3
"""Writes "guide_arrow.png", the engine media's guide-line arrow.

Usage: make_guide_arrow_png.py OUTPUT_FOLDER

32 x 32 RGBA: a white chevron on transparent pixels, pointing toward the right edge (growing u),
which the guide lines lay along the line toward its target. A pixel is covered when its centre
lies within the chevron's half thickness of one of its two arms; the arms' outer pixels fade
over one pixel so that the arrow keeps its edge when it is drawn small. Rows are unfiltered.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
# The PNG writer is the shadow image's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shadow_texture"))
from make_shadow_png import encode_png  # noqa: E402

SIZE = 32
TIP = (25.0, 16.0)
ARM_ENDS = [(9.0, 4.0), (9.0, 28.0)]
HALF_THICKNESS = 3.0


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def alpha_at(column, row):
    x, y = column + 0.5, row + 0.5
    nearest = min(distance_to_segment(x, y, TIP[0], TIP[1], ex, ey) for ex, ey in ARM_ENDS)
    coverage = max(0.0, min(1.0, HALF_THICKNESS + 0.5 - nearest))
    return int(coverage * 255 + 0.5)


def png():
    rows = b""
    for row in range(SIZE):
        rows += b"\x00"
        for column in range(SIZE):
            rows += bytes((255, 255, 255, alpha_at(column, row)))
    return encode_png(SIZE, SIZE, 6, rows)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    with open(os.path.join(argv[1], "guide_arrow.png"), "wb") as out:
        out.write(png())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
