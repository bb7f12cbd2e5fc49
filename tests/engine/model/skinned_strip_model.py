"""Coverage of the skinned strip: two rectangles in clip space, the right one moved by its bone.

Usage: skinned_strip_model.py WIDTH HEIGHT DX DY
Prints 1 for each pixel centre inside a rectangle and 0 elsewhere, WIDTH x HEIGHT values,
bottom row first.
"""
import sys

LEFT = (-0.75, -0.25, -0.125, 0.25)
RIGHT = (0.125, -0.25, 0.75, 0.25)


def inside(rect, x, y):
    left, bottom, right, top = rect
    return left <= x < right and bottom <= y < top


def main():
    width, height = int(sys.argv[1]), int(sys.argv[2])
    dx, dy = float(sys.argv[3]), float(sys.argv[4])
    moved = (RIGHT[0] + dx, RIGHT[1] + dy, RIGHT[2] + dx, RIGHT[3] + dy)
    out = []
    for row in range(height):
        y = (row + 0.5) / height * 2 - 1
        for column in range(width):
            x = (column + 0.5) / width * 2 - 1
            out.append("1" if inside(LEFT, x, y) or inside(moved, x, y) else "0")
    print(" ".join(out))


main()
