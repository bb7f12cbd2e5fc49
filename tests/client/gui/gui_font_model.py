"""FreeType's own Python binding as the judge of the client's GUI font.

  glyphs FONT POINTS CODEPOINT...   one line a glyph: code point, advance, image offset x and y,
                                     bitmap width and rows, then the bitmap's bytes in hex (rows
                                     from the top, one byte a pixel)
  golden FONT OUT.ppm SCENE         the picture the font's drawing of SCENE must give

Glyphs are loaded as the font loads them (no auto-hinting, 96 DPI), so both sides rasterise the
same outlines; the pictures are composited from these bitmaps over the background.
"""

import math
import sys

import freetype

DPI = 96
WIDTH, HEIGHT = 160, 48
BACKGROUND = (64, 128, 192)
WHITE = (255, 255, 255, 255)
RED = (255, 0, 0, 255)
# The pen's start; the baseline lands on a whole pixel: 20 - the font's ascender at 12 points.
PEN_X = 10.0
BASELINE = 20.0


def face_at(path, points):
    face = freetype.Face(path)
    face.set_char_size(int(points * 64), int(points * 64), DPI, DPI)
    return face


def glyph(face, codepoint, border=0.0, bold=0):
    """(advance, offset x, offset y, width, rows, bytes) of one glyph variant."""
    face.load_char(codepoint, freetype.FT_LOAD_NO_AUTOHINT)
    slot = face.glyph
    if bold > 0:
        freetype.FT_Outline_Embolden(freetype.byref(slot._FT_GlyphSlot.contents.outline), bold * 64)
    cbox = slot.outline.get_cbox()
    advance = max(math.ceil((cbox.xMax - cbox.xMin) / 64.0), slot.advance.x / 64.0)
    copy = slot.get_glyph()
    if border != 0.0:
        stroker = freetype.Stroker()
        stroker.set(int(border * 64), freetype.FT_STROKER_LINECAP_BUTT, freetype.FT_STROKER_LINEJOIN_ROUND, 0)
        copy.stroke(stroker, True)
    bitmap = copy.to_bitmap(freetype.FT_RENDER_MODE_NORMAL, 0, True).bitmap
    rows = [bytes(bitmap.buffer[r * bitmap.pitch:r * bitmap.pitch + bitmap.width]) for r in range(bitmap.rows)]
    return (advance, slot.metrics.horiBearingX / 64.0, -slot.metrics.horiBearingY / 64.0,
            bitmap.width, bitmap.rows, b"".join(rows))


def ascender(face):
    return face.ascender * face.size.y_scale / 65536.0 / 64.0


def blend(picture, x, y, coverage, colour):
    if 0 <= x < WIDTH and 0 <= y < HEIGHT:
        a = coverage / 255.0 * colour[3] / 255.0
        base = picture[y][x]
        picture[y][x] = tuple(round(base[i] * (1.0 - a) + colour[i] * a) for i in range(3))


def draw_line(face, picture, text, pen_x, pen_y, colour, border=0.0, bold=0):
    """The font's line drawing at scale 1: each bitmap one pixel right of its offset (the image's
    transparent margin), its top at the baseline minus the bearing."""
    columns = 0
    x = pen_x
    for character in text:
        code = ord(character)
        advance, ox, oy, width, rows, data = glyph(face, 32 if code == 9 else code, border, bold)
        left = round(x + ox) + 1
        top = round(pen_y + ascender(face) + oy)
        for r in range(rows):
            for c in range(width):
                blend(picture, left + c, top + r, data[r * width + c], colour)
        step = advance + (1 if bold not in (0, -1) else 0)
        columns += 2 if code > 255 else 1
        x += step
        if code == 9 and columns % 4:
            remainder = columns % 4
            columns += 4 - remainder
            x += (9 - 2 * remainder) * step


def scene(face, name):
    picture = [[BACKGROUND] * WIDTH for _ in range(HEIGHT)]
    pen_y = BASELINE - ascender(face)
    if name == "border":
        draw_line(face, picture, "A", PEN_X, pen_y, RED, border=1.2)
        draw_line(face, picture, "A", PEN_X + 2, pen_y + 2, WHITE)
    elif name == "thin-border":
        draw_line(face, picture, "A", PEN_X, pen_y, WHITE)
    elif name == "tab":
        draw_line(face, picture, "a\tb", PEN_X, pen_y, WHITE)
    elif name == "bold":
        draw_line(face, picture, "abc", PEN_X, pen_y, WHITE, bold=1)
    else:
        raise SystemExit("unknown scene " + name)
    return picture


def main():
    command, path = sys.argv[1], sys.argv[2]
    if command == "glyphs":
        face = face_at(path, float(sys.argv[3]))
        for code in sys.argv[4:]:
            advance, ox, oy, width, rows, data = glyph(face, int(code))
            print(code, advance, ox, oy, width, rows, data.hex() or "-")
    elif command == "golden":
        picture = scene(face_at(path, 12.0), sys.argv[4])
        with open(sys.argv[3], "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT))
            out.write(b"".join(bytes(pixel) for row in picture for pixel in row))
    else:
        raise SystemExit("unknown command " + command)


if __name__ == "__main__":
    main()
