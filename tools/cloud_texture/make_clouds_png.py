#!/usr/bin/env python3
"""Writes "clouds.png", the engine media's block cloud map: every opaque pixel is one cloud cell.

Usage: make_clouds_png.py OUTPUT.png

256 x 256 RGBA, white throughout; alpha is 255 where tileable fractal noise (16, 32 and 64 lattice
cells across, so patches of many cells) passes a threshold and 0 elsewhere, about two fifths of
the sky clouded. The map repeats seamlessly, as the cloud layer wraps it endlessly. Rows are
unfiltered, so a test can read the file back with zlib alone.
"""
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
# The PNG writer is the shadow image's.
sys.path.insert(0, os.path.join(HERE, "..", "shadow_texture"))
from make_shadow_png import encode_png, write_one_png  # noqa: E402
from tileable_noise import fractal  # noqa: E402

SIZE = 256
PERIODS = (16, 32, 64)
SEED = 11
THRESHOLD = 0.56


def alpha(column, row):
    return 255 if fractal(column, row, SIZE, PERIODS, SEED) > THRESHOLD else 0


def png():
    rows = b"".join(b"\x00" + b"".join(bytes((255, 255, 255, alpha(c, r))) for c in range(SIZE))
                    for r in range(SIZE))
    return encode_png(SIZE, SIZE, 6, rows)


def main(argv):
    return write_one_png(argv, __doc__, png)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
