#!/usr/bin/env python3
"""Writes the smooth terrain's material textures: "terrain_atlas.tga" and the 22 layer files.

Usage: make_terrain_textures.py OUTPUT_FOLDER

Each material is a 256 x 256 tile of its own base colour broken into 16 x 16 cells, each cell
one of four shades of that colour picked by a fixed linear congruential generator, so the
tiles compress well and the blending of the terrain shows. The layer files are 24-bit RGB
(the drawing converts them to RGBA before upload); the atlas is 7 x 3 tiles, 1792 x 768, 32-bit
RGBA, the tile of material id m at the column and row its material layer names. All files are
run-length encoded TGA (image type 10), written bottom row first.
"""
import os
import struct
import sys

sys.dont_write_bytecode = True
# The generator is the block cracks'.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "destroy_stage"))
from make_destroy_stage_png import Lcg  # noqa: E402

TILE = 256
CELL = 16

# File name and base colour of each layer of the texture array, in layer order (layer 2, the
# water, is never drawn but has its file like the others in the array's list).
LAYERS = [
    ("terrain_grass_a.tga", (86, 140, 58)),
    ("terrain_soil.tga", (120, 88, 60)),
    ("terrain_water.tga", (48, 96, 160)),
    ("terrain_snow.tga", (232, 236, 240)),
    ("terrain_sand.tga", (214, 196, 140)),
    ("terrain_rock.tga", (120, 118, 112)),
    ("terrain_ice.tga", (176, 212, 232)),
    ("terrain_lava.tga", (200, 70, 30)),
    ("terrain_road.tga", (70, 70, 74)),
    ("terrain_mud.tga", (96, 72, 50)),
    ("terrain_brick.tga", (150, 70, 56)),
    ("terrain_wood.tga", (140, 100, 60)),
    ("terrain_stone.tga", (140, 140, 136)),
    ("terrain_cement.tga", (180, 180, 176)),
    ("terrain_pebble.tga", (150, 140, 124)),
    ("terrain_witheredgrass_a.tga", (150, 140, 80)),
    ("terrain_sandstone.tga", (196, 160, 110)),
    ("terrain_limestone.tga", (206, 200, 180)),
    ("terrain_asphalt.tga", (50, 50, 54)),
    ("terrain_BASALT.tga", (60, 60, 66)),
    None,  # layer 20 repeats "terrain_grass_a.tga"
    ("terrain_glacier.tga", (200, 224, 240)),
    ("terrain_salt.tga", (240, 236, 228)),
]

# Material id -> (column, row) of its tile in the atlas; ids whose layer is unused are absent.
ATLAS_TILES = {
    1: (1, 2), 2: (2, 0), 4: (5, 1), 5: (5, 0), 6: (4, 1), 7: (2, 1), 8: (2, 2), 9: (3, 2),
    10: (3, 1), 11: (0, 2), 12: (6, 2), 13: (5, 2), 14: (1, 0), 15: (3, 2), 16: (6, 1),
    17: (6, 0), 18: (3, 0), 19: (0, 0), 20: (0, 1), 21: (1, 2), 22: (1, 1), 23: (4, 2),
}
SHADES = (0.82, 0.92, 1.0, 1.1)


def tile(colour, seed):
    """Rows of (r, g, b) pixels, top row first."""
    random = Lcg(seed)
    cells = TILE // CELL
    shades = [[SHADES[random.next(len(SHADES))] for _ in range(cells)] for _ in range(cells)]
    rows = []
    for y in range(TILE):
        row = []
        for x in range(TILE):
            shade = shades[y // CELL][x // CELL]
            row.append(tuple(min(255, int(c * shade)) for c in colour))
        rows.append(row)
    return rows


def encode_tga(rows, alpha):
    """Run-length encoded true-colour TGA: BGR or BGRA pixels, bottom row first."""
    height = len(rows)
    width = len(rows[0])
    bits = 32 if alpha else 24
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, width, height, bits, 8 if alpha else 0)
    out = bytearray(header)
    for row in reversed(rows):
        x = 0
        while x < width:
            run = 1
            while x + run < width and run < 128 and row[x + run] == row[x]:
                run += 1
            r, g, b = row[x]
            out.append(0x80 | (run - 1))
            out += bytes((b, g, r, 255)) if alpha else bytes((b, g, r))
            x += run
    return bytes(out)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    tiles = {}
    for layer, entry in enumerate(LAYERS):
        if entry is None:
            continue
        name, colour = entry
        tiles[layer] = tile(colour, 1000 + layer)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(encode_tga(tiles[layer], alpha=False))
    atlas = [[(0, 0, 0)] * (7 * TILE) for _ in range(3 * TILE)]
    for material, (column, row) in ATLAS_TILES.items():
        layer = material - 1
        source = tiles[0] if layer == 20 else tiles[layer]
        for y in range(TILE):
            atlas[row * TILE + y][column * TILE:(column + 1) * TILE] = source[y]
    with open(os.path.join(folder, "terrain_atlas.tga"), "wb") as out:
        out.write(encode_tga(atlas, alpha=True))


if __name__ == "__main__":
    main()
