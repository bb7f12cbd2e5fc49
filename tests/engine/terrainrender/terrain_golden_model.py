#!/usr/bin/python3
"""Writes the terrain drawing's goldens with numpy: what the terrain programs draw of a flat
2 x 2-batch terrain of 16-cell batches (32 x 32 world units at the origin), seen straight down
through an orthographic camera one world unit a pixel (screen right along +X, screen up along
-Z), over the cleared background.

Every vertex's colour is (7 x, 0, 0, 128) with x its world column, so the red weight is a plane
that any triangulation interpolates exactly, and the brightness is 2 * 128 / 255.

  golden/terrain-layers.png         48 x 48, the camera over (16, 16): every batch is near,
      drawn by "TerrainGrid_High": layer 1 blended to layer 2 by the red weight, lit by the
      ambient colour plus the main light straight down on the level ground, fog density 0.
  golden/terrain-far-pure-colour.png  96 x 96, the camera over (-32, -32), where every batch is
      far: batch 0 alone drawn by "TerrainGrid_PureColor", the fog colour times the brightness.

usage: terrain_golden_model.py (from this folder)"""
import struct
import zlib

import numpy

LAYER_1 = numpy.array([0.8, 0.3, 0.1])
LAYER_2 = numpy.array([0.1, 0.4, 0.9])
AMBIENT = numpy.array([0.5, 0.5, 0.5])
MAIN_LIGHT = numpy.array([0.4, 0.4, 0.4])
FOG_COLOUR = numpy.array([0.6, 0.3, 0.2])
BACKGROUND = numpy.array([0.25, 0.5, 0.75])
BRIGHTNESS = 128.0 / 255.0 * 2.0


def write_png(path, rgb):
    pixels = numpy.clip(numpy.round(rgb * 255.0), 0, 255).astype(numpy.uint8)
    side = pixels.shape[0]
    rows = b"".join(b"\x00" + pixels[r].tobytes() for r in range(side))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                  chunk(b"IEND", b""))


def picture(side, left, covered):
    """Pixel centres' world x and z (rows from the top follow z) and the background picture."""
    centres = left + numpy.arange(side) + 0.5
    x, z = numpy.meshgrid(centres, centres)
    rgb = numpy.broadcast_to(BACKGROUND, (side, side, 3)).copy()
    inside = (x > covered[0]) & (x < covered[1]) & (z > covered[0]) & (z < covered[1])
    return x, z, rgb, inside


x, z, rgb, inside = picture(48, -8.0, (0.0, 32.0))
weight = (7.0 * x / 255.0)[..., None]
albedo = LAYER_1 * (1.0 - weight) + LAYER_2 * weight
lit = albedo * (AMBIENT + MAIN_LIGHT) * BRIGHTNESS
rgb[inside] = lit[inside]
write_png("golden/terrain-layers.png", rgb)

x, z, rgb, inside = picture(96, -80.0, (0.0, 16.0))
rgb[inside] = FOG_COLOUR * BRIGHTNESS
write_png("golden/terrain-far-pure-colour.png", rgb)
