#!/usr/bin/python3
# FreeType's own answers for the font tests, through python3-freetype on the same file, char
# size, resolution and load flags as the engine. Usage: freetype_oracle.py FONT SIZE CODEPOINT...
# Prints "metrics baseline descender linespacing", then per character
# "glyph code advance width rows bearingx bearingy" and a line of its bitmap as hex bytes
# (mono bits expanded to 0 or 255), rows from the top.
import sys

import freetype

path, size = sys.argv[1], float(sys.argv[2])
face = freetype.Face(path)
face.set_char_size(int(size * 64), int(size * 64), 96, 96)
scale = face.size.y_scale / float(1 << 22)
print("metrics %.4f %.4f %.4f" % (face.ascender * scale, face.descender * scale, face.height * scale))
flags = freetype.FT_LOAD_NO_AUTOHINT | freetype.FT_LOAD_LINEAR_DESIGN | freetype.FT_LOAD_RENDER
for code in sys.argv[3:]:
    face.load_char(int(code), flags)
    slot = face.glyph
    bitmap = slot.bitmap
    metrics = slot.metrics
    print("glyph %s %.4f %d %d %d %d" % (code, metrics.horiAdvance / 64.0, bitmap.width, bitmap.rows,
                                         int(metrics.horiBearingX / 64), int(metrics.horiBearingY / 64)))
    pixels = bytearray()
    for row in range(bitmap.rows):
        line = bitmap.buffer[row * abs(bitmap.pitch):row * abs(bitmap.pitch) + abs(bitmap.pitch)]
        if bitmap.pixel_mode == freetype.FT_PIXEL_MODE_MONO:
            pixels += bytes(255 if line[x >> 3] & (0x80 >> (x & 7)) else 0 for x in range(bitmap.width))
        else:
            pixels += bytes(line[:bitmap.width])
    print(pixels.hex() or "-")
