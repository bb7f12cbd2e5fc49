#!/usr/bin/env python3
"""Writes the part material textures and the part atlas that the static batches draw with.

Usage: make_part_textures.py [FOLDER]
FOLDER defaults to media/Media/Textures; rerun without it to remake the committed files, which
the test "media.part-textures" compares with a fresh run.

Twenty of the 21 built-in materials are drawn here at 128 x 128 ("part_suliao.tga", layer 0, is
the plastic texture committed beside them and is only read). "part_static_batch_atlas.tga" is
1024 x 512: 128 x 128 cells, 8 columns by 4 rows, material i in the cell of the client's table
(index 0 and 19 share one, which shows layer 0; a smaller source is scaled up by repeating its
texels).
Every texture is uncompressed 32-bit TGA, bottom row first. The noise comes from an integer hash
of the texel and a per-texture seed, so every run writes the same bytes.
"""
import math
import os
import struct
import sys

SIZE = 128
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

# Layer order of the client's part texture table.
NAMES = ["part_suliao", "part_gangban", "part_muban", "part_caodi", "part_bingkuai", "part_eluanshi",
         "part_shiban", "part_zhuankuai", "part_ditan", "part_shuini", "part_shatu", "part_dalishi",
         "part_mutou", "part_xiushijinshu", "part_huawenban", "part_xibo", "part_buliao", "part_huagangyan",
         "part_luanshi", "part_boli", "part_shihuizhuan"]
# Column and row of each material's atlas cell, by layer.
CELLS = [(4, 2), (3, 0), (2, 0), (4, 0), (4, 3), (3, 1), (1, 1), (0, 0), (3, 2), (0, 3), (1, 2),
         (3, 3), (1, 3), (0, 1), (2, 2), (0, 2), (4, 1), (2, 3), (2, 1), (4, 2), (1, 0)]
ATLAS_WIDTH = 1024
ATLAS_HEIGHT = 512


def noise(x, y, seed):
    """0 <= noise < 1, the same for the same texel and seed."""
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0


def smooth(x, y, seed, cell):
    """Value noise over a grid of cell texels, wrapping at the texture's edge."""
    cells = SIZE // cell
    gx, gy = x / cell, y / cell
    x0, y0 = int(gx), int(gy)
    fx, fy = gx - x0, gy - y0
    corner = lambda i, j: noise((x0 + i) % cells, (y0 + j) % cells, seed)
    top = corner(0, 0) * (1 - fx) + corner(1, 0) * fx
    bottom = corner(0, 1) * (1 - fx) + corner(1, 1) * fx
    return top * (1 - fy) + bottom * fy


def rgb(base, factor):
    return tuple(max(0, min(255, int(round(c * factor)))) for c in base)


def speckled(base, seed, spread, cell=1):
    return lambda x, y: rgb(base, 1.0 - spread + 2.0 * spread * (smooth(x, y, seed, cell) if cell > 1
                                                                  else noise(x, y, seed)))


