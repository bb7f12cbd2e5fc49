#!/usr/bin/env python3
"""Writes the mesh descriptions of the editor's camera indicator, one JSON file per mesh for our
mesh writer (tools/mesh_writer), into OUTPUT_DIR (the engine media's "Media/ZephCore/mesh/").

Usage: make_indicator_meshes.py OUTPUT_DIR

The indicator scales the cube and its highlights by 10, so the cube is 0.1 a side here and its
middle bands (a quarter of the side either way of the centre) 0.05 wide. Everything faces +z and
is coloured by vertex; the meshes are decorative, the picking uses a box of its own.
"""

import json
import os
import sys

WHITE = [255, 255, 255, 255]
GREY = [200, 200, 200, 255]
RED = [220, 60, 60, 255]
GREEN = [60, 200, 80, 255]
BLUE = [70, 110, 230, 255]
GOLD = [255, 215, 22, 255]

FACES = [  # normal, two in-plane axes (u, v), so that u x v = normal
    ((0, 0, 1), (1, 0, 0), (0, 1, 0)),
    ((0, 0, -1), (-1, 0, 0), (0, 1, 0)),
    ((1, 0, 0), (0, 0, -1), (0, 1, 0)),
    ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
    ((0, 1, 0), (1, 0, 0), (0, 0, -1)),
    ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
]


def add(a, b, s=1.0):
    return [a[i] + b[i] * s for i in range(3)]


class Builder:
    def __init__(self):
        self.vertices = []
        self.triangles = []

    def quad(self, corners, normal, colour):
        base = len(self.vertices)
        for corner, uv in zip(corners, ([0, 1], [1, 1], [1, 0], [0, 0])):
            self.vertices.append({"position": [round(c, 6) for c in corner], "normal": list(normal),
                                  "color": colour, "uv": uv})
        self.triangles += [[base, base + 1, base + 2], [base, base + 2, base + 3]]

    def box(self, centre, half, colours):
        """An axis-aligned box; colours per face in FACES order."""
        for (normal, u, v), colour in zip(FACES, colours):
            middle = [centre[i] + normal[i] * half[i] for i in range(3)]
            du = [u[i] * half[i] for i in range(3)]
            dv = [v[i] * half[i] for i in range(3)]
            corners = [add(add(middle, du, -1), dv, -1), add(add(middle, du), dv, -1),
                       add(add(middle, du), dv), add(add(middle, du, -1), dv)]
            self.quad(corners, normal, colour)

    def bar(self, start, end, thickness, colour):
        """A flat bar in the z = 0 plane from start to end (x, y)."""
        dx, dy = end[0] - start[0], end[1] - start[1]
        length = (dx * dx + dy * dy) ** 0.5
        px, py = -dy / length * thickness / 2, dx / length * thickness / 2
        corners = [[start[0] - px, start[1] - py, 0], [end[0] - px, end[1] - py, 0],
                   [end[0] + px, end[1] + py, 0], [start[0] + px, start[1] + py, 0]]
        self.quad(corners, (0, 0, 1), colour)

    def triangle(self, a, b, c, colour):
        base = len(self.vertices)
        for corner, uv in zip((a, b, c), ([0, 1], [1, 1], [0.5, 0])):
            self.vertices.append({"position": corner, "normal": [0, 0, 1], "color": colour, "uv": uv})
        self.triangles.append([base, base + 1, base + 2])

    def description(self, name):
        return {"version": 2, "sub_meshes": [{"name": name, "texture": "", "vertices": self.vertices,
                                              "triangles": self.triangles}]}


def cube():
    made = Builder()
    made.box([0, 0, 0], [0.05, 0.05, 0.05], [BLUE, BLUE, RED, RED, GREEN, GREEN])
    return made


def arrows():
    # Four triangles pointing outward at the middle of each side of the indicator's square.
    made = Builder()
    for (x, y) in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        tip = [0.17 * x, 0.17 * y, 0]
        left = [0.15 * x - 0.012 * y, 0.15 * y + 0.012 * x, 0]
        right = [0.15 * x + 0.012 * y, 0.15 * y - 0.012 * x, 0]
        made.triangle(right, tip, left, GREY)
    return made


def arrow_highlight():
    # The top arrow, drawn over it; turned for the other three.
    made = Builder()
    made.triangle([0.5, 10.7, 0], [0, 11.7, 0], [-0.5, 10.7, 0], WHITE)
    return made


def coordinate():
    made = Builder()
    made.box([0.03, 0, 0], [0.03, 0.002, 0.002], [RED] * 6)
    made.box([0, 0.03, 0], [0.002, 0.03, 0.002], [GREEN] * 6)
    made.box([0, 0, 0.03], [0.002, 0.002, 0.03], [BLUE] * 6)
    return made


def letter(strokes, colour):
    made = Builder()
    for start, end in strokes:
        made.bar(start, end, 0.006, colour)
    return made


def face_highlight():
    made = Builder()
    made.quad([[-0.025, -0.025, 0.001], [0.025, -0.025, 0.001], [0.025, 0.025, 0.001], [-0.025, 0.025, 0.001]],
              (0, 0, 1), WHITE)
    return made


def edge_highlight():
    made = Builder()
    made.box([0, 0, 0], [0.025, 0.006, 0.006], [WHITE] * 6)
    return made


def corner_highlight():
    made = Builder()
    made.box([0, 0, 0], [0.012, 0.012, 0.012], [WHITE] * 6)
    return made


MESHES = {
    "modeld_indicator_cube": cube,
    "modeld_indicator_triangle": arrows,
    "modeld_indicator_coordinate": coordinate,
    "indicator_x": lambda: letter([([-0.02, -0.025], [0.02, 0.025]), ([-0.02, 0.025], [0.02, -0.025])], RED),
    "indicator_y": lambda: letter([([-0.02, 0.025], [0, 0]), ([0.02, 0.025], [0, 0]), ([0, 0], [0, -0.025])],
                                  GREEN),
    "indicator_z": lambda: letter([([-0.02, 0.025], [0.02, 0.025]), ([0.02, 0.025], [-0.02, -0.025]),
                                   ([-0.02, -0.025], [0.02, -0.025])], BLUE),
    "indicator_highpart_face": face_highlight,
    "modeld_indicator_angle": corner_highlight,
    "modeld_indicator_edge": edge_highlight,
    "modeld_indicator_triangle_high": arrow_highlight,
}


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, build in MESHES.items():
        with open(os.path.join(sys.argv[1], name + ".json"), "w", encoding="utf-8") as out:
            json.dump(build().description(name), out, sort_keys=True, separators=(",", ":"))
            out.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
