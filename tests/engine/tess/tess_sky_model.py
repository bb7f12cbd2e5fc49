#!/usr/bin/env python3
"""Model of the sky objects' programs in the test's 64 x 48 RGBA8 frame, seen by the fixture's
camera (at the origin looking along -z, +y up, vertical field of view 1.2 radians, aspect
64 / 48): a "Tess_Sky" plane at z = -10 filling the frame in its ambient colour (no scene, so
no fog), then a "Tess_Sun" quad at z = -5 whose one texel times the ambient white is added by
its alpha (SRC_ALPHA, ONE). A pixel belongs to the disc when its centre lies inside the
projected quad.

Case file, one record a line, hex bytes without separators:
  case <label>
  sky <r> <g> <b> <a>                  the sky's ambient colour
  sun <x0> <y0> <x1> <y1> <rgba>       the sun quad at z = -5 and its texel
  expect <the frame's bytes, bottom row first>
  end
"""
import math
import sys

WIDTH, HEIGHT = 64, 48
FOV = 1.2
SUN_Z = -5.0


def to_byte(c):
    return int(math.floor(min(max(c, 0.0), 1.0) * 255.0 + 0.5))


def ndc(x, y, z):
    c = 1.0 / math.tan(FOV / 2.0)
    aspect = WIDTH / HEIGHT
    return (c / aspect * x / -z, c * y / -z)


CASES = [
    ("sun_over_sky", (0.2, 0.4, 0.6, 1.0), (-1.1, -0.7, 0.9, 1.3), bytes([255, 200, 100, 128])),
    ("faint_sun", (0.5, 0.1, 0.3, 1.0), (0.3, -1.9, 2.2, 0.1), bytes([40, 240, 200, 64])),
]


def frame(sky, sun, texel):
    left, bottom = ndc(sun[0], sun[1], SUN_Z)
    right, top = ndc(sun[2], sun[3], SUN_Z)
    alpha = texel[3] / 255.0
    out = bytearray()
    for py in range(HEIGHT):
        for px in range(WIDTH):
            x = (px + 0.5) / WIDTH * 2.0 - 1.0
            y = (py + 0.5) / HEIGHT * 2.0 - 1.0
            colour = list(sky)
            if left <= x < right and bottom <= y < top:
                colour = [colour[i] + texel[i] / 255.0 * alpha for i in range(4)]
            out += bytes(to_byte(c) for c in colour)
    return bytes(out)


def main(path):
    with open(path, "w") as out:
        for label, sky, sun, texel in CASES:
            out.write(f"case {label}\n")
            out.write("sky " + " ".join(f"{c:g}" for c in sky) + "\n")
            out.write("sun " + " ".join(f"{c:g}" for c in sun) + f" {texel.hex()}\n")
            out.write(f"expect {frame(sky, sun, texel).hex()}\n")
            out.write("end\n")


if __name__ == "__main__":
    main(sys.argv[1])
