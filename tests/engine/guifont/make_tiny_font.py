#!/usr/bin/python3
# A tiny TrueType font for the fallback tests, built with python3-fonttools: square glyphs for
# "a" and "0", an empty space, and nothing else (no "é"). Usage: make_tiny_font.py OUT.ttf
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def square():
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, 600))
    pen.lineTo((500, 600))
    pen.lineTo((500, 0))
    pen.closePath()
    return pen.glyph()


builder = FontBuilder(1000, isTTF=True)
builder.setupGlyphOrder([".notdef", "space", "a", "zero"])
builder.setupCharacterMap({0x20: "space", 0x61: "a", 0x30: "zero"})
builder.setupGlyf({".notdef": square(), "space": TTGlyphPen(None).glyph(), "a": square(), "zero": square()})
builder.setupHorizontalMetrics({".notdef": (600, 100), "space": (300, 0), "a": (600, 100), "zero": (600, 100)})
builder.setupHorizontalHeader(ascent=800, descent=-200)
builder.setupNameTable({"familyName": "PelorinTiny", "styleName": "Regular"})
builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
builder.setupPost()
builder.save(sys.argv[1])
