#!/usr/bin/env python3
"""Model of the GUI material families drawn by the GUI render manager into a 32 x 32 RGBA8
target: one screen-aligned quad each, as GUIGoldenTest.cpp queues it, through the GUI camera
(content at z = 0 drawn 0.8660254 / 0.86460316 times a pixel per unit around the centre), the
programs of media/Media/ZephCore/shader/headers/gui.glsl and the material's blend preset.
Writes golden/<family>.png (RGB rows from the top). Run it by hand after changing a family:
  python3 tests/engine/guirender/gui_golden_model.py tests/engine/guirender/golden
"""
import math
import os
import struct
import sys
import zlib

# What the GUI programs compute and how textures are sampled: the shader media's own model.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "media", "shader"))
import shader_model  # noqa: E402

SIZE = 32
SCALE = 0.5 / (0.86460316 * math.tan(math.pi / 6))
BG = (64, 128, 192, 255)
BLACK = (0, 0, 0, 255)


def rgba(w, h, texels, filtering):
    return shader_model.Texture(0, "texSampler", "rgba8", w, h, filtering, [c for t in texels for c in t])


def texture4():
    return rgba(4, 4, [(i * 80, j * 80, 255 - i * 60, 255) for j in range(4) for i in range(4)], "point")


def mask4():
    return rgba(4, 4, [(255, 255, 255, ((i + j) % 4) * 85) for j in range(4) for i in range(4)], "point")


def coverage4():
    alphas = [0, 64, 128, 255, 64, 128, 255, 128, 128, 255, 128, 64, 255, 128, 64, 0]
    return shader_model.Texture(0, "texSampler", "a8", 4, 4, "linear", alphas)


def plain(r, g, b, a=255):
    return rgba(2, 2, [(r, g, b, a)] * 4, "linear")


def byte(c):
    return min(255, max(0, int(c * 255.0 + 0.5)))


def blend(preset, src, dst):
    sa = src[3]
    if preset == "standard":
        rgb = [s * sa + d * (1 - sa) for s, d in zip(src[:3], dst[:3])]
    elif preset == "stacking":
        rgb = [d * s for s, d in zip(src[:3], dst[:3])]
    elif preset == "fade":
        rgb = [s * d + d for s, d in zip(src[:3], dst[:3])]
    elif preset == "lightness":
        rgb = [s * sa + d * s for s, d in zip(src[:3], dst[:3])]
    alpha = sa * (1 - dst[3]) + dst[3]
    return [min(1.0, max(0.0, x)) for x in rgb + [alpha]]


WHITE = (1.0, 1.0, 1.0, 1.0)
NONE = (0.0, 0.0, 0.0, 0.0)

# family: clear, area, program switches, blend, texture, mask, colours, brightness
FAMILIES = {
    "corners": (BLACK, (4, 4, 28, 28), set(), "standard", plain(255, 255, 255), None,
                [(1, 0, 0, 1), (0, 1, 0, 1), (0, 0, 1, 1), (1, 1, 1, 0.5)], [NONE] * 4),
    "mask": (BG, (8, 8, 24, 24), {"mask"}, "standard", texture4(), mask4(), [WHITE] * 4,
             [(0.2, 0, 0, 0)] * 4),
    "greyed": (BG, (8, 8, 24, 24), {"grey result"}, "standard", texture4(), None, [WHITE] * 4, [NONE] * 4),
    "stacking": (BG, (4, 4, 28, 28), {"stack"}, "stacking", plain(200, 100, 50), None,
                 [(1, 1, 1, 1), (1, 1, 1, 0.5), (1, 1, 1, 0.25), (1, 1, 1, 0)], [NONE] * 4),
    "fade": (BG, (4, 4, 28, 28), {"fade"}, "fade", plain(100, 150, 200), None,
             [(1, 1, 1, 1), (1, 1, 1, 0.6), (1, 1, 1, 0.3), (1, 1, 1, 0.1)], [NONE] * 4),
    "lightness": (BG, (4, 4, 28, 28), {"gray"}, "lightness", plain(200, 100, 50), None,
                  [(1, 1, 1, 1), (1, 0.5, 0.5, 1), (0.5, 1, 0.5, 0.5), (0.5, 0.5, 1, 0.75)],
                  [(0.1, 0.1, 0.1, 0)] * 4),
    "font": (BG, (8, 8, 24, 24), {"font"}, "standard", coverage4(), None,
             [(1, 1, 0, 1), (1, 0, 1, 1), (0, 1, 1, 1), (1, 1, 1, 1)], [NONE] * 4),
}


def draw(family):
    clear, area, switches, preset, texture, mask, colours, brightness = FAMILIES[family]
    left, top, right, bottom = area
    # As the vertices store them: bytes, top-left, top-right, bottom-left, bottom-right.
    colours = [byte(c) for corner in colours for c in corner]
    brightness = [byte(c) for corner in brightness for c in corner]
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            dst = [c / 255.0 for c in clear]
            gx = 16 + (px + 0.5 - 16) / SCALE
            gy = 16 + (py + 0.5 - 16) / SCALE
            if left < gx < right and top < gy < bottom:
                u = (gx - left) / (right - left)
                v = (gy - top) / (bottom - top)
                m = mask.sample(u, v) if mask is not None else None
                # The shader model's quad coordinates run upwards.
                src = shader_model.gui(switches, texture.sample(u, v), shader_model.corner_colour(colours, u, 1 - v),
                                       shader_model.corner_colour(brightness, u, 1 - v), m)
                src = [byte(min(1.0, max(0.0, c))) / 255.0 for c in src]
                dst = blend(preset, src, dst)
            row.extend(byte(c) for c in dst[:3])
        rows.append(bytes(row))
    return rows


def inside(rect, x, y):
    left, top, right, bottom = rect
    return left <= x < right and top <= y < bottom


def layered_picture(size, bg, colours_at):
    """Rows of a size x size target: the clear colour bg under the colours, in drawing order, that
    colours_at gives for the GUI point each pixel's centre shows (content at z = 0)."""
    centre = size / 2
    out = []
    for py in range(size):
        row = []
        for px in range(size):
            dst = [c / 255.0 for c in bg]
            gx, gy = centre + (px + 0.5 - centre) / SCALE, centre + (py + 0.5 - centre) / SCALE
            for colour in colours_at(gx, gy):
                dst = blend("standard", [byte(c) / 255.0 for c in colour], dst)
            row.extend(byte(c) for c in dst[:3])
        out.append(bytes(row))
    return out


def write_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    width, height = len(rows[0]) // 3, len(rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "golden")
    for family in FAMILIES:
        write_png(os.path.join(folder, family + ".png"), draw(family))


if __name__ == "__main__":
    main()
