"""The guide lines' arrows as the renderer is meant to place them, in double precision.

Reads cases from the command line file and writes, for each, the quads' 4 corners as
"quad x y z u v" x 4 lines after a "case <name> <count>" line.
"""
import math
import sys


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def add(a, b):
    return [a[i] + b[i] for i in range(3)]


def scale(a, k):
    return [v * k for v in a]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def length(a):
    return math.sqrt(dot(a, a))


def quat_rotate(q, v):
    w, x, y, z = q
    u = [x, y, z]
    t = scale(cross(u, v), 2.0)
    return add(add(v, scale(t, w)), cross(u, t))


def quat_mul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz,
            aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw)


def rotation_to(frm, to):
    d = dot(frm, to) / (length(frm) * length(to))
    if d >= 1.0:
        return (1.0, 0.0, 0.0, 0.0)
    if d < -0.999999:
        axis = cross([1.0, 0.0, 0.0], frm)
        if dot(axis, axis) < 1e-12:
            axis = cross([0.0, 1.0, 0.0], frm)
        axis = scale(axis, 1.0 / length(axis))
        return (0.0, axis[0], axis[1], axis[2])
    s = math.sqrt((1.0 + d) * 2.0)
    c = scale(cross(frm, to), 1.0 / (length(frm) * length(to) * s))
    q = (s * 0.5, c[0], c[1], c[2])
    n = math.sqrt(sum(v * v for v in q))
    return tuple(v / n for v in q)


def axis_angle(axis, angle):
    s = math.sin(angle * 0.5)
    return (math.cos(angle * 0.5), axis[0] * s, axis[1] * s, axis[2] * s)


def arrows(kind, start, end, phase, speed, partial, spacing, max_count, max_length, face, eye):
    d = sub(end, start)
    big = length(d)
    if big < 2.5:
        return []
    u = scale(d, 1.0 / big)
    if big > max_length:
        end = add(start, scale(u, max_length))
        big = max_length
    phase = math.fmod(partial * speed + phase, spacing)
    if kind == "arrow":
        step = spacing + 0.1
        limit = max_count * step + spacing / 2
        origin = start
    else:
        step = spacing
        limit = max_count * spacing + spacing / 2
        origin = add(start, scale(u, 0.5))
    q = rotation_to([0.0, 0.0, -1.0], u)
    h = spacing / 2
    quads = []
    o = spacing / 2
    while o < big and (max_count <= 0 or o < limit):
        t = min(max((phase + o) / big, 0.0), 1.0)
        centre = add(origin, scale(sub(end, origin), t))
        turn = q
        if face:
            normal = quat_rotate(q, [0.0, 1.0, 0.0])
            to_eye = sub(eye, centre)
            across = sub(to_eye, scale(u, dot(to_eye, u)))
            if dot(across, across) > 1e-12:
                angle = math.atan2(dot(u, cross(normal, across)), dot(normal, across))
                turn = quat_mul(axis_angle(u, angle), q)
        corners = [(h, h, 0, 1), (h, -h, 1, 1), (-h, -h, 1, 0), (-h, h, 0, 0)]
        quads.append([add(centre, quat_rotate(turn, [cx, 0.0, cz])) + [cu, cv] for cx, cz, cu, cv in corners])
        o += step
    return quads


def main():
    out = open(sys.argv[1], "w")
    cases = [
        # name, kind, start, end, phase, speed, partial, spacing, max count, max length, face, eye
        ("still-facing", "arrow", [0, 0, 0], [10, 0, 0], 0.0, 0.0, 0.0, 1.0, 0, 20.0, True, [5, 5, 3]),
        ("moving-counted", "arrow", [1, 2, 3], [4, 9, -2], 0.0, 1.3, 0.5, 1.5, 3, 20.0, True, [0, 10, 0]),
        ("shortened-flat", "arrow", [0, 0, 0], [0, 0, 30], 0.0, 0.0, 0.0, 2.0, 0, 12.0, False, [0, 0, 0]),
        ("path", "path", [0, 0, 0], [0.5, 8, 0.5], 0.0, 1.0, 0.25, 2.0, 0, 20.0, True, [6, 4, -2]),
    ]
    for name, kind, start, end, phase, speed, partial, spacing, count, max_length, face, eye in cases:
        quads = arrows(kind, start, end, phase, speed, partial, spacing, count, max_length, face, eye)
        fields = [kind] + start + end + [phase, speed, partial, spacing, count, max_length, int(face)] + eye
        out.write("case %s %s\n" % (name, " ".join(repr(float(v)) if not isinstance(v, str) else v
                                                   for v in fields)))
        out.write("count %d\n" % len(quads))
        for quad in quads:
            for corner in quad:
                out.write("corner %s\n" % " ".join("%.9g" % v for v in corner))
    out.close()


main()
