"""Nearest and bilinear filtering of the 2 x 2 test texture, clamped to the edge.

Usage: filtering_model.py nearest|bilinear WIDTH HEIGHT
Prints the RGBA values of WIDTH x HEIGHT pixel centres, bottom row first, that sample the
texture stretched over the whole area.
"""
import math
import sys

# Rows bottom first: red, green; blue, white.
TEXELS = [[(255, 0, 0, 255), (0, 255, 0, 255)], [(0, 0, 255, 255), (255, 255, 255, 255)]]


def clamp(i):
    return min(max(i, 0), 1)


def nearest(u, v):
    return TEXELS[clamp(int(math.floor(v * 2)))][clamp(int(math.floor(u * 2)))]


def bilinear(u, v):
    x = u * 2 - 0.5
    y = v * 2 - 0.5
    x0 = math.floor(x)
    y0 = math.floor(y)
    fx = x - x0
    fy = y - y0
    out = []
    for c in range(4):
        def t(i, j):
            return TEXELS[clamp(j)][clamp(i)][c]
        bottom = t(x0, y0) * (1 - fx) + t(x0 + 1, y0) * fx
        top = t(x0, y0 + 1) * (1 - fx) + t(x0 + 1, y0 + 1) * fx
        out.append(int(round(bottom * (1 - fy) + top * fy)))
    return out


def main():
    mode, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    sample = nearest if mode == "nearest" else bilinear
    for y in range(height):
        row = []
        for x in range(width):
            row.extend(sample((x + 0.5) / width, (y + 0.5) / height))
        print(" ".join(str(value) for value in row))


main()
