#!/usr/bin/env python3
"""Writes the sample game's block textures, the PNG files that samples/lua/client/main.lua names.

Usage: make-sample-block-textures.py [FOLDER]
FOLDER defaults to samples/game/pelsample/Media/Textures/Block; rerun without it to remake the
committed files, which the test "sample.block-textures" compares with a fresh run.

Each texture is drawn on a 16 x 16 grid of texels and written at 64 x 64 (every texel 4 x 4
pixels), the smallest size the client's texture arrays and block atlases hold. The noise comes
from an integer hash of the texel and a per-texture seed, so every run writes the same bytes.
RGBA, rows unfiltered.
"""
import os
import sys

sys.dont_write_bytecode = True
# The PNG writer is the shadow image's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "shadow_texture"))
from make_shadow_png import encode_png  # noqa: E402

GRID = 16
SCALE = 4
SIZE = GRID * SCALE


def noise(x, y, seed):
    """0 <= noise < 1, the same for the same texel and seed."""
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0


def shade(rgb, factor):
    return tuple(max(0, min(255, int(round(c * factor)))) for c in rgb) + (255,)


def speckled(base, seed, spread):
    return lambda x, y: shade(base, 1.0 - spread + 2.0 * spread * noise(x, y, seed))


STONE = speckled((128, 128, 128), 1, 0.18)
DIRT = speckled((134, 96, 67), 2, 0.15)
GRASS = speckled((96, 160, 64), 3, 0.15)


def grass_side(x, y):
    # A ragged green fringe over dirt: one to four texels deep.
    return GRASS(x, y) if y < 1 + int(noise(x, 0, 4) * 4) else DIRT(x, y)


def wood(x, y):
    # Four planks a texture, their seams staggered, the grain along each plank.
    plank = y // 4
    seam = y % 4 == 3 or (x + 8 * (plank % 2)) % 16 == 0
    grain = 0.92 + 0.16 * noise(x // 3, y, 5)
    return shade((160, 122, 74), 0.65 if seam else grain)


def lamp(x, y):
    # A warm glowing pane in a dark frame, split into four by the frame's cross.
    frame = x in (0, 15) or y in (0, 15) or x in (7, 8) or y in (7, 8)
    if frame:
        return shade((92, 70, 44), 0.9 + 0.2 * noise(x, y, 6))
    centre = abs(x - 7.5) + abs(y - 7.5)
    return shade((255, 214, 120), 1.05 - 0.02 * centre + 0.06 * noise(x, y, 7))


TEXTURES = {
    "stone.png": STONE,
    "dirt.png": DIRT,
    "grass_top.png": GRASS,
    "grass_side.png": grass_side,
    "wood.png": wood,
    "lamp.png": lamp,
}


def png(texel):
    rows = []
    for row in range(SIZE):
        line = b"".join(bytes(texel(column // SCALE, row // SCALE)) for column in range(SIZE))
        rows.append(b"\x00" + line)
    return encode_png(SIZE, SIZE, 6, b"".join(rows))


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        sys.stderr.write(__doc__)
        return 2
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = argv[1] if len(argv) == 2 else os.path.join(root, "samples", "game", "pelsample", "Media", "Textures",
                                                          "Block")
    os.makedirs(folder, exist_ok=True)
    for name, texel in TEXTURES.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(png(texel))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
