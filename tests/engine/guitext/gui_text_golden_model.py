#!/usr/bin/python3
"""Model of the text goldens of GUITextGoldenTest.cpp: "Hello, world" in the engine font at 16
pixels, white on black, drawn by the GUI text renderer into a 160 x 160 target through the GUI
camera (gui_golden_model.py), plain, with a red shadow and with a red border. FreeType's own
bitmaps (python3-freetype, the engine's size, resolution and load flags) are placed as the text
renderer places glyphs: the pen starts at the rectangle's left and moves by the advances, each
glyph's box at (pen, top + baseline) rounded half away from zero plus its bearings; the shadow
is the box moved by (1, 1), the border the eight boxes around it one pixel wider and higher; the
copies are drawn before the glyph, each sampled linearly from its bitmap in the font program and
blended over. Writes golden/<name>.png (RGB rows from the top) and golden/<name>.boxes (one line
a glyph: the screen pixels left, top, right, bottom that its quads cover). Run it by hand after
changing a case:
  /usr/bin/python3 tests/engine/guitext/gui_text_golden_model.py media/Media/GUI/DejaVuSans.ttf tests/engine/guitext/golden
"""
import math
import os
import sys

import freetype

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "guirender"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "media", "shader"))
import gui_golden_model  # noqa: E402
import shader_model  # noqa: E402

SIZE = 160
CENTRE = SIZE / 2
TEXT = "Hello, world"
RECT_LEFT, RECT_TOP = 8, 48
WHITE = (1.0, 1.0, 1.0, 1.0)
RED = (1.0, 0.0, 0.0, 1.0)
CASES = {"plain": (False, False), "shadowed": (True, False), "bordered": (False, True)}


def rounded(x):
    return math.trunc(x + 0.5) if x > 0 else math.trunc(x - 0.5)


def glyphs(path):
    face = freetype.Face(path)
    face.set_char_size(16 * 64, 16 * 64, 96, 96)
    baseline = face.ascender * face.size.y_scale / float(1 << 22)
    flags = freetype.FT_LOAD_NO_AUTOHINT | freetype.FT_LOAD_LINEAR_DESIGN | freetype.FT_LOAD_RENDER
    out = []
    for ch in TEXT:
        face.load_char(ch, flags)
        slot = face.glyph
        bitmap = slot.bitmap
        pixels = []
        for row in range(bitmap.rows):
            pixels += list(bitmap.buffer[row * abs(bitmap.pitch):row * abs(bitmap.pitch) + bitmap.width])
        out.append((slot.metrics.horiAdvance / 64.0, bitmap.width, bitmap.rows, int(slot.metrics.horiBearingX / 64),
                    int(slot.metrics.horiBearingY / 64), pixels))
    return baseline, out


def quads(baseline, glyph_list, shadowed, bordered):
    """Per glyph, its quads in drawing order: (left, top, right, bottom, texture, colour)."""
    pen = float(RECT_LEFT)
    result = []
    for advance, w, h, bx, by, pixels in glyph_list:
        gx, gy = pen, RECT_TOP + baseline
        pen += advance
        if w == 0 or h == 0:
            continue
        # One empty texel around the bitmap, as the atlas keeps its glyphs apart.
        padded = [0] * ((w + 2) * (h + 2))
        for y in range(h):
            for x in range(w):
                padded[(y + 1) * (w + 2) + x + 1] = pixels[y * w + x]
        texture = shader_model.Texture(0, "texSampler", "a8", w + 2, h + 2, "linear", padded)

        def box(dx, dy, grow):
            left, top = rounded(gx + dx), rounded(gy + dy)
            return (left + bx, top - by, left + bx + w + grow, top - by + h + grow)

        own = []
        if shadowed:
            own.append(box(1, 1, 0) + (texture, RED))
        if bordered:
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    if dx or dy:
                        own.append(box(dx, dy, 1) + (texture, RED))
        own.append(box(0, 0, 0) + (texture, WHITE))
        result.append((own, w, h))
    return result


def gui_point(px, py):
    scale = gui_golden_model.SCALE
    return CENTRE + (px + 0.5 - CENTRE) / scale, CENTRE + (py + 0.5 - CENTRE) / scale


def screen_span(lo, hi):
    """The pixels whose centres the GUI camera puts inside (lo, hi)."""
    scale = gui_golden_model.SCALE
    first = math.ceil(CENTRE + (lo - CENTRE) * scale - 0.5)
    last = math.floor(CENTRE + (hi - CENTRE) * scale - 0.5)
    return first, last + 1


def draw(per_glyph):
    image = [[[0.0, 0.0, 0.0, 1.0] for _ in range(SIZE)] for _ in range(SIZE)]
    boxes = []
    for own, w, h in per_glyph:
        span = [SIZE, SIZE, 0, 0]
        for left, top, right, bottom, texture, colour in own:
            x0, x1 = screen_span(left, right)
            y0, y1 = screen_span(top, bottom)
            span = [min(span[0], x0), min(span[1], y0), max(span[2], x1), max(span[3], y1)]
            vertex = [gui_golden_model.byte(c) for c in colour] * 4
            for py in range(max(0, y0 - 1), min(SIZE, y1 + 1)):
                for px in range(max(0, x0 - 1), min(SIZE, x1 + 1)):
                    gx, gy = gui_point(px, py)
                    if not (left < gx < right and top < gy < bottom):
                        continue
                    # The quad's uv covers the bitmap, inside the padding.
                    u = (1 + (gx - left) / (right - left) * w) / (w + 2)
                    v = (1 + (gy - top) / (bottom - top) * h) / (h + 2)
                    src = shader_model.gui({"font"}, texture.sample(u, v), shader_model.corner_colour(vertex, u, 1 - v),
                                           [0.0] * 4, None)
                    src = [gui_golden_model.byte(min(1.0, max(0.0, c))) / 255.0 for c in src]
                    image[py][px] = gui_golden_model.blend("standard", src, image[py][px])
        boxes.append(span)
    rows = [bytes(gui_golden_model.byte(c) for pixel in row for c in pixel[:3]) for row in image]
    return rows, boxes


def main():
    font, folder = sys.argv[1], sys.argv[2]
    baseline, glyph_list = glyphs(font)
    for name, (shadowed, bordered) in CASES.items():
        rows, boxes = draw(quads(baseline, glyph_list, shadowed, bordered))
        gui_golden_model.write_png(os.path.join(folder, name + ".png"), rows)
        with open(os.path.join(folder, name + ".boxes"), "w") as out:
            for box in boxes:
                out.write("%d %d %d %d\n" % tuple(box))


if __name__ == "__main__":
    main()
