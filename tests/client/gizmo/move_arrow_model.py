#!/usr/bin/env python3
"""The move gizmo's arrow along local +Z, built again from its recipe: a 12-sided shaft of quads
split in two triangles each, then a cone of 12 triangles from the tip with no base. Prints the
108 vertices, position then normal, one a line. Arguments: shaft radius, start, end, cone
radius, cone length."""
import math
import sys

shaft_radius, shaft_start, shaft_end, cone_radius, cone_length = (float(a) for a in sys.argv[1:6])
ring = [(math.cos(math.radians(30 * k)), math.sin(math.radians(30 * k))) for k in range(12)]
shaft = []
for c, s in ring:
    shaft.append(((shaft_radius * c, shaft_radius * s, shaft_start), (c, s, 0.0)))
    shaft.append(((shaft_radius * c, shaft_radius * s, shaft_end), (c, s, 0.0)))
vertices = []
for k in range(12):
    # Bottom k, top k, then the next pair's top and bottom; the last quad closes onto the first pair.
    a, b, c, d = 2 * k, 2 * k + 1, (2 * k + 3) % 24, (2 * k + 2) % 24
    vertices += [shaft[i] for i in (a, b, c, a, c, d)]
tip = ((0.0, 0.0, shaft_end + cone_length), (0.0, 0.0, 1.0))
cone = [((cone_radius * c, cone_radius * s, shaft_end), (c, s, 0.0)) for c, s in ring]
for k in range(12):
    vertices += [tip, cone[k], cone[(k + 1) % 12]]
for position, normal in vertices:
    print(" ".join("%.9g" % x for x in position + normal))
