#!/usr/bin/env python3
"""Writes the editor's icons of light and sound nodes under a media folder.

Usage: make_node_icons.py MEDIA_FOLDER

Writes "Media/Neccessary/Light/light-directional.png", "light-spot.png", "light-point.png" and
"light-area.png" beside it, and "Media/Textures/sound.png". Each is 64 x 64 RGBA and opaque: the
editor draws a light's icon with blending off, so the ground is a dark slate tile with a lighter
rim rather than a clear one. On it one pictogram: three parallel arrows (directional), a lamp
head with its cone (spot), a bulb with rays (point), a panel shining downwards (area), a speaker
with two sound waves (sound). The icons are drawn mirrored across, so the light pictograms are
symmetric. Each pixel is the mean of 4 x 4 samples, every sample taking the last shape that
covers it. Rows are unfiltered.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
# The PNG writer is the shadow image's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shadow_texture"))
from make_shadow_png import encode_png  # noqa: E402

SIZE = 64
SAMPLES = 4
GROUND = (38, 44, 56)
RIM = (84, 96, 118)
RIM_WIDTH = 3
LIGHT = (255, 214, 90)
GLOW = (150, 132, 72)
METAL = (188, 192, 200)
GROOVE = (110, 114, 124)
SOUND = (120, 210, 250)


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def segment(ax, ay, bx, by, half_width):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= half_width
    return inside


def polygon(points):
    """Even-odd fill of a closed polygon."""
    def inside(x, y):
        crossing = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                crossing = not crossing
        return crossing
    return inside


def arc(cx, cy, r, half_width, half_angle):
    """A ring of the radius opening towards +x."""
    def inside(x, y):
        if abs(math.hypot(x - cx, y - cy) - r) > half_width:
            return False
        return abs(math.atan2(y - cy, x - cx)) <= half_angle
    return inside


def arrow(x, top, tip):
    return [(LIGHT, segment(x, top, x, tip - 8, 2.5)), (LIGHT, polygon([(x - 7, tip - 11), (x + 7, tip - 11), (x, tip)]))]


def directional():
    shapes = []
    for x in (18, 32, 46):
        shapes += arrow(x, 10, 54)
    return shapes


def spot():
    cone = [(20, 22), (44, 22), (56, 56), (8, 56)]
    return [(GLOW, polygon(cone)), (LIGHT, segment(20, 22, 8, 56, 1.5)), (LIGHT, segment(44, 22, 56, 56, 1.5)),
            (METAL, polygon([(25, 8), (39, 8), (45, 22), (19, 22)])), (LIGHT, box(21, 20, 43, 24))]


def point():
    shapes = []
    for step in range(-3, 4):
        # Rays over the upper half and the sides; the base stands below.
        angle = math.radians(-90 + step * 36)
        c, s = math.cos(angle), math.sin(angle)
        shapes.append((LIGHT, segment(32 + 17 * c, 26 + 17 * s, 32 + 23 * c, 26 + 23 * s, 1.8)))
    shapes += [(LIGHT, disc(32, 26, 13)), (LIGHT, polygon([(24, 34), (40, 34), (37, 44), (27, 44)])),
               (METAL, box(26, 44, 38, 54))]
    shapes += [(GROOVE, box(26, y, 38, y + 1)) for y in (47, 51)]
    return shapes


def area():
    shapes = [(GLOW, polygon([(12, 22), (52, 22), (56, 56), (8, 56)]))]
    shapes += [(LIGHT, segment(x, 28, x + (x - 32) * 0.12, 52, 1.5)) for x in (16, 24, 32, 40, 48)]
    shapes += [(METAL, box(10, 10, 54, 22)), (LIGHT, box(13, 13, 51, 19))]
    return shapes


def sound():
    return [(SOUND, box(10, 24, 21, 40)), (SOUND, polygon([(21, 24), (33, 12), (33, 52), (21, 40)])),
            (SOUND, arc(34, 32, 10, 1.8, math.radians(50))), (SOUND, arc(34, 32, 19, 1.8, math.radians(50)))]


def colour_at(shapes, x, y):
    for colour, inside in reversed(shapes):
        if inside(x, y):
            return colour
    rim = min(x, y, SIZE - x, SIZE - y) < RIM_WIDTH
    return RIM if rim else GROUND


def png(shapes):
    rows = b""
    for row in range(SIZE):
        rows += b"\x00"
        for column in range(SIZE):
            total = [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = colour_at(shapes, column + (sx + 0.5) / SAMPLES, row + (sy + 0.5) / SAMPLES)
                    total = [t + c for t, c in zip(total, colour)]
            rows += bytes(int(round(t / (SAMPLES * SAMPLES))) for t in total) + b"\xff"
    return encode_png(SIZE, SIZE, 6, rows)


ICONS = [
    ("Media/Neccessary/Light/light-directional.png", directional),
    ("Media/Neccessary/Light/light-spot.png", spot),
    ("Media/Neccessary/Light/light-point.png", point),
    ("Media/Neccessary/Light/light-area.png", area),
    ("Media/Textures/sound.png", sound),
]


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    for name, shapes in ICONS:
        path = os.path.join(argv[1], name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(png(shapes()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
