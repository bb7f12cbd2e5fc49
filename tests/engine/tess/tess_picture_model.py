#!/usr/bin/env python3
"""Model of where the picture factory puts a quad of a standard renderable in its 128 x 128
picture: a perspective camera at a position looking along -z with +y up, a vertical field of
view in radians, aspect 1. A world point (x, y, z) lands at ndc = (c x', c y') / -z' with
c = 1 / tan(fov / 2) and (x', y', z') the point less the camera's position; pixel = (ndc + 1) / 2
times 128, bottom row first.

Case file, one record a line:
  case <label>
  camera <x> <y> <z> <fov>
  quad <x0> <y0> <x1> <y1> <z>         the quad's corners in the world, at one depth
  expect <left> <bottom> <right> <top> the covered pixels, inclusive
  end
"""
import math
import sys

SIZE = 128


def pixel_span(a, b):
    """Pixels whose centres lie between two window coordinates."""
    low, high = min(a, b), max(a, b)
    return math.ceil(low - 0.5), math.ceil(high - 0.5) - 1


def project(camera, fov, x, y, z):
    c = 1.0 / math.tan(fov / 2.0)
    dx, dy, dz = x - camera[0], y - camera[1], z - camera[2]
    return ((c * dx / -dz + 1.0) * SIZE / 2.0, (c * dy / -dz + 1.0) * SIZE / 2.0)


CASES = [
    ("off_centre", (0.0, 0.0, 4.0), math.pi / 2.0, (-1.0, -2.0, 2.0, 1.0, 0.0)),
    ("moved_camera", (1.0, 0.5, 6.0), math.pi / 3.0, (-0.5, -0.5, 1.5, 2.0, 1.0)),
]


def main(path):
    with open(path, "w") as out:
        for label, camera, fov, (x0, y0, x1, y1, z) in CASES:
            left, bottom = project(camera, fov, x0, y0, z)
            right, top = project(camera, fov, x1, y1, z)
            xs, ys = pixel_span(left, right), pixel_span(bottom, top)
            out.write(f"case {label}\n")
            out.write(f"camera {camera[0]:g} {camera[1]:g} {camera[2]:g} {fov!r}\n")
            out.write(f"quad {x0:g} {y0:g} {x1:g} {y1:g} {z:g}\n")
            out.write(f"expect {xs[0]} {ys[0]} {xs[1]} {ys[1]}\n")
            out.write("end\n")


if __name__ == "__main__":
    main(sys.argv[1])
