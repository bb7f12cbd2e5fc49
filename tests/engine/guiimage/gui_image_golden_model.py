#!/usr/bin/env python3
"""Model of the image goldens of GUIImageGoldenTest.cpp on a 256 x 256 target, drawn by the GUI
render manager through the GUI camera (content at z = 0 scaled about the centre as
gui_golden_model.py describes):
- ninepatch: a 16 x 16 point-sampled image with insets of 4 stretched as nine patches to
  (28, 98)-(228, 158) in the plain GUI material;
- pentagon: a pentagon of radius 60 about (128, 128), its corners rounded to whole pixels,
  filled in one colour by the irregular renderer's program.
Writes golden/<name>.png (RGB rows from the top). Run it by hand after changing a case:
  python3 tests/engine/guiimage/gui_image_golden_model.py tests/engine/guiimage/golden
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "guirender"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "media", "shader"))
import gui_golden_model  # noqa: E402
import shader_model  # noqa: E402

SIZE = 256
CENTRE = SIZE / 2
BG = (64, 128, 192, 255)
NINE_PATCH = (28, 98, 228, 158)
INSET = 4
PENTAGON_COLOUR = (1.0, 0.5, 0.0, 0.75)


def patch_texel(i, j):
    """The 16 x 16 image: its nine cells in plain colours, the middle cell a ramp."""
    column = 0 if i < INSET else (2 if i >= 16 - INSET else 1)
    row = 0 if j < INSET else (2 if j >= 16 - INSET else 1)
    if column == 1 and row == 1:
        return (40 + (i - INSET) * 25, 40 + (j - INSET) * 25, 200, 255)
    if column != 1 and row != 1:
        return (200, 40, 40, 255)
    return (40, 200, 40, 255)


def patch_texture():
    texels = [patch_texel(i, j) for j in range(16) for i in range(16)]
    return shader_model.Texture(0, "texSampler", "rgba8", 16, 16, "point", [c for t in texels for c in t])


def gui_point(px, py):
    scale = gui_golden_model.SCALE
    return CENTRE + (px + 0.5 - CENTRE) / scale, CENTRE + (py + 0.5 - CENTRE) / scale


def split(lo, hi):
    """Screen lines and texture lines of a stretched axis."""
    return [lo, lo + INSET, hi - INSET, hi], [0.0, INSET / 16, (16 - INSET) / 16, 1.0]


def stretch_uv(g, lines):
    screen, texture = lines
    for k in range(3):
        if screen[k] < g < screen[k + 1]:
            return texture[k] + (g - screen[k]) * (texture[k + 1] - texture[k]) / (screen[k + 1] - screen[k])
    return None


def ninepatch():
    texture = patch_texture()
    left, top, right, bottom = NINE_PATCH
    columns, rows = split(left, right), split(top, bottom)
    white = [255] * 16
    out = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            dst = [c / 255.0 for c in BG]
            gx, gy = gui_point(px, py)
            u, v = stretch_uv(gx, columns), stretch_uv(gy, rows)
            if u is not None and v is not None:
                src = shader_model.gui(set(), texture.sample(u, v), shader_model.corner_colour(white, u, 1 - v),
                                       [0.0] * 4, None)
                src = [gui_golden_model.byte(min(1.0, max(0.0, c))) / 255.0 for c in src]
                dst = gui_golden_model.blend("standard", src, dst)
            row.extend(gui_golden_model.byte(c) for c in dst[:3])
        out.append(bytes(row))
    return out


def rounded(x):
    return math.trunc(x + 0.5) if x > 0 else math.trunc(x - 0.5)


def pentagon_points():
    points = []
    for k in range(5):
        angle = math.radians(-90 + 72 * k)
        points.append((rounded(CENTRE + 60 * math.cos(angle)), rounded(CENTRE + 60 * math.sin(angle))))
    return points


def inside(points, x, y):
    # Convex and wound one way: on the same side of every edge.
    sides = []
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        sides.append((bx - ax) * (y - ay) - (by - ay) * (x - ax) > 0)
    return all(sides) or not any(sides)


def filled_polygon(points, colour):
    """Rows of the background with the convex polygon blended over it in the colour (0 to 1)."""
    out = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            dst = [c / 255.0 for c in BG]
            if inside(points, *gui_point(px, py)):
                dst = gui_golden_model.blend("standard", colour, dst)
            row.extend(gui_golden_model.byte(c) for c in dst[:3])
        out.append(bytes(row))
    return out


def pentagon():
    return filled_polygon(pentagon_points(), [gui_golden_model.byte(c) / 255.0 for c in PENTAGON_COLOUR])


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "golden")
    gui_golden_model.write_png(os.path.join(folder, "ninepatch.png"), ninepatch())
    gui_golden_model.write_png(os.path.join(folder, "pentagon.png"), pentagon())


if __name__ == "__main__":
    main()
