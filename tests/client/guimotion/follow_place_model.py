#!/usr/bin/env python3
"""The placing rule of a follow window, written from its definition, to judge the client's.

Reads a JSON list of cases from argv[1]; each has "point" [x, y, z], "matrix" (16 floats, row
major, row vectors: clip = (x, y, z, 1) M), "camera" [x, y, z], "anchor" [x, y], "autoScale",
"maxScale", "minScale", "baseWidth" and "baseHeight" ([scale, offset]). Prints one line per
case: x scale, x offset, y scale, y offset, width scale, width offset, height scale, height
offset.
"""
import json
import math
import sys


def place(case):
    px, py, pz = case["point"]
    m = case["matrix"]
    clip = [px * m[c] + py * m[4 + c] + pz * m[8 + c] + m[12 + c] for c in range(4)]
    x, y, z, w = clip
    if abs(z) > w:
        distance, sx, sy = 0.0, -2.0, -2.0
    else:
        distance = math.dist(case["point"], case["camera"])
        sx, sy = (x / w + 1) * 0.5, 0.5 - (y / w) * 0.5
    width, height = list(case["baseWidth"]), list(case["baseHeight"])
    if case["autoScale"]:
        s = case["maxScale"] if distance == 0 else min(case["maxScale"], 11 / distance)
        s = max(s, case["minScale"])
        width = [v * s for v in width]
        height = [v * s for v in height]
    ax, ay = case["anchor"]
    return [sx - ax * width[0], -ax * width[1], sy - ay * height[0], -ay * height[1]] + width + height


for case in json.loads(sys.argv[1]):
    print(" ".join(repr(v) for v in place(case)))
