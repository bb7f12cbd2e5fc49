#!/usr/bin/env python3
"""Writes "stud_4.png", the engine media's four stud circles of one block top.

Usage: make_stud_png.py OUTPUT.png

64 x 64 RGBA. The image covers one block top; each quarter holds one stud, a disc of radius
0.15 block (9.6 pixels) around the quarter's centre, measured to each pixel centre. Inside the
disc alpha is 255 and the colour white, shaded down to 200 over the outer 2 pixels so the rim
reads; outside everything is 0. Rows are unfiltered, so a test can read the file back with
zlib alone.
"""
import os
import sys

sys.dont_write_bytecode = True
# The PNG writer is the shadow image's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shadow_texture"))
from make_shadow_png import encode_png, write_one_png  # noqa: E402

SIZE = 64
RADIUS = 0.15 * SIZE
RIM = 2.0


def pixel(column, row):
    cx = (column // (SIZE // 2)) * (SIZE // 2) + SIZE / 4
    cy = (row // (SIZE // 2)) * (SIZE // 2) + SIZE / 4
    r = ((column + 0.5 - cx) ** 2 + (row + 0.5 - cy) ** 2) ** 0.5
    if r > RADIUS:
        return (0, 0, 0, 0)
    shade = 255 - int(round(55 * min(max((r - (RADIUS - RIM)) / RIM, 0.0), 1.0)))
    return (shade, shade, shade, 255)


def png():
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(c, r)) for c in range(SIZE)) for r in range(SIZE))
    return encode_png(SIZE, SIZE, 6, rows)


if __name__ == "__main__":
    sys.exit(write_one_png(sys.argv, __doc__, png))
