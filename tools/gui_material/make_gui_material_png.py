#!/usr/bin/env python3
"""Writes "gui_material.png", the texture of the engine GUI's own imageset "gui_material.json".

Usage: make_gui_material_png.py OUTPUT.png

8 x 8, 8-bit RGBA, every pixel opaque white: window backgrounds draw its "white_pixel" image
(the middle 2 x 2 pixels, so that filtering never reaches an edge) tinted with their colour.
"""
import os
import sys

sys.dont_write_bytecode = True
# The PNG writer is the shadow image's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shadow_texture"))
from make_shadow_png import encode_png, write_one_png  # noqa: E402

SIZE = 8


def png():
    rows = b"".join(b"\x00" + b"\xff" * (4 * SIZE) for _ in range(SIZE))
    return encode_png(SIZE, SIZE, 6, rows)


if __name__ == "__main__":
    sys.exit(write_one_png(sys.argv, __doc__, png))
