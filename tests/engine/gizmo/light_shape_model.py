#!/usr/bin/env python3
"""The light gizmo's shapes built again from their recipe, in doubles: tubes of 12 sides split
into triangle pairs, handle cubes with one normal a face, a torus ring shared through indices.
Arguments: kind (1 spot, 2 directional, 3 point, 4 area), range, angle in degrees, width,
length, camera distance, vertical field of view in radians, viewport height in pixels.
Prints the ring segment count, the vertex and index counts, then each vertex (position,
normal) on a line, then the indices on one line ("-" when the shape has no index list)."""
import math
import sys

kind = int(sys.argv[1])
rng, angle, width, length, distance, fov, height = (float(a) for a in sys.argv[2:9])
S = 0.05
# Half of two pixels at the gizmo's distance.
r = 0.5 * distance * 2.0 * math.tan(fov / 2.0) * 2.0 / height
theta = [math.radians(30 * i) for i in range(13)]


def segments(x, least, most):
    if distance == 0:
        detail = 1.0 if x >= 0 else 0.0
    else:
        detail = 2.0 * math.atan(0.5 * x / distance)
    return least + int((most - least) * min(max(detail, 0.0), 1.0))


def quad_triangles(q):
    return [q[0], q[1], q[2], q[0], q[2], q[3]]


def tube(a, b, radius, e1, e2, n1=(0, 0, 0), n2=(0, 0, 0)):
    """The 72 vertices of a tube from a to b with circle offset radius (cos e1 + sin e2)."""
    points = []
    for i in range(12):
        c, s = math.cos(theta[i]), math.sin(theta[i])
        off = [radius * (c * e1[k] + s * e2[k]) for k in range(3)]
        normal = tuple(c * n1[k] + s * n2[k] for k in range(3))
        points.append((tuple(a[k] + off[k] for k in range(3)), normal))
        points.append((tuple(b[k] + off[k] for k in range(3)), normal))
    out = []
    for i in range(12):
        nxt = (2 * i + 2) % 24
        out += [points[v] for v in quad_triangles((2 * i, 2 * i + 1, nxt + 1, nxt))]
    return out


def cube(centre):
    corners = []
    for k in range(8):
        sx = -1 if k & 2 else 1
        sy = -1 if k & 4 else 1
        sz = -1 if k & 1 else 1
        corners.append((centre[0] + sx * S, centre[1] + sy * S, centre[2] + sz * S))
    faces = [((0, 1, 5, 4), (1, 0, 0)), ((2, 3, 7, 6), (-1, 0, 0)), ((1, 5, 7, 3), (0, 0, -1)),
             ((0, 4, 6, 2), (0, 0, 1)), ((0, 1, 3, 2), (0, 1, 0)), ((4, 5, 7, 6), (0, -1, 0))]
    out = []
    for face, normal in faces:
        out += [(corners[v], normal) for v in quad_triangles(face)]
    return out


def ring(rc, n, about_y, drop):
    vertices = []
    for j in range(n + 1):
        phi = 2 * math.pi * j / n
        c, s = math.cos(phi), math.sin(phi)
        for i in range(13):
            x, z = r * math.sin(theta[i]) + rc, r * math.cos(theta[i])
            nx, nz = math.sin(theta[i]), math.cos(theta[i])
            if about_y:
                vertices.append(((x * c, z - drop, x * s), (nx * c, nz, nx * s)))
            else:
                vertices.append(((x * c, x * s, z), (nx * c, nx * s, nz)))
    indices = []
    for j in range(n):
        for i in range(12):
            b = 13 * j + i
            indices += [b, b + 1, b + 14, b, b + 14, b + 13]
    return vertices, indices


X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)
n = 0
indices = None
if kind == 2:
    vertices = tube((0, 0, 0), (0, -1, 0), 0.02, X, Z, X, Y)
    rim = [((0.25 * math.cos(t), -1, 0.25 * math.sin(t)), (math.cos(t), math.sin(t), 0)) for t in theta[:12]]
    tip = ((0, -1.5, 0), (0, 0, 1))
    for k in range(12):
        vertices += [tip, rim[k], rim[(k + 1) % 12]]
elif kind == 3:
    n = segments(0.9 * rng, 32, 128)
    vertices, indices = ring(rng, n, False, 0)
    vertices += cube((0, 0, rng))
    indices += list(range(13 * (n + 1), len(vertices)))
elif kind == 1:
    big_r = rng * math.tan(math.radians(angle) / 2)
    n = segments(0.9 * big_r, 32, 90)
    vertices, indices = ring(big_r, n, True, rng)
    for k in range(8):
        alpha = math.radians(45 * k)
        vertices += tube((0, 0, 0), (big_r * math.sin(alpha), -rng, big_r * math.cos(alpha)), r, X, Y)
    vertices += tube((0, 0, 0), (0, -rng, 0), r, X, Z)
    vertices += cube((0, -rng, 0)) + cube((0, -rng, big_r))
    indices += list(range(13 * (n + 1), len(vertices)))
elif kind == 4:
    k_diag = math.hypot(width, length)
    p = k_diag + 2 * rng * math.tan(math.radians(angle) / 2)
    far_w, far_l = (width * p / k_diag, length * p / k_diag) if k_diag else (p / math.sqrt(2), p / math.sqrt(2))
    w, lg, fw, fl = width / 2, length / 2, far_w / 2, far_l / 2
    edges = [((-lg, 0, -w), (lg, 0, -w), Y, Z), ((-lg, 0, w), (lg, 0, w), Y, Z),
             ((-lg, 0, -w), (-lg, 0, w), X, Y), ((lg, 0, -w), (lg, 0, w), X, Y),
             ((-fl, -rng, -fw), (fl, -rng, -fw), Y, Z), ((-fl, -rng, fw), (fl, -rng, fw), Y, Z),
             ((-fl, -rng, -fw), (-fl, -rng, fw), X, Y), ((fl, -rng, -fw), (fl, -rng, fw), X, Y),
             ((-lg, 0, -w), (-fl, -rng, -fw), X, Z), ((lg, 0, -w), (fl, -rng, -fw), X, Z),
             ((-lg, 0, w), (-fl, -rng, fw), X, Z), ((lg, 0, w), (fl, -rng, fw), X, Z),
             ((0, 0, 0), (0, -rng, 0), X, Z)]
    vertices = []
    for a, b, e1, e2 in edges:
        vertices += tube(a, b, r, e1, e2)
    for centre in [(0, -rng, 0), (-fl, -rng, fw), (0, 0, -w), (-lg, 0, 0)]:
        vertices += cube(centre)
    indices = list(range(len(vertices)))
else:
    vertices = []

print(n, len(vertices), -1 if indices is None else len(indices))
for position, normal in vertices:
    print(" ".join("%.9g" % x for x in tuple(position) + tuple(normal)))
print("-" if indices is None else " ".join(str(i) for i in indices))
