#!/usr/bin/env python3
"""An independent model of how a wall text is laid out, against the test font whose glyph of
each printable ASCII code u is (width 4 + u % 5, height 6 + u % 7, offset x u % 3, offset y
-height + u % 2, advance width + 2), the space an empty glyph of advance 5, and a picture of the
given pixel size for any picture tag. No colour-run markup: the engine's parser leaves these
lines alone.

Input: one case a line, the text's UTF-8 bytes in hexadecimal. Output for each case: its quad
count, then one line a quad: x y width height, the sixteen corner colour components (top-left,
top-right, bottom-left, bottom-right; r g b a each) and 1 for a picture, else 0.

usage: wall_text_layout_model.py CASES PICTURE_WIDTH PICTURE_HEIGHT Y_OFFSET
"""
import struct
import sys

PIXEL = 0.008
LINE = 0.32
OUTLINE = 0.015
GREY = (0.133, 0.133, 0.133, 1.0)
WHITE = (1.0, 1.0, 1.0, 1.0)


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def glyph(u):
    if u == 0x20:
        return 0.0, 0.0, 0.0, 0.0, 5.0
    width = 4 + u % 5
    height = 6 + u % 7
    return width, height, u % 3, -height + u % 2, width + 2


def hex_value(text):
    value = 0
    for c in text[:8]:
        if c not in '0123456789abcdefABCDEF':
            break
        value = value * 16 + int(c, 16)
    return value


def lay_line(line, top, y_offset, picture):
    quads = []
    pen = 0.0
    height = 0.0
    colour = WHITE
    outline = 0
    weight = 0
    tag = False
    i = 0
    n = len(line)
    while i < n:
        c = line[i]
        if c == '[' and i + 2 < n and line[i + 2] == '=':
            tag = True
            i += 1
            continue
        if c == ']' and tag:
            tag = False
            i += 1
            continue
        if tag and c in 'BW':
            if i + 2 < n and line[i + 2].isdigit():
                if c == 'B':
                    outline = int(line[i + 2])
                else:
                    weight = int(line[i + 2])
            i += 3
            continue
        if tag and c == 'C':
            argb = hex_value(line[i + 2:])
            colour = tuple(((argb >> s) & 0xFF) / 255.0 for s in (16, 8, 0, 24))
            i += 10
            continue
        if tag and c == 'P':
            close = line.find(']', i + 2)
            if close < 0:
                break
            w = picture[0] * PIXEL
            h = picture[1] * PIXEL
            quads.append([pen, top + y_offset, w, h, [WHITE] * 4, 1])
            pen += w
            height = max(height, 1.1 * h)
            i = close
            continue
        if 0x20 <= ord(c) <= 0x7E:
            gw, gh, ox, oy, advance = glyph(ord(c))
            w = gw * PIXEL
            h = gh * PIXEL
            x = pen + ox * PIXEL
            y = top - oy * PIXEL - h + y_offset
            if outline:
                for sx, sy in ((1, 1), (-1, 1), (-1, -1), (1, -1)):
                    quads.append([x + sx * OUTLINE, y + sy * OUTLINE, w, h, [GREY] * 4, 0])
            if weight:
                k = weight * 0.001
                for sx, sy in ((1, 1), (-1, 1), (-1, -1), (1, -1)):
                    quads.append([x + sx * k, y + sy * k, w, h, [colour] * 4, 0])
            quads.append([x, y, w, h, [colour] * 4, 0])
            pen += advance * PIXEL
            height = max(height, LINE)
        i += 1
    for quad in quads:
        quad[0] -= pen / 2
        quad[1] -= height
    return quads, height


def lay_out(text, y_offset, picture):
    quads = []
    top = 0.0
    total = 0.0
    for line in text.split('\n'):
        if not line:
            continue
        placed, height = lay_line(line, top, y_offset, picture)
        quads += placed
        top -= height
        total += height
    for quad in quads:
        quad[1] += total
    return quads


def main():
    cases, picture_width, picture_height, y_offset = sys.argv[1:5]
    picture = (float(picture_width), float(picture_height))
    with open(cases) as source:
        for encoded in source.read().split():
            quads = lay_out(bytes.fromhex(encoded).decode('utf-8'), float(y_offset), picture)
            print(len(quads))
            for x, y, w, h, colours, is_picture in quads:
                values = [x, y, w, h] + [component for corner in colours for component in corner]
                print(' '.join('%.9g' % f32(v) for v in values), is_picture)


main()
