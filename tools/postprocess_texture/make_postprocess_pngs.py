#!/usr/bin/env python3
"""Writes the engine media's post-processing textures: "vignette.png", "roundgradient.png",
"radiation.png" and "lut_identity.png".

Usage: make_postprocess_pngs.py FOLDER

RGBA, rows unfiltered, every run writes the same bytes. The masks are grey (r = g = b, alpha
255), 128 x 128, and read by their red channel:

- "vignette.png": 1 inside a radius of 0.35 of the side from the centre, falling smoothly to 0
  at the corners (radius 0.707).
- "roundgradient.png": the torch's light, 1 inside a radius of 0.15 falling smoothly to 0 at 0.45.
- "radiation.png": 48 thin rays from the centre, each 1 on its axis and 0 half a ray's angle
  away, faded out inside a radius of 0.3 so the middle of the screen stays clear.
- "lut_identity.png": the identity colour lookup in the layout "Lut" reads, 256 x 16: 16 slices of
  16 x 16 texels side by side; texel (16 b + r, g), g counted from the top row, holds the colour
  (r, g, b) * 17. A table of the same layout with other colours maps them instead.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
# The PNG writer is the shadow image's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shadow_texture"))
from make_shadow_png import encode_png  # noqa: E402

MASK = 128
RAYS = 48


def smoothstep(edge0, edge1, x):
    t = min(max((x - edge0) / (edge1 - edge0), 0.0), 1.0)
    return t * t * (3.0 - 2.0 * t)


def radius(x, y):
    return math.hypot((x + 0.5) / MASK - 0.5, (y + 0.5) / MASK - 0.5)


def vignette(x, y):
    return 1.0 - smoothstep(0.35, 0.707, radius(x, y))


def round_gradient(x, y):
    return 1.0 - smoothstep(0.15, 0.45, radius(x, y))


def radiation(x, y):
    angle = math.atan2((y + 0.5) / MASK - 0.5, (x + 0.5) / MASK - 0.5)
    phase = (angle / (2.0 * math.pi) * RAYS) % 1.0
    ray = max(0.0, 1.0 - abs(phase - 0.5) * 4.0)
    return ray * smoothstep(0.3, 0.5, radius(x, y))


def grey_png(value):
    def texel(x, y):
        level = int(math.floor(value(x, y) * 255.0 + 0.5))
        return bytes((level, level, level, 255))

    rows = b"".join(b"\x00" + b"".join(texel(x, y) for x in range(MASK)) for y in range(MASK))
    return encode_png(MASK, MASK, 6, rows)


def identity_lut_png():
    rows = b"".join(b"\x00" + b"".join(bytes(((x % 16) * 17, g * 17, (x // 16) * 17, 255)) for x in range(256))
                    for g in range(16))
    return encode_png(256, 16, 6, rows)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    made = {
        "vignette.png": grey_png(vignette),
        "roundgradient.png": grey_png(round_gradient),
        "radiation.png": grey_png(radiation),
        "lut_identity.png": identity_lut_png(),
    }
    for name, data in made.items():
        with open(os.path.join(argv[1], name), "wb") as out:
            out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
