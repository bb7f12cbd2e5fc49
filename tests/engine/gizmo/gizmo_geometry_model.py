#!/usr/bin/env python3
"""The gizmo's pick geometry written out again in plain Python: one line a case, the case's kind,
its inputs and what the engine must answer, for GizmoGeometryTest.cpp. The camera stands at
(0, 0, 10) looking down -Z, a vertical field of 60 degrees over 1280 x 720 pixels."""
import math


class V(tuple):
    """A small vector: enough of numpy's arithmetic for the model."""

    def __new__(cls, values):
        return super().__new__(cls, (float(x) for x in values))

    def __add__(self, o):
        return V(a + b for a, b in zip(self, o))

    def __sub__(self, o):
        return V(a - b for a, b in zip(self, o))

    def __mul__(self, k):
        return V(a * k for a in self)

    __rmul__ = __mul__


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return V((a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]))


def norm(v):
    return math.sqrt(dot(v, v))


def inverse4(m):
    """Gauss-Jordan on a 4x4 list of rows."""
    a = [list(row) + [1.0 if i == j else 0.0 for j in range(4)] for i, row in enumerate(m)]
    for col in range(4):
        pivot = max(range(col, 4), key=lambda r: abs(a[r][col]))
        a[col], a[pivot] = a[pivot], a[col]
        p = a[col][col]
        a[col] = [x / p for x in a[col]]
        for r in range(4):
            if r != col:
                f = a[r][col]
                a[r] = [x - f * y for x, y in zip(a[r], a[col])]
    return [row[4:] for row in a]

CAMERA = V((0.0, 0.0, 10.0))
FOV = math.radians(60.0)
WIDTH, HEIGHT = 1280, 720


def unit(v):
    v = V(v)
    length = norm(v)
    return v if length < 1e-8 else v * (1.0 / length)


def out(kind, *values):
    flat = []
    for v in values:
        flat.extend(v if isinstance(v, (tuple, list)) else [v])
    print(kind, " ".join("%.9g" % x for x in flat))


def pixels_to_world(point, pixels):
    return norm(point - CAMERA) * 2 * math.tan(FOV / 2) * pixels / HEIGHT


def world_to_screen(point):
    # A pinhole: the point's depth in front of the camera over the half extent of the view.
    rel = point - CAMERA
    depth = -rel[2]
    half_h = depth * math.tan(FOV / 2)
    half_w = half_h * WIDTH / HEIGHT
    return V(((rel[0] / half_w + 1) * WIDTH / 2, HEIGHT * (1 - (rel[1] / half_h + 1) / 2)))


def ray_segment(o, d, a, b):
    """The closest approach by a golden-section search over the segment (the distance from a
    segment point to the ray is convex along the segment), each segment point's nearest ray
    point taken in closed form (t >= 0). A segment along the ray is as near everywhere: its start."""

    def nearest(s):
        q = a + (b - a) * s
        t = max(0.0, dot(q - o, d))
        gap = o + d * t - q
        return dot(gap, gap), q, t

    if norm(cross(b - a, d)) < 1e-6:
        return nearest(0.0)
    lo, hi = 0.0, 1.0
    ratio = (math.sqrt(5) - 1) / 2
    for _ in range(200):
        m1, m2 = hi - ratio * (hi - lo), lo + ratio * (hi - lo)
        if nearest(m1)[0] <= nearest(m2)[0]:
            hi = m2
        else:
            lo = m1
    return nearest((lo + hi) / 2)


def ray_circle(o, d, c, n, r):
    denom = dot(n, d)
    t = (dot(n, c) - dot(n, o)) / denom if abs(denom) > 0 else -math.inf
    if t >= 0:
        p = o + d * t
        q = c + unit(p - c) * r
        return norm(q - p), q
    towards = unit(o - c)
    inplane = unit(towards - n * dot(towards, n))
    q = c + inplane * r
    return norm(cross(q - o, d)), q


def ray_line(o, d, lo, ld):
    # Minimise |o + d t - lo - ld u|^2 over t and u: the 2x2 normal equations by Cramer's rule.
    if abs(1 - dot(d, ld) ** 2) < 1.1920929e-7:
        return 0.0, dot(o - lo, ld)
    w = lo - o
    a11, a12, a22 = dot(d, d), -dot(d, ld), dot(ld, ld)
    b1, b2 = dot(d, w), -dot(ld, w)
    det = a11 * a22 - a12 * a12
    t = (b1 * a22 - a12 * b2) / det
    u = (a11 * b2 - a12 * b1) / det
    return max(0.0, t), u


