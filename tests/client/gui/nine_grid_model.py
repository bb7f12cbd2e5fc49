#!/usr/bin/python3
"""Model of the nine-grid image's layout, as NineGridImageTest.cpp draws it. Commands:
  grid DEST(4) CLIP(4 or - - - -) OFFSET(2) GRID(4) AREA(4) TEXSIZE(2)
      prints one line a drawn piece, rows from the top and columns from the left:
      "x0 y0 x1 y1 u0 v0 u1 v1" with the texture coordinates in 0..1 of the texture
  area RECT(4) --polygon X Y ...
      prints the area of the polygon inside the rectangle (Debian's python3-shapely)
Rectangles are left top right bottom; GRID is the left, top, right and bottom insets.
"""
import sys

from shapely.geometry import Polygon, box


def grid(args):
    dest = [float(v) for v in args[0:4]]
    clip = None if args[4] == "-" else [float(v) for v in args[4:8]]
    offset = [float(v) for v in args[8:10]]
    insets = [float(v) for v in args[10:14]]
    area = [float(v) for v in args[14:18]]
    tex_w, tex_h = float(args[18]), float(args[19])

    left, top, right, bottom = dest
    if clip is not None:
        left, top = max(left, clip[0]), max(top, clip[1])
        right, bottom = min(right, clip[2]), min(bottom, clip[3])
        if right <= left or bottom <= top:
            return
    left, right = left + offset[0], right + offset[0]
    top, bottom = top + offset[1], bottom + offset[1]
    width, height = right - left, bottom - top
    if width <= 0 or height <= 0:
        return

    def clamp(value, most):
        return min(max(value, 0.0), most)

    inset_l, inset_t = clamp(insets[0], width), clamp(insets[1], height)
    inset_r, inset_b = clamp(insets[2], width), clamp(insets[3], height)
    # Insets that do not fit share the room in their ratio.
    if inset_l + inset_r > width:
        share = width / (inset_l + inset_r)
        inset_l, inset_r = inset_l * share, inset_r * share
    if inset_t + inset_b > height:
        share = height / (inset_t + inset_b)
        inset_t, inset_b = inset_t * share, inset_b * share

    xs = [left, min(left + inset_l, right), max(right - inset_r, left), right]
    ys = [top, min(top + inset_t, bottom), max(bottom - inset_b, top), bottom]
    us = [area[0], area[0] + inset_l, area[2] - inset_r, area[2]]
    vs = [area[1], area[1] + inset_t, area[3] - inset_b, area[3]]
    for row in range(3):
        for col in range(3):
            # Slivers of double rounding are pieces of no size, as in single precision.
            if xs[col + 1] - xs[col] <= 1e-9 or ys[row + 1] - ys[row] <= 1e-9:
                continue
            print("%.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f" % (
                xs[col], ys[row], xs[col + 1], ys[row + 1],
                us[col] / tex_w, vs[row] / tex_h, us[col + 1] / tex_w, vs[row + 1] / tex_h))


def area(args):
    rect = box(*[float(v) for v in args[0:4]])
    flat = [float(v) for v in args[args.index("--polygon") + 1:]]
    polygon = Polygon(list(zip(flat[0::2], flat[1::2])))
    print("%.6f" % polygon.intersection(rect).area)


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "grid":
        grid(args)
    elif command == "area":
        area(args)
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
