#!/usr/bin/env python3
"""Model of the effect goldens: the pixels of a 64 x 48 RGBA8 target after drawing effect quads
through the engine's effect program, by pixel-centre coverage, the texture at the pixel centre,
the vertex colour and the blend of the material's mode.

Usage: effect_golden_model.py SHADOW.png CASES.txt

Every case looks straight down from above with an orthographic camera one world unit a pixel,
screen right along +X and screen up along -Z, so each quad covers whole pixels and each pixel
centre meets a texel centre. Case file, one record a line:
  case <label>
  rgb <hex bytes of the target, bottom row first>
"""
import struct
import sys
import zlib

WIDTH, HEIGHT = 64, 48
BACKGROUND = (0.25, 0.5, 0.75)


def read_png_alpha(path):
    """Alpha of an 8-bit RGBA PNG whose rows are unfiltered, indexed [row from the top][column]."""
    data = open(path, "rb").read()
    width, height, depth, kind = struct.unpack(">IIBB", data[16:26])
    assert (depth, kind) == (8, 6)
    payload = b""
    at = 8
    while at < len(data):
        size = struct.unpack(">I", data[at:at + 4])[0]
        if data[at + 4:at + 8] == b"IDAT":
            payload += data[at + 8:at + 8 + size]
        at += 12 + size
    raw = zlib.decompress(payload)
    stride = 1 + 4 * width
    rows = []
    for row in range(height):
        assert raw[row * stride] == 0, "unfiltered rows only"
        rows.append([raw[row * stride + 1 + 4 * c + 3] for c in range(width)])
    return rows


def byte(c):
    return min(max(int(round(c * 255)), 0), 255)


class Target:
    def __init__(self):
        self.pixels = [[list(BACKGROUND) for _ in range(WIDTH)] for _ in range(HEIGHT)]

    def quad(self, left, bottom, size, texel):
        """A size x size screen quad from its bottom-left pixel; texel(a, b) gives the source
        colour and alpha at column a from the left and row b from the top of the quad."""
        for b in range(size):
            row = bottom + size - 1 - b
            for a in range(size):
                rgb, alpha = texel(a, b)
                dst = self.pixels[row][left + a]
                self.pixels[row][left + a] = [rgb[i] * alpha + dst[i] * (1 - alpha) for i in range(3)]

    def hex(self):
        return "".join("%02x%02x%02x" % tuple(byte(c) for c in pixel) for row in self.pixels for pixel in row)


def shadow_case(alpha):
    # The shadow's node at (4, 0, -2) scaled 32: columns 20 to 51, rows 10 to 41.
    target = Target()
    target.quad(20, 10, 32, lambda a, b: ((0, 0, 0), alpha[b][a] / 255))
    return target


def billboard_and_sprite_case(alpha, time):
    target = Target()
    if time <= 0:
        return target  # before its first key frame begins no layer draws
    # The 2D billboard: 16 units wide at (-16, 0, 0) over blank.png, coloured (1, 0.5, 0.25, 0.5).
    colour = [byte(c) / 255 for c in (1.0, 0.5, 0.25)]
    target.quad(8, 16, 16, lambda a, b: (colour, 128 / 255))
    # The sprite: 16 units at (12, 0, 0), a 2 x 2 sheet of shadow.png at 100 ms a frame.
    frame = (time // 100) % 4
    column, row = frame % 2, frame // 2
    target.quad(36, 16, 16, lambda a, b: ((0, 0, 0), alpha[row * 16 + b][column * 16 + a] / 255))
    return target


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    alpha = read_png_alpha(argv[1])
    cases = [("shadow", shadow_case(alpha))]
    for time in (0, 130, 275):
        cases.append(("billboard and sprite at %d ms" % time, billboard_and_sprite_case(alpha, time)))
    with open(argv[2], "w", encoding="utf-8") as out:
        for label, target in cases:
            out.write("case %s\nrgb %s\n" % (label, target.hex()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
