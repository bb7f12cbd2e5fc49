#!/usr/bin/python3
# A tiny TrueType font for the fallback tests, built with python3-fonttools: square glyphs for
# "a" and "0", an empty space, boxes for the glyph size bound ("W" 3 ems wide, "M" 6 ems wide,
# "|" 6 ems tall, "#" 30 ems square), and nothing else (no "é"). Usage: make_tiny_font.py OUT.ttf
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def box(width, height):
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, height))
    pen.lineTo((100 + width, height))
    pen.lineTo((100 + width, 0))
    pen.closePath()
    return pen.glyph()


def square():
    return box(400, 600)


boxes = {"W": (3000, 600), "M": (6000, 600), "bar": (400, 6000), "numbersign": (30000, 30000)}
builder = FontBuilder(1000, isTTF=True)
builder.setupGlyphOrder([".notdef", "space", "a", "zero"] + list(boxes))
builder.setupCharacterMap({0x20: "space", 0x61: "a", 0x30: "zero", 0x57: "W", 0x4D: "M", 0x7C: "bar",
                           0x23: "numbersign"})
glyphs = {".notdef": square(), "space": TTGlyphPen(None).glyph(), "a": square(), "zero": square()}
metrics = {".notdef": (600, 100), "space": (300, 0), "a": (600, 100), "zero": (600, 100)}
for name, (width, height) in boxes.items():
    glyphs[name] = box(width, height)
    metrics[name] = (width + 200, 100)
builder.setupGlyf(glyphs)
builder.setupHorizontalMetrics(metrics)
builder.setupHorizontalHeader(ascent=800, descent=-200)
builder.setupNameTable({"familyName": "PelorinTiny", "styleName": "Regular"})
builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
builder.setupPost()
builder.save(sys.argv[1])
