#!/usr/bin/env python3
"""Runs the terrain test that writes the built triangles of every batch out, then checks each
terrain and view for cracks: every edge not on the terrain's 256 x 256-cell border is shared by
exactly two triangles, and no vertex lies inside another triangle's edge.

usage: terrain_cracks.py <test binary> <triangle file>"""
import math
import os
import subprocess
import sys

binary, dump = sys.argv[1], sys.argv[2]
environment = dict(os.environ, PELORIN_TERRAIN_CRACKS=dump)
subprocess.run([binary, "--gtest_filter=TerrainLodCracks.*"], env=environment, check=True,
               stdout=subprocess.DEVNULL)
SIDE = 256


def on_border(a, b):
    return (a[0] == b[0] and a[0] in (0, SIDE)) or (a[1] == b[1] and a[1] in (0, SIDE))


def check(name, triangles):
    edges = {}
    vertices = set()
    for t in triangles:
        vertices.update(t)
        for k in range(3):
            edge = tuple(sorted((t[k], t[(k + 1) % 3])))
            edges[edge] = edges.get(edge, 0) + 1
    faults = []
    for (a, b), count in edges.items():
        if count != (1 if on_border(a, b) else 2):
            faults.append(f"edge {a}-{b} in {count} triangles")
        steps = math.gcd(abs(b[0] - a[0]), abs(b[1] - a[1]))
        for s in range(1, steps):
            point = (a[0] + (b[0] - a[0]) * s // steps, a[1] + (b[1] - a[1]) * s // steps)
            if point in vertices:
                faults.append(f"vertex {point} inside edge {a}-{b}")
    print(f"{name}: {len(triangles)} triangles, {len(faults)} faults")
    for fault in faults[:10]:
        print("  " + fault)
    return not faults


ok = True
with open(dump, encoding="ascii") as text:
    lines = text.read().splitlines()
os.remove(dump)
i, views = 0, 0
while i < len(lines):
    head = lines[i].split()
    count = int(head[4])
    triangles = []
    for line in lines[i + 1:i + 1 + count]:
        n = [int(v) for v in line.split()]
        triangles.append(((n[0], n[1]), (n[2], n[3]), (n[4], n[5])))
    ok = check(f"batches of {head[1]}, view ({head[2]}, {head[3]})", triangles) and ok
    i += 1 + count
    views += 1
sys.exit(0 if ok and views == 10 else 1)
