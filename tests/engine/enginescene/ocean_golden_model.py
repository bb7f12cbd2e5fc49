#!/usr/bin/python3
"""Writes golden/ocean-slope.png with numpy: what the "Ocean" program draws of an ocean over a
sloped terrain, clocks at 0, seen straight down through an orthographic camera one world unit a
pixel (screen right along +X, screen up along -Z), over the cleared background.

The terrain's height is x / 16 + z / 32 and the ocean lies at y = 8, so the depth at a pixel
centre is 8 - x / 16 - z / 32: a plane, which the vertices' depths interpolate exactly. The
shader's shore-to-sea blend is t = clamp(depth * depth scale / 10, 0, 1), the colour
mix(shore, sea, t) with alpha mix(0.5, 0.9, t) over the background. The case turns off what this
model leaves out: the Fresnel parameter is 0 (no sky), the main light is black (no highlight),
the fog's density is 0, and the water is at least 1.25 deep everywhere in view (no foam).

usage: ocean_golden_model.py (from this folder)"""
import struct
import zlib

import numpy

SIDE = 64
VIEW_MIN = 8.0  # the world x and z of the picture's left and top edges
OCEAN_Y = 8.0
DEPTH_SCALE = 1.5
SHORE = numpy.array([0.1, 0.8, 0.6])
SEA = numpy.array([0.0, 0.1, 0.5])
BACKGROUND = numpy.array([0.9, 0.8, 0.6])

centres = VIEW_MIN + numpy.arange(SIDE) + 0.5
x, z = numpy.meshgrid(centres, centres)  # rows from the top follow z
depth = OCEAN_Y - x / 16.0 - z / 32.0
t = numpy.clip(depth * DEPTH_SCALE / 10.0, 0.0, 1.0)[..., None]
water = SHORE * (1.0 - t) + SEA * t
alpha = 0.5 + 0.4 * t
rgb = water * alpha + BACKGROUND * (1.0 - alpha)
pixels = numpy.clip(numpy.round(rgb * 255.0), 0, 255).astype(numpy.uint8)

rows = b"".join(b"\x00" + pixels[r].tobytes() for r in range(SIDE))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


header = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 2, 0, 0, 0)
with open("golden/ocean-slope.png", "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
              chunk(b"IEND", b""))
