#!/usr/bin/env python3
"""Writes "VolumetricCloudNoise.png", the engine media's density noise of the volumetric clouds.

Usage: make_volumetric_cloud_noise_png.py OUTPUT.png

256 x 256, 8-bit grey (the cloud pass reads the red channel, which a grey image fills): tileable
fractal noise of five octaves (4 to 64 lattice cells across), stretched so that its darkest pixel
is 0 and its brightest 255, then thinned with a power of 1.5 so that clear gaps open between
the clouds. Rows are unfiltered, so a test can read the file back with zlib alone.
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
PERIODS = (4, 8, 16, 32, 64)
SEED = 29


def png():
    field = [[fractal(c, r, SIZE, PERIODS, SEED) for c in range(SIZE)] for r in range(SIZE)]
    low = min(min(row) for row in field)
    high = max(max(row) for row in field)
    grey = lambda v: int(round(255 * ((v - low) / (high - low)) ** 1.5))  # noqa: E731
    rows = b"".join(b"\x00" + bytes(grey(v) for v in row) for row in field)
    return encode_png(SIZE, SIZE, 0, rows)


def main(argv):
    return write_one_png(argv, __doc__, png)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
