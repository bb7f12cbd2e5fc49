#!/usr/bin/env python3
"""Writes "destroy_stage_0.png" to "destroy_stage_9.png", the engine media's block cracks.

Usage: make_destroy_stage_png.py OUTPUT_FOLDER

16 x 16 RGBA each. The overlay is blended as twice source times destination, so grey 128 leaves
the block as it is and the crack pixels (grey 40) darken it. Eight cracks grow from the centre
as walks of a fixed linear congruential generator; stage s shows the first (s + 1) tenths of
the crack pixels in growth order, so every stage holds the one before it. Rows are unfiltered,
so a test can read the files back with zlib alone.
"""
import os
import sys

sys.dont_write_bytecode = True
# The PNG writer is the shadow image's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shadow_texture"))
from make_shadow_png import encode_png  # noqa: E402

SIZE = 16
STAGES = 10
CRACKS = 8
STEPS = 9
CLEAR = 128
CRACK = 40
# One step of each of the eight directions, starting east and turning anticlockwise.
DIRECTIONS = [(1, 0), (1, -1), (0, -1), (-1, -1), (-1, 0), (-1, 1), (0, 1), (1, 1)]


class Lcg:
    def __init__(self, seed):
        self.state = seed

    def next(self, bound):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 16) % bound


def crack_pixels():
    """Every crack pixel once, in the order the cracks grow: one step of each crack in turn."""
    random = Lcg(20261219)
    heads = [[SIZE // 2, SIZE // 2, crack] for crack in range(CRACKS)]
    order = [(SIZE // 2, SIZE // 2)]
    for _ in range(STEPS):
        for head in heads:
            # Each step keeps the crack's heading or bends it by one eighth either way.
            head[2] = (head[2] + random.next(3) - 1) % len(DIRECTIONS)
            dx, dy = DIRECTIONS[head[2]]
            head[0] = min(max(head[0] + dx, 0), SIZE - 1)
            head[1] = min(max(head[1] + dy, 0), SIZE - 1)
            pixel = (head[0], head[1])
            if pixel not in order:
                order.append(pixel)
    return order


def png(cracked):
    rows = b""
    for row in range(SIZE):
        rows += b"\x00"
        for column in range(SIZE):
            grey = CRACK if (column, row) in cracked else CLEAR
            rows += bytes((grey, grey, grey, 255))
    return encode_png(SIZE, SIZE, 6, rows)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    order = crack_pixels()
    for stage in range(STAGES):
        shown = set(order[:len(order) * (stage + 1) // STAGES])
        with open(os.path.join(argv[1], "destroy_stage_%d.png" % stage), "wb") as out:
            out.write(png(shown))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
