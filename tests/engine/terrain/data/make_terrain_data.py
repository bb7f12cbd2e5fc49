#!/usr/bin/python3
"""Writes the terrain tests' data files with numpy, so that the decoding under test is judged
against numpy's half floats rather than its own arithmetic.

  float16.f32          every 16-bit pattern as numpy reads it as float16, infinities and NaNs
                       as 0, little-endian float32
  grid_Terrain.data    a 2 x 1-batch terrain of 16-cell batches: sample (x, z) = x + 40 z, then
                       batch b's colour entry j = (b, j % 256, j // 256, 200 + b)
  short_Terrain.data   the first 100 samples of that terrain only
  shape.f16, shape.f32 nine samples of a 2 x 2-cell terrain, one above 255, and their float32 values

usage: make_terrain_data.py (from this folder)"""
import numpy

patterns = numpy.arange(65536, dtype=numpy.uint32).astype("<u2")
halves = patterns.view("<f2").astype("<f4")
halves[~numpy.isfinite(halves)] = 0.0
halves.astype("<f4").tofile("float16.f32")

width, height, batch = 32, 16, 16
x, z = numpy.meshgrid(numpy.arange(width + 1), numpy.arange(height + 1))
heights = (x + 40 * z).astype("<f2")
colours = []
for b in range(2):
    j = numpy.arange((batch + 1) ** 2)
    colours.append(numpy.stack([numpy.full_like(j, b), j % 256, j // 256, numpy.full_like(j, 200 + b)], axis=1))
with open("grid_Terrain.data", "wb") as out:
    out.write(heights.tobytes())
    for block in colours:
        out.write(block.astype(numpy.uint8).tobytes())
heights.reshape(-1)[:100].tofile("short_Terrain.data")

shape = numpy.array([0.0, 1.5, -2.25, 3.0, 0.5, 300.0, -1.0, 2.0, 4.125], dtype="<f2")
shape.tofile("shape.f16")
shape.astype("<f4").tofile("shape.f32")
