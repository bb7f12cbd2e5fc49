#!/usr/bin/env python3
"""Writes the ocean's engine textures: "oceanwaves_ddn.tga" and "foam.png".

Usage: make_ocean_textures.py FOLDER

- "oceanwaves_ddn.tga", 128 x 128, 24-bit RGB, uncompressed (image type 2), bottom row first: a
  tangent-space normal map (x right, y down the rows, z out, each mapped from -1..1 to 0..255) of
  a height field of six sine waves whose whole periods fit the tile, so it repeats seamlessly.
- "foam.png", 128 x 128 RGBA: white foam where a sum of three tiling sines passes a threshold,
  its strength in every channel and in alpha, so the shader may read any of them.
Plain Python, no randomness: every run writes the same bytes.
"""
import math
import os
import struct
import sys

sys.dont_write_bytecode = True
# The PNG writer is the shadow image's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shadow_texture"))
from make_shadow_png import encode_png  # noqa: E402

SIZE = 128
# (periods along x, periods along y, amplitude, phase) of each wave of the normal map.
WAVES = [(1, 2, 0.9, 0.0), (3, -1, 0.6, 1.3), (-2, 5, 0.35, 2.1), (6, 3, 0.2, 0.7), (-7, 4, 0.12, 4.0),
         (9, -8, 0.08, 5.5)]
FOAM_WAVES = [(4, 3, 0.0), (-5, 6, 1.7), (9, -7, 3.1)]
FOAM_THRESHOLD = 1.2
# Height units per texel of the normal map's slope.
STEEPNESS = 3.0


def slope(x, y):
    """The height field's derivatives along x and y at texel (x, y)."""
    dx = dy = 0.0
    for px, py, amplitude, phase in WAVES:
        angle = 2.0 * math.pi * (px * x + py * y) / SIZE + phase
        derivative = amplitude * math.cos(angle) * 2.0 * math.pi / SIZE
        dx += derivative * px
        dy += derivative * py
    return dx * STEEPNESS, dy * STEEPNESS


def to_byte(value):
    return max(0, min(255, int(round((value * 0.5 + 0.5) * 255.0))))


def normal_map():
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, SIZE, SIZE, 24, 0)
    out = bytearray(header)
    for y in reversed(range(SIZE)):
        for x in range(SIZE):
            dx, dy = slope(x, y)
            length = math.sqrt(dx * dx + dy * dy + 1.0)
            nx, ny, nz = -dx / length, -dy / length, 1.0 / length
            out += bytes((to_byte(nz), to_byte(ny), to_byte(nx)))
    return bytes(out)


def foam(x, y):
    total = sum(math.sin(2.0 * math.pi * (px * x + py * y) / SIZE + phase) for px, py, phase in FOAM_WAVES)
    strength = max(0.0, min(1.0, (total - FOAM_THRESHOLD) / (3.0 - FOAM_THRESHOLD) * 2.0))
    return int(round(strength * 255.0))


def foam_png():
    rows = bytearray()
    for y in range(SIZE):
        rows.append(0)
        for x in range(SIZE):
            value = foam(x, y)
            rows += bytes((value, value, value, value))
    return encode_png(SIZE, SIZE, 6, bytes(rows))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "oceanwaves_ddn.tga"), "wb") as out:
        out.write(normal_map())
    with open(os.path.join(folder, "foam.png"), "wb") as out:
        out.write(foam_png())


if __name__ == "__main__":
    main()
