#!/usr/bin/env python3
"""The rotate gizmo's ring mesh built again from its recipe: the ring radius and thickness in
world units at the distance, the segment count from the ring's apparent size, a 13-point cross
section swept through N + 1 steps, and two triangles between neighbouring section points.
Arguments: vertical field of view (radians), viewport height, distance, radius and thickness in
pixels. Prints N, then each vertex (position then normal) on a line, then the indices on one line."""
import math
import sys

fov, height, distance, radius_px, thickness_px = (float(a) for a in sys.argv[1:6])
world = lambda px: distance * 2 * math.tan(fov / 2) * px / int(height)
r, t = world(radius_px), world(thickness_px)
n = int(min(max(2 * math.atan(0.45 * r / distance), 0.0), 1.0) * 96 + 32)
print(n)
section = [(t / 2 * math.sin(math.radians(30 * k)) + r, t / 2 * math.cos(math.radians(30 * k)),
            math.sin(math.radians(30 * k)), math.cos(math.radians(30 * k))) for k in range(13)]
for j in range(n + 1):
    f = 2 * math.pi * j / n
    for x, z, nx, nz in section:
        print("%.9g %.9g %.9g %.9g %.9g %.9g" % (x * math.cos(f), x * math.sin(f), z,
                                                 nx * math.cos(f), nx * math.sin(f), nz))
indices = []
for j in range(n):
    for k in range(12):
        b = 13 * j + k
        indices += [b, b + 1, b + 14, b, b + 14, b + 13]
print(" ".join(str(i) for i in indices))
