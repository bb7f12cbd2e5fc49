#!/usr/bin/env python3
"""Runs the stream test that writes a "collision.xcs" and a "terrain.vert" and reads both with
struct, from the layouts alone: big-endian counts and keys, little-endian raw arrays.

usage: terrain_file_layouts.py <test binary> <folder>"""
import os
import struct
import subprocess
import sys

binary, folder = sys.argv[1], sys.argv[2]
os.makedirs(folder, exist_ok=True)
subprocess.run([binary, "--gtest_filter=TerrainMeshDataStreamTest.WritesTheLayoutFilesOut"],
               env=dict(os.environ, PELORIN_TERRAIN_FILES=folder), check=True)


class Reader:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        self.at = 0
        os.remove(path)

    def take(self, fmt):
        values = struct.unpack_from(fmt, self.data, self.at)
        self.at += struct.calcsize(fmt)
        return values

    def count_and(self, element):
        (n,) = self.take(">i")
        return list(self.take("<%d%s" % (n * len(element), element[0]))) if n else []


xcs = Reader(os.path.join(folder, "collision.xcs"))
assert xcs.take("B") == (3,)
(blocks,) = xcs.take(">i")
found = {}
for _ in range(blocks):
    key = xcs.take(">3i")
    (slots,) = xcs.take("b")
    meshes = []
    for _ in range(slots):
        (present,) = xcs.take("B")
        if present:
            meshes.append((xcs.count_and("fff"), xcs.count_and("i"), xcs.count_and("fff")))
        else:
            meshes.append(None)
    found[key] = meshes
vertices = xcs.count_and("fff")
indices = xcs.count_and("i")
assert xcs.at == len(xcs.data), "bytes after the collision indices"
assert list(found) == [(-2, 14, 30), (0, 0, 0)], found.keys()
slope = found[(-2, 14, 30)]
assert [m is not None for m in slope] == [True, False, True, False]
assert slope[0][0] == [2.5, 3, 4, 5, 3.25, 4, 2.5, 6, 7.75] and slope[0][1] == [0, 2, 1]
assert found[(0, 0, 0)][0][1] == [0, 2, 1, 1, 2, 3]
assert vertices == [-2, 15, 30, -1, 15, 30, -2, 15, 31] and indices == [0, 2, 1]

vert = Reader(os.path.join(folder, "terrain.vert"))
assert vert.take("B") == (0,)
assert vert.take(">i") == (1,)
assert vert.take(">3i") == (3, -1, 0)
(records,) = vert.take(">i")
assert records == 2
for seed in (1, 2):
    word, half, a, b = vert.take("<QI4s4s")
    raw = struct.pack("<QI4s4s", word, half, a, b)
    assert raw == bytes((seed * 31 + i) % 256 for i in range(20)), raw
assert vert.at == len(vert.data)
print("collision.xcs and terrain.vert read as laid out")
