#!/usr/bin/env python3
"""Writes "shadow.png", the engine media's soft dark disc that actors' shadows are drawn with.

Usage: make_shadow_png.py OUTPUT.png

32 x 32 RGBA, black throughout; the alpha is 160 inside half the radius and falls smoothly to 0
at the rim, measured from the image centre to each pixel centre. Rows are unfiltered, so the
tests' model can read the file back with zlib alone.
"""
import struct
import sys
import zlib

SIZE = 32
CORE_ALPHA = 160


def alpha(column, row):
    dx = (column + 0.5 - SIZE / 2) / (SIZE / 2)
    dy = (row + 0.5 - SIZE / 2) / (SIZE / 2)
    r = (dx * dx + dy * dy) ** 0.5
    t = min(max((r - 0.5) / 0.5, 0.0), 1.0)
    return int(round(CORE_ALPHA * (1 - t * t * (3 - 2 * t))))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def encode_png(width, height, colour_type, rows):
    """A whole PNG file of 8-bit samples: colour type 0 is grey, 6 RGBA; rows carry their filter bytes."""
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


def png():
    rows = b"".join(b"\x00" + b"".join(bytes((0, 0, 0, alpha(c, r))) for c in range(SIZE)) for r in range(SIZE))
    return encode_png(SIZE, SIZE, 6, rows)


def write_one_png(argv, usage, make):
    """A script's main that writes the bytes make() gives to the one path it is given."""
    if len(argv) != 2:
        sys.stderr.write(usage)
        return 2
    with open(argv[1], "wb") as out:
        out.write(make())
    return 0


def main(argv):
    return write_one_png(argv, __doc__, png)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