def look_at(eye, target, up):
    z = unit(target - eye)
    y = up - z * dot(up, z)
    if norm(y) < 1.1920929e-7:
        y = V((1.0, 0, 0)) - z * z[0]
    y = unit(y)
    x = cross(y, z)
    frame = [[x[i], y[i], z[i], eye[i]] for i in range(3)] + [[0.0, 0.0, 0.0, 1.0]]
    return [v for row in inverse4(frame) for v in row]


def main():
    for point, pixels in (((0, 0, 0), 128), ((0, 0, -10), 128), ((3, -2, 4), 10)):
        point = V(point)
        out("p2w", point, pixels, pixels_to_world(point, pixels))
    for point in ((0, 0, 0), (1, 0.5, 0), (-2, -1, -5)):
        point = V(point)
        out("w2s", point, world_to_screen(point))

    o = V((0.0, 0.0, 10.0))
    for d, c, r in (((0, 0, -1), (0.5, 0, 0), 0.6), ((0, 0, -1), (0.5, 0, 0), 0.4), ((0, 0, -1), (0, 0, 12), 1.0),
                    ((0, 0, -1), (0, 0, 10.5), 1.0), ((1, 0, 0), (0, 2, 5), 1.0)):
        d = unit(d)
        c = V(c)
        # The sphere as a set: some t >= 0 within r of the centre.
        t = max(0.0, dot(c - o, d))
        hit = dot(o + d * t - c, o + d * t - c) <= r * r
        out("sphere", o, d, c, r, 1 if hit else 0)

    for d, a, b, r in (((0, 0, -1), (-1, 0.05, 0), (1, 0.05, 0), 0.1), ((0, 0, -1), (-1, 0.2, 0), (1, 0.2, 0), 0.1),
                       ((0.1, 0, -1), (2, -1, 0), (2, 1, 0), 0.2), ((0, 0, -1), (0.05, 0, 2), (0.05, 0, 0), 0.1)):
        d = unit(d)
        a, b = V(a), V(b)
        gap, q, t = ray_segment(o, d, a, b)
        out("capsule", o, d, a, b, r, 1 if r * r > gap else 0)
        out("segment", o, d, a, b, q, t)

    for d, c, n, r in (((0, 0, -1), (0, 0, 0), (0, 0, 1), 2.0), ((0.3, 0.1, -1), (1, 0, 0), (0, 1, 1), 1.5),
                       ((0, 0, 1), (1, 0, 0), (0, 0, 1), 1.0), ((1, 0, 0), (0, 3, 0), (0, 0, 1), 1.0)):
        d, n = unit(d), unit(n)
        c = V(c)
        dist, q = ray_circle(o, d, c, n, r)
        out("circle", o, d, c, n, r, dist, q)

    for d, lo, ld in (((0, 0, -1), (1, 0, 0), (0, 1, 0)), ((0.2, 0.1, -1), (0, 0, 0), (1, 0, 0)),
                      ((0, 0, 1), (0, 1, 0), (0, 1, 0)), ((1, 0, 0), (0, 2, 0), (1, 0, 0))):
        d, ld = unit(d), unit(ld)
        lo = V(lo)
        t, u = ray_line(o, d, lo, ld)
        out("line", o, d, lo, ld, t, u)

    for d, n, dd in (((0, 0, -1), (0, 0, 1), 0.0), ((0, 0, 1), (0, 0, 1), 0.0), ((0.5, 0, -1), (0, 0, 1), 2.0),
                     ((1, 0, 0), (0, 0, 1), 0.0)):
        d, n = unit(d), unit(n)
        denom = dot(n, d)
        # A parallel ray meets the plane nowhere.
        t = (dd - dot(n, o)) / denom if denom != 0 else -1.0
        out("plane", o, d, n, dd, 1 if t >= 0 else 0)

    for eye, target, up in (((0, 0, 0), (0, 0, -1), (0, 1, 0)), ((1, 2, 3), (4, 2, -1), (0, 1, 0)),
                            ((0, 0, 0), (0, 3, 0), (0, 1, 0))):
        eye, target, up = V(eye), V(target), V(up)
        out("lookat", eye, target, up, look_at(eye, target, up))


main()