def bricks(base, mortar, width, height, seed):
    def texel(x, y):
        row = y // height
        shifted = x + (width // 2 if row % 2 else 0)
        if y % height < 3 or shifted % width < 3:
            return rgb(mortar, 0.9 + 0.2 * noise(x, y, seed))
        return rgb(base, 0.85 + 0.3 * noise(shifted // width, row, seed) - 0.08 * noise(x, y, seed + 1))
    return texel


def planks(base, seed, width):
    def texel(x, y):
        plank = x // width
        grain = math.sin((y + 40 * noise(plank, 0, seed)) * 0.35 + 3.0 * smooth(x, y, seed, 16))
        edge = 0.7 if x % width < 2 else 1.0
        return rgb(base, (0.85 + 0.12 * grain + 0.1 * noise(plank, 1, seed)) * edge)
    return texel


def rings(base, seed):
    def texel(x, y):
        d = math.hypot(x - 64, (y - 64) * 0.35) + 6.0 * smooth(x, y, seed, 32)
        return rgb(base, 0.82 + 0.18 * math.sin(d * 0.9))
    return texel


def veins(base, vein, seed):
    def texel(x, y):
        t = abs(math.sin((x + y) * 0.05 + 6.0 * smooth(x, y, seed, 32)))
        factor = 0.92 + 0.1 * noise(x, y, seed + 3)
        return rgb(vein, factor) if t < 0.08 else rgb(base, factor)
    return texel


def stones(base, gap, seed, cell):
    def texel(x, y):
        cells = SIZE // cell
        best, second, owner = 1e9, 1e9, (0, 0)
        for j in range(-1, 2):
            for i in range(-1, 2):
                cx, cy = x // cell + i, y // cell + j
                px = (cx + noise(cx % cells, cy % cells, seed)) * cell
                py = (cy + noise(cx % cells, cy % cells, seed + 1)) * cell
                d = math.hypot(x - px, y - py)
                if d < best:
                    best, second, owner = d, best, (cx % cells, cy % cells)
                elif d < second:
                    second = d
        if second - best < 2.0:
            return rgb(gap, 0.9 + 0.2 * noise(x, y, seed))
        return rgb(base, 0.8 + 0.35 * noise(owner[0], owner[1], seed + 2) - 0.05 * noise(x, y, seed))
    return texel


def weave(base, seed, step):
    def texel(x, y):
        over = ((x // step) + (y // step)) % 2
        thread = math.sin((y if over else x) * math.pi / step * 2)
        return rgb(base, 0.85 + 0.08 * thread + 0.08 * noise(x, y, seed) - 0.06 * over)
    return texel


def diamonds(base, seed):
    def texel(x, y):
        u, v = x % 32 - 16, y % 32 - 16
        raised = abs(u + v) < 3 or abs(u - v) < 3
        return rgb(base, (1.15 if raised else 0.9) + 0.06 * noise(x, y, seed))
    return texel


def brushed(base, seed):
    def texel(x, y):
        rivet = math.hypot(x % 64 - 8, y % 64 - 8) < 3.5
        return rgb(base, 1.2 if rivet else 0.88 + 0.14 * noise(0, y, seed) + 0.04 * noise(x, y, seed))
    return texel


def glass(seed):
    def texel(x, y):
        streak = 1.12 if abs((x - y) % 64 - 20) < 4 else 1.0
        return rgb((170, 205, 225), streak * (0.97 + 0.05 * noise(x, y, seed)))
    return texel


def panels(base, line, seed):
    def texel(x, y):
        u, v = x % 64, y % 64
        if u < 2 or v < 2:
            return rgb(line, 1.0)
        flower = math.cos(math.hypot(u - 32, v - 32) * 0.5)
        return rgb(base, 0.9 + 0.08 * flower + 0.05 * noise(x, y, seed))
    return texel


DRAWN = {
    "part_gangban": brushed((150, 155, 160), 11),
    "part_muban": planks((170, 125, 80), 12, 32),
    "part_caodi": speckled((80, 150, 60), 13, 0.25, 4),
    "part_bingkuai": veins((190, 225, 245), (240, 250, 255), 14),
    "part_eluanshi": stones((165, 160, 150), (95, 90, 85), 15, 32),
    "part_shiban": speckled((110, 115, 120), 16, 0.12, 8),
    "part_zhuankuai": bricks((165, 75, 55), (200, 195, 185), 32, 16, 17),
    "part_ditan": weave((150, 40, 45), 18, 4),
    "part_shuini": speckled((160, 160, 155), 19, 0.1),
    "part_shatu": speckled((215, 190, 135), 20, 0.15),
    "part_dalishi": veins((235, 232, 225), (130, 130, 135), 21),
    "part_mutou": rings((150, 100, 60), 22),
    "part_xiushijinshu": diamonds((140, 140, 150), 23),
    "part_huawenban": panels((200, 180, 140), (120, 100, 70), 24),
    "part_xibo": speckled((200, 205, 210), 25, 0.2, 8),
    "part_buliao": weave((90, 110, 170), 26, 8),
    "part_huagangyan": speckled((140, 125, 125), 27, 0.3),
    "part_luanshi": stones((130, 125, 115), (70, 65, 60), 28, 20),
    "part_boli": glass(29),
    "part_shihuizhuan": bricks((220, 215, 200), (150, 145, 135), 64, 32, 30),
}


def encode_tga(width, height, rows):
    """rows: top first, each a list of (r, g, b, a); written bottom row first, as most readers expect."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x08)
    body = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            body += bytes((b, g, r, a))
    # The TGA 2.0 footer (no extension or developer area): readers that tell formats by their
    # bytes rather than by the file name know the file by it.
    footer = struct.pack("<II", 0, 0) + b"TRUEVISION-XFILE.\0"
    return header + bytes(body) + footer


def decode_tga(data):
    """Rows top first of an uncompressed 32-bit TGA; its width and height."""
    (_, _, kind, _, _, _, _, _, width, height, bits, descriptor) = struct.unpack("<BBBHHBHHHHBB", data[:18])
    if kind != 2 or bits != 32:
        raise ValueError("not an uncompressed 32-bit TGA")
    body = data[18:18 + width * height * 4]
    rows = []
    for y in range(height):
        start = y * width * 4
        rows.append([(body[start + 4 * x + 2], body[start + 4 * x + 1], body[start + 4 * x], body[start + 4 * x + 3])
                     for x in range(width)])
    if not descriptor & 0x20:
        rows.reverse()
    return width, height, rows


def draw(texel):
    return [[texel(x, y) + (255,) for x in range(SIZE)] for y in range(SIZE)]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "media", "Media", "Textures")
    os.makedirs(folder, exist_ok=True)
    layers = []
    for name in NAMES:
        if name in DRAWN:
            rows = draw(DRAWN[name])
            with open(os.path.join(folder, name + ".tga"), "wb") as out:
                out.write(encode_tga(SIZE, SIZE, rows))
            layers.append(rows)
            continue
        with open(os.path.join(ROOT, "media", "Media", "Textures", name + ".tga"), "rb") as source:
            width, height, rows = decode_tga(source.read())
        layers.append([[rows[y * height // SIZE][x * width // SIZE] for x in range(SIZE)] for y in range(SIZE)])
    atlas = [[(0, 0, 0, 255)] * ATLAS_WIDTH for _ in range(ATLAS_HEIGHT)]
    # Backwards, so that the shared cell of 0 and 19 holds layer 0, the default material.
    for layer, (column, row) in reversed(list(zip(layers, CELLS))):
        for y in range(SIZE):
            atlas[row * SIZE + y][column * SIZE:(column + 1) * SIZE] = layer[y]
    with open(os.path.join(folder, "part_static_batch_atlas.tga"), "wb") as out:
        out.write(encode_tga(ATLAS_WIDTH, ATLAS_HEIGHT, atlas))


if __name__ == "__main__":
    main()
