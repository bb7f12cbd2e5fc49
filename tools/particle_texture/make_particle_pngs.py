#!/usr/bin/env python3
"""Writes "particles.png" and "explosion.png", the engine media's particle sheets.

Usage: make_particle_pngs.py OUTPUT_FOLDER

"particles.png": 128 x 128 RGBA, a 16 x 16 grid of 8-pixel cells. Row 0 holds eight white puffs,
largest in cell 0 and one pixel smaller each cell to the right, with the alpha falling smoothly to
0 at their rim; every other cell is clear. "explosion.png": 128 x 128 RGBA, a 4 x 4 grid of
32-pixel frames read left to right, top to bottom: a grey ring that grows and fades over the 16
frames. Rows are unfiltered, so a test can read the files back with zlib alone.
"""
import os
import sys

sys.dont_write_bytecode = True
# The PNG writer is the shadow image's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shadow_texture"))
from make_shadow_png import encode_png  # noqa: E402

SIZE = 128
CELL = 8
FRAME = 32
PUFFS = 8


def smooth(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3 - 2 * t)


def puff_alpha(x, y, radius):
    """A soft disc of the radius in pixels, centred in its cell."""
    dx = x + 0.5 - CELL / 2
    dy = y + 0.5 - CELL / 2
    r = (dx * dx + dy * dy) ** 0.5 / radius
    return int(round(255 * (1 - smooth((r - 0.4) / 0.6))))


def particles_pixel(column, row):
    cell_x, cell_y = column // CELL, row // CELL
    if cell_y != 0 or cell_x >= PUFFS:
        return (0, 0, 0, 0)
    alpha = puff_alpha(column % CELL, row % CELL, CELL / 2 - cell_x * 0.5)
    return (255, 255, 255, alpha)


def explosion_pixel(column, row):
    frame = (row // FRAME) * 4 + column // FRAME
    dx = column % FRAME + 0.5 - FRAME / 2
    dy = row % FRAME + 0.5 - FRAME / 2
    r = (dx * dx + dy * dy) ** 0.5
    ring = 3 + frame * 0.8
    near = 1 - smooth(abs(r - ring) / 3.0)
    alpha = int(round(255 * near * (1 - frame / 16.0)))
    grey = int(round(200 - frame * 6))
    return (grey, grey, grey, alpha)


def png(pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(c, r)) for c in range(SIZE)) for r in range(SIZE))
    return encode_png(SIZE, SIZE, 6, rows)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    for name, pixel in (("particles.png", particles_pixel), ("explosion.png", explosion_pixel)):
        with open(os.path.join(argv[1], name), "wb") as out:
            out.write(png(pixel))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
