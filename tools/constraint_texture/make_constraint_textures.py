#!/usr/bin/env python3
"""Writes the textures that the client draws constraints with.

Usage: make_constraint_textures.py [FOLDER]
FOLDER defaults to media/Media/Textures; rerun without it to remake the committed files, which
the test "media.constraint-textures" compares with a fresh run.

"muban.tga" (boards: fixed, hinge and slider joints), "part_constraint_mutou.tga" (wood: rods),
"part_constraint_maseng.tga" (twisted hemp: ropes) and "part_constraint_jinshu.tga" (brushed
metal: springs), 128 x 128 each, uncompressed 32-bit TGA drawn with the part textures' noise and
writer, so every run writes the same bytes.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "part_texture"))
import make_part_textures as part  # noqa: E402


def hemp(base, seed):
    """Strands wound at 45 degrees, darker in the grooves between them."""
    def texel(x, y):
        strand = math.sin((x + y) * math.pi / 16.0)
        return part.rgb(base, 0.8 + 0.16 * strand + 0.1 * part.noise(x, y, seed))
    return texel


def metal(base, seed):
    """Fine lengthwise brushing, no rivets: a spring's wire."""
    return lambda x, y: part.rgb(base, 0.9 + 0.12 * part.noise(x, 0, seed) + 0.03 * part.noise(x, y, seed + 1))


TEXTURES = {
    "muban": part.planks((175, 135, 90), 41, 32),
    "part_constraint_mutou": part.rings((160, 110, 65), 42),
    "part_constraint_maseng": hemp((190, 160, 105), 43),
    "part_constraint_jinshu": metal((170, 175, 180), 44),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(part.ROOT, "media", "Media", "Textures")
    os.makedirs(folder, exist_ok=True)
    for name, texel in TEXTURES.items():
        with open(os.path.join(folder, name + ".tga"), "wb") as out:
            out.write(part.encode_tga(part.SIZE, part.SIZE, part.draw(texel)))


if __name__ == "__main__":
    main()
