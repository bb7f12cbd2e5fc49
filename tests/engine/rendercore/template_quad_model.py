"""The template quad drawn over a filled target: point sampling of a 2 x 2 texture clamped to
its edges, blended by source alpha over the fill colour.

Usage: template_quad_model.py WIDTH HEIGHT
Prints the RGB values of WIDTH x HEIGHT pixel centres, bottom row first.
"""
import math
import sys

# Rows bottom first, RGBA.
TEXELS = [[(255, 0, 0, 255), (0, 255, 0, 128)], [(0, 0, 255, 64), (255, 255, 255, 0)]]
FILL = (64, 128, 192)
# The quad in clip space, and the shift from its position to its texture coordinates.
LEFT, BOTTOM, RIGHT, TOP = -0.5, -1.0, 1.0, 0.5
SHIFT_U, SHIFT_V = 0.25, 0.75


def clamp(i):
    return min(max(i, 0), 1)


def pixel(x, y, width, height):
    px = (x + 0.5) / width * 2 - 1
    py = (y + 0.5) / height * 2 - 1
    if not (LEFT < px < RIGHT and BOTTOM < py < TOP):
        return FILL
    texel = TEXELS[clamp(math.floor((py + SHIFT_V) * 2))][clamp(math.floor((px + SHIFT_U) * 2))]
    alpha = texel[3] / 255.0
    return tuple(int(round(texel[c] * alpha + FILL[c] * (1 - alpha))) for c in range(3))


def main():
    width, height = int(sys.argv[1]), int(sys.argv[2])
    values = []
    for y in range(height):
        for x in range(width):
            values.extend(pixel(x, y, width, height))
    print(" ".join(str(v) for v in values))


if __name__ == "__main__":
    main()
