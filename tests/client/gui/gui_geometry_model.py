#!/usr/bin/python3
"""Model of the GUI geometry buffer's drawings at 1280 x 720 through the GUI camera (one pixel
per unit at z = 0), as GUIGeometryDrawTest.cpp queues them. Debian's python3-shapely judges the
clipping. Commands:
  golden FOLDER             writes FOLDER/textured-quad.png: the 4 x 4 texture over the quad
                            (200, 150)-(600, 450), sampled linearly, on the background
  clip L T R B --polygon X Y ... --triangles X Y ...
                            checks that the triangles cover the intersection of the rectangle and
                            the polygon (points and boundary within 1e-3 of it, no overlaps); prints
                            "area perimeter" of the intersection, or fails
  bilinear L T R B TL TR BL BR X Y ...
                            prints the RGB bytes of the bilinear blend of the corner colours (three
                            floats each) at each pixel centre, one line a point
"""
import os
import sys

from shapely.geometry import Point, Polygon, box
from shapely.ops import unary_union

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "engine", "guirender"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "media", "shader"))
import gui_golden_model  # noqa: E402
import shader_model  # noqa: E402

WIDTH, HEIGHT = 1280, 720
BACKGROUND = (64, 128, 192)


def texture4():
    texels = [(i * 80, j * 80, 255 - i * 60, 255) for j in range(4) for i in range(4)]
    return shader_model.Texture(0, "texSampler", "rgba8", 4, 4, "linear", [c for t in texels for c in t])


def golden(folder):
    left, top, right, bottom = 200, 150, 600, 450
    texture = texture4()
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            cx, cy = x + 0.5, y + 0.5
            if left <= cx < right and top <= cy < bottom:
                colour = texture.sample((cx - left) / (right - left), (cy - top) / (bottom - top))
                row += bytes(gui_golden_model.byte(c) for c in colour[:3])
            else:
                row += bytes(BACKGROUND)
        rows.append(bytes(row))
    gui_golden_model.write_png(os.path.join(folder, "textured-quad.png"), rows)


def pairs(values):
    return [(float(values[i]), float(values[i + 1])) for i in range(0, len(values), 2)]


def clip(args):
    rect = box(*(float(a) for a in args[:4]))
    at_triangles = args.index("--triangles")
    polygon = Polygon(pairs(args[args.index("--polygon") + 1:at_triangles]))
    points = pairs(args[at_triangles + 1:])
    if len(points) < 3 or len(points) % 3:
        sys.exit("not a list of triangles: %d points" % len(points))
    expected = rect.intersection(polygon)
    for x, y in points:
        if expected.distance(Point(x, y)) > 1e-3:
            sys.exit("(%g, %g) lies outside the intersection" % (x, y))
    triangles = [Polygon(points[i:i + 3]) for i in range(0, len(points), 3)]
    covered = unary_union(triangles)
    summed = sum(t.area for t in triangles)
    # Points 1e-3 off the boundary move the area by at most a band that wide along it.
    band = 1e-3 * expected.length
    if abs(summed - expected.area) > band or covered.symmetric_difference(expected).area > band:
        sys.exit("triangles cover %g (%g summed), the intersection %g" % (covered.area, summed, expected.area))
    print("%.6f %.6f" % (expected.area, expected.length))


def bilinear(args):
    left, top, right, bottom = (float(a) for a in args[:4])
    tl, tr, bl, br = ([float(c) for c in args[4 + i * 3:7 + i * 3]] for i in range(4))
    for x, y in pairs(args[16:]):
        s = (x + 0.5 - left) / (right - left)
        t = (y + 0.5 - top) / (bottom - top)
        colour = [(1 - s) * (1 - t) * a + s * (1 - t) * b + (1 - s) * t * c + s * t * d
                  for a, b, c, d in zip(tl, tr, bl, br)]
        print(" ".join(str(gui_golden_model.byte(c)) for c in colour))


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "golden":
        golden(args[0] if args else os.path.join(HERE, "golden"))
    elif command == "clip":
        clip(args)
    elif command == "bilinear":
        bilinear(args)
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
