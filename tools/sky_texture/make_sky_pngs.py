#!/usr/bin/env python3
"""Writes "sun.png" and "moon_phases.png", the engine media's sun and moon of the block sky.

Usage: make_sky_pngs.py FOLDER

Both are drawn on a grid of texels and scaled up 4 times, so they keep the blocky look of the
rest of the sky. RGBA, rows unfiltered, every run writes the same bytes.

- "sun.png", 32 x 32 texels at 128 x 128: a warm white square core of 16 x 16 texels, fading
  to transparent over a halo of 8 texels; the sun's quad shows the whole image.
- "moon_phases.png", 4 x 2 cells of 16 x 16 texels at 256 x 128: the eight phases of the moon,
  left to right, top row first, starting at the full moon. The moon's quad shows one cell.
  Each cell is a pale disc of radius 6 texels, lit where the phase's terminator allows, on a
  transparent background.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
# The PNG writer is the shadow image's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shadow_texture"))
from make_shadow_png import encode_png  # noqa: E402

SCALE = 4
SUN_TEXELS = 32
SUN_CORE = 16
SUN_HALO = 8
MOON_CELL = 16
MOON_COLUMNS = 4
MOON_ROWS = 2
MOON_RADIUS = 6.0
CLEAR = (0, 0, 0, 0)


def sun(x, y):
    # Distance from the core square, in texels (0 inside it).
    low = (SUN_TEXELS - SUN_CORE) // 2
    high = low + SUN_CORE - 1
    dx = max(low - x, 0, x - high)
    dy = max(low - y, 0, y - high)
    d = max(dx, dy)
    if d == 0:
        return (255, 250, 225, 255)
    if d > SUN_HALO:
        return CLEAR
    return (255, 236, 170, int(round(200 * (1.0 - d / (SUN_HALO + 1)) ** 2)))


def moon(phase, x, y):
    # Texel centre relative to the disc's centre, -1..1 across the disc.
    u = (x + 0.5 - MOON_CELL / 2) / MOON_RADIUS
    v = (y + 0.5 - MOON_CELL / 2) / MOON_RADIUS
    if u * u + v * v > 1.0:
        return CLEAR
    # The terminator: an ellipse across the disc whose width follows the phase's angle. Phases
    # 0..7 run full, waning, last quarter, waning crescent, new, waxing crescent, first
    # quarter, waxing.
    angle = phase / 8.0 * 2.0 * math.pi
    half = math.sqrt(max(0.0, 1.0 - v * v))
    edge = math.cos(angle) * half
    lit = u >= -edge if phase <= 4 else u <= edge
    if phase == 4:
        lit = False
    crater = (x * 7 + y * 13 + phase * 3) % 11 == 0
    if lit:
        grey = 200 if crater else 230
        return (grey, grey, int(grey * 0.95), 255)
    # The dark side stays faintly visible against the night sky.
    return (40, 44, 56, 90)


def png(width, height, texel):
    rows = []
    for row in range(height):
        line = bytearray(b"\x00")
        for column in range(width):
            line += bytes(texel(column // SCALE, row // SCALE))
        rows.append(bytes(line))
    return encode_png(width, height, 6, b"".join(rows))


def moon_phases(x, y):
    phase = (y // MOON_CELL) * MOON_COLUMNS + x // MOON_CELL
    return moon(phase, x % MOON_CELL, y % MOON_CELL)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    folder = argv[1]
    images = {
        "sun.png": png(SUN_TEXELS * SCALE, SUN_TEXELS * SCALE, sun),
        "moon_phases.png": png(MOON_CELL * MOON_COLUMNS * SCALE, MOON_CELL * MOON_ROWS * SCALE, moon_phases),
    }
    for name, data in images.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
