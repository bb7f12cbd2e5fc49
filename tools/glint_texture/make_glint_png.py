#!/usr/bin/env python3
"""Writes "enchanted_item_glint.png", the moving shimmer drawn over enchanted items.

Usage: make_glint_png.py OUTPUT_FOLDER

64 x 64 RGBA, tiling in both directions. Diagonal bands of a violet light (the sum of three
sines along x + y, x - 2y and 3x + y, each a whole number of periods across the tile) with a
little value noise of a fixed linear congruential generator, alpha equal to the brightness:
the glint pass scrolls it twice along its texture matrices and adds it to the item. Rows are
unfiltered, so a test can read the file back with zlib alone.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
# The PNG writer is the shadow image's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shadow_texture"))
from make_shadow_png import encode_png  # noqa: E402

SIZE = 64
VIOLET = (0.50, 0.25, 0.80)


class Lcg:
    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 16) / 32768.0


def brightness():
    """The tile's brightness, 0 to 1, row by row."""
    random = Lcg(20261230)
    noise = [[random.next() for _ in range(SIZE)] for _ in range(SIZE)]
    values = []
    for row in range(SIZE):
        line = []
        for column in range(SIZE):
            u = column / SIZE
            v = row / SIZE
            bands = (math.sin(2 * math.pi * (u + v)) + 0.6 * math.sin(2 * math.pi * (u - 2 * v) + 1.0) +
                     0.4 * math.sin(2 * math.pi * (3 * u + v) + 2.0))
            # Bands on -2 .. 2 brought to 0 .. 1, sharpened, with a touch of grain.
            level = min(max((bands + 2.0) / 4.0, 0.0), 1.0) ** 2.2
            line.append(min(max(level * 0.9 + noise[row][column] * 0.1, 0.0), 1.0))
        values.append(line)
    return values


def png():
    rows = b""
    for line in brightness():
        rows += b"\x00"
        for level in line:
            rows += bytes(tuple(int(round(channel * level * 255)) for channel in VIOLET) + (int(round(level * 255)),))
    return encode_png(SIZE, SIZE, 6, rows)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    with open(os.path.join(argv[1], "enchanted_item_glint.png"), "wb") as out:
        out.write(png())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
