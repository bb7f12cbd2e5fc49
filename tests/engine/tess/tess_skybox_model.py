#!/usr/bin/env python3
"""Model of "Tess_Skybox" in the test's 64 x 48 RGBA8 frame: a cube of six solid faces
(+X red, -X green, +Y blue, -Y yellow, +Z magenta, -Z cyan) seen from the origin by the
fixture's camera (vertical field of view 1.2 radians, aspect 64 / 48, +y up) looking along a
direction, the sky rotated by a yaw about +y. A pixel's ray is sampled along the inverse of the
rotation (a yaw a maps x to (cos a, 0, -sin a)); the face is the ray's major axis, times
brightness 1 and with transition 0.

Case file, one record a line:
  case <label>
  look <x> <y> <z> <yaw>
  expect <the frame's bytes, bottom row first, hex>
  end
"""
import math
import sys

WIDTH, HEIGHT = 64, 48
FOV = 1.2
FACES = {(0, 1): (255, 0, 0), (0, -1): (0, 255, 0), (1, 1): (0, 0, 255), (1, -1): (255, 255, 0),
         (2, 1): (255, 0, 255), (2, -1): (0, 255, 255)}

CASES = [
    ("along_x", (1.0, 0.0, 0.0), 0.0),
    ("along_minus_z", (0.0, 0.0, -1.0), 0.0),
    ("along_x_rotated", (1.0, 0.0, 0.0), math.pi / 2.0),
    ("along_minus_z_rotated", (0.0, 0.0, -1.0), math.pi / 2.0),
]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def yaw(v, angle):
    c, s = math.cos(angle), math.sin(angle)
    return (v[0] * c + v[2] * s, v[1], -v[0] * s + v[2] * c)


def frame(look, rotation):
    right = cross(look, (0.0, 1.0, 0.0))
    up = cross(right, look)
    t = math.tan(FOV / 2.0)
    out = bytearray()
    for py in range(HEIGHT):
        for px in range(WIDTH):
            vx = ((px + 0.5) / WIDTH * 2.0 - 1.0) * t * WIDTH / HEIGHT
            vy = ((py + 0.5) / HEIGHT * 2.0 - 1.0) * t
            ray = tuple(right[i] * vx + up[i] * vy + look[i] for i in range(3))
            s = yaw(ray, -rotation)
            axis = max(range(3), key=lambda i: abs(s[i]))
            out += bytes(FACES[(axis, 1 if s[axis] > 0 else -1)]) + b"\xff"
    return bytes(out)


def main(path):
    with open(path, "w") as out:
        for label, look, rotation in CASES:
            out.write(f"case {label}\nlook {look[0]:g} {look[1]:g} {look[2]:g} {rotation!r}\n")
            out.write(f"expect {frame(look, rotation).hex()}\nend\n")


if __name__ == "__main__":
    main(sys.argv[1])
