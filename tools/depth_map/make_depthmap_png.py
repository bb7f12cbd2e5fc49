#!/usr/bin/env python3
"""Writes "depthmap.png", the engine media's depth ramp that the tess renderers sample.

Usage: make_depthmap_png.py OUTPUT.png

256 x 1, 8-bit grey: pixel x holds x, a linear ramp from near (0) to far (255). Rows are
unfiltered, so a test can read the file back with zlib alone.
"""
import os
import sys

sys.dont_write_bytecode = True
# The PNG writer is the shadow image's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shadow_texture"))
from make_shadow_png import encode_png  # noqa: E402

WIDTH = 256


def main():
    row = b"\x00" + bytes(range(WIDTH))
    data = encode_png(WIDTH, 1, 0, row)
    with open(sys.argv[1], "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
