#!/usr/bin/env python3
"""The UI camera of a logical size w x h, in double precision: prints the 16 values of
view x projection, rows of row vectors (the engine's matrix layout), one line."""
import math
import sys


def normalised(v):
    n = math.sqrt(sum(c * c for c in v))
    return [c / n for c in v]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def look_at(eye, target, up):
    u = normalised(up)
    z = normalised([e - t for e, t in zip(eye, target)])
    x = normalised(cross(u, z))
    y = cross(z, x)
    return [[x[0], y[0], z[0], 0], [x[1], y[1], z[1], 0], [x[2], y[2], z[2], 0],
            [-dot(x, eye), -dot(y, eye), -dot(z, eye), 1]]


def perspective(fov_y, aspect, near, far):
    c = 1 / math.tan(fov_y / 2)
    return [[c / aspect, 0, 0, 0], [0, c, 0, 0], [0, 0, far / (near - far), -1],
            [0, 0, near * far / (near - far), 0]]


def main():
    w, h = float(sys.argv[1]), float(sys.argv[2])
    aspect = w / h
    d = 1 / math.tan(math.radians(15)) / aspect * (w / 2)
    view = look_at([w / 2, h / 2, -d], [w / 2, h / 2, 1], [0, -1, 0])
    projection = perspective(math.radians(30), aspect, d * 0.5, 2 * d)
    product = [[sum(view[r][k] * projection[k][c] for k in range(4)) for c in range(4)] for r in range(4)]
    print(" ".join(repr(v) for row in product for v in row))


main()
