#!/usr/bin/env python3
"""Runs the mesher test that writes the floor's mesh out and sums its triangles' areas with
numpy: a 16 x 16 floor of whole voxels has area 256.

usage: floor_area.py <test binary> <mesh file>"""
import os
import subprocess
import sys

import numpy

binary, mesh_file = sys.argv[1], sys.argv[2]
environment = dict(os.environ, PELORIN_FLOOR_MESH=mesh_file)
subprocess.run([binary, "--gtest_filter=VoxelMesherSurfaceNetsTest.WritesTheFloorMeshOut"], env=environment, check=True)
with open(mesh_file, encoding="ascii") as text:
    vertices, triangles = (int(n) for n in text.readline().split())
    rows = numpy.loadtxt(text)
positions = rows[:vertices]
indices = rows[vertices:vertices + triangles].astype(int)
a, b, c = (positions[indices[:, k]] for k in range(3))
area = 0.5 * numpy.linalg.norm(numpy.cross(b - a, c - a), axis=1).sum()
os.remove(mesh_file)
print(f"floor area {area:.6f}")
sys.exit(0 if abs(area - 256.0) < 1e-3 else 1)
