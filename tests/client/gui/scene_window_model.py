#!/usr/bin/env python3
"""The four corners of a scene window's quad, worked out from the rules of its placement.

usage: scene_window_model.py px py pz rx ry rz width height flags [ex ey ez pitch yaw roll]
                             [--camera cx cy cz yaw pitch]
Angles of the stored rotation in radians, of the entity and the view in degrees. Prints the
corners as "x y z u v" lines, or "skipped" when the quad is not drawn this frame.

A frame is kept as its three axis rows and a translation; turning it about an axis rotates
its rows before anything it already holds (the frame acts on row vectors, the newest turn
first), as the engine's matrices do.
"""
import math
import sys

DEGREES = 0.01745329


def turn(rows, axis, angle):
    c, s = math.cos(angle), math.sin(angle)
    i, j = {"x": (1, 2), "y": (2, 0), "z": (0, 1)}[axis]
    a, b = rows[i], rows[j]
    rows = list(rows)
    rows[i] = [a[k] * c + b[k] * s for k in range(3)]
    rows[j] = [b[k] * c - a[k] * s for k in range(3)]
    return rows


def apply(rows, point, translation):
    return [sum(point[r] * rows[r][k] for r in range(3)) + translation[k] for k in range(3)]


def main(argv):
    camera = None
    if "--camera" in argv:
        at = argv.index("--camera")
        camera = [float(v) for v in argv[at + 1:at + 6]]
        argv = argv[:at]
    values = [float(v) for v in argv]
    place, rotation = values[0:3], values[3:6]
    width, height, flags = values[6], values[7], int(values[8])
    entity = values[9:15] if len(values) >= 15 else None
    identity = [[1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, 1.0]]

    rx, ry, rz = rotation
    if entity is not None:
        position, (pitch, yaw, roll) = entity[0:3], [a * DEGREES for a in entity[3:6]]
        if flags & 16:
            rows = turn(turn(turn(identity, "x", -pitch), "z", -roll), "y", -yaw)
            place = apply(rows, place, position)
        else:
            place = [place[k] + position[k] for k in range(3)]

    if flags & 4:
        d = [place[k] - camera[k] for k in range(3)]
        length = math.sqrt(sum(v * v for v in d))
        if (abs(d[1]) / length if length > 1e-8 else abs(d[1])) > 0.95:
            print("skipped")
            return
        rows = turn(turn(identity, "y", -camera[3] * DEGREES), "x", camera[4] * DEGREES)
    else:
        if entity is not None:
            ry -= yaw
            rz -= roll
            if flags & 2:
                rx -= pitch
        rows = turn(turn(turn(identity, "y", ry), "x", rx), "z", rz)

    a, b = width * 0.5, height * 0.5
    for sa, sb, u, v in ((1, 1, 0, 1), (1, -1, 0, 0), (-1, -1, 1, 0), (-1, 1, 1, 1)):
        corner = [place[k] + rows[0][k] * a * sa + rows[1][k] * b * sb for k in range(3)]
        print("%.6f %.6f %.6f %d %d" % (corner[0], corner[1], corner[2], u, v))


if __name__ == "__main__":
    main(sys.argv[1:])
