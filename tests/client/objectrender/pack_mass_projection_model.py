#!/usr/bin/env python3
"""Where a pack-mass batch's items land on the frame, modelled apart from the engine.

Each item is the unit square (0, 0)-(1, 1) at depth 0, moved by its row-major matrix M as a
row vector: (x, y, 0, 1) M. The frame is drawn with the identity view-projection, so clip x and
y map to pixels as (x + 1) / 2 * width and (y + 1) / 2 * height, origin bottom left. A pixel
whose centre lies inside an item's parallelogram by more than half a pixel takes the item's
colour; one within half a pixel of an edge may go either way and is written with alpha 0 (not
judged); the rest is the black background.

usage: pack_mass_projection_model.py OUT WIDTH HEIGHT (M00 .. M33 ARGB)...
writes WIDTH x HEIGHT RGBA bytes, bottom row first.
"""
import sys

MARGIN = 0.5


def corners(m):
    def apply(x, y):
        return (x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13])
    return [apply(0, 0), apply(1, 0), apply(1, 1), apply(0, 1)]


def signed_distances(point, polygon):
    """Distance of the point to each edge's line, positive inside (either winding)."""
    area = 0.0
    for i in range(4):
        (x0, y0), (x1, y1) = polygon[i], polygon[(i + 1) % 4]
        area += x0 * y1 - x1 * y0
    sign = 1.0 if area > 0 else -1.0
    out = []
    for i in range(4):
        (x0, y0), (x1, y1) = polygon[i], polygon[(i + 1) % 4]
        ex, ey = x1 - x0, y1 - y0
        length = (ex * ex + ey * ey) ** 0.5
        cross = ex * (point[1] - y0) - ey * (point[0] - x0)
        out.append(sign * cross / length)
    return out


def main():
    out, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    values = sys.argv[4:]
    items = []
    for at in range(0, len(values), 17):
        matrix = [float(v) for v in values[at:at + 16]]
        argb = int(values[at + 16])
        colour = ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, (argb >> 24) & 255)
        pixels = [((x + 1) / 2 * width, (y + 1) / 2 * height) for x, y in corners(matrix)]
        items.append((pixels, colour))
    frame = bytearray()
    for py in range(height):
        for px in range(width):
            centre = (px + 0.5, py + 0.5)
            pixel = (0, 0, 0, 255)
            for polygon, colour in items:
                nearest = min(signed_distances(centre, polygon))
                if nearest > MARGIN:
                    pixel = colour
                elif nearest > -MARGIN:
                    pixel = (0, 0, 0, 0)
            frame += bytes(pixel)
    with open(out, 'wb') as f:
        f.write(frame)


if __name__ == '__main__':
    main()
