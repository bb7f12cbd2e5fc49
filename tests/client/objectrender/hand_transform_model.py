#!/usr/bin/env python3
"""An independent model of the first-person hand's and the held items' transforms.

Matrices are row-major 4 x 4 lists, translation in elements 12 to 14; every step X replaces the
working matrix M by X x M. Constant angles are degrees converted with 0.01745329; angles of item
records are radians used as stored.

usage: hand_transform_model.py CASES OUT
Each line of CASES is "name path arguments..."; OUT gets "name" and 16 numbers (a quaternion's
w x y z for the path "handtrack"). A record is "none" or seven numbers: scale, offset x y z,
rotation x y z. Paths:
  hand D                                   the bare hand without a track
  item KIND D RECORD                       a held item without a track (KIND block, picture, mesh)
  itemtrack KIND NEWROTATE T0 T1 T2 R0 R1 R2 RECORD   a held item with the sampled key
  drink KIND LENGTH TIME PARTIAL RECORD    a held item through the drink transform, d = 0
  third KIND SOCKET(16) OFFSET(3) RECORD   a held item at a third-person actor's socket
  fpactor KIND SOCKET(16) RECORD           a held item at the first-person actor's hand socket
  handtrack NEWROTATE R0 R1 R2             the bare hand's orientation from a key
"""
import math
import sys

DEG = 0.01745329


def identity():
    return [1.0 if i % 5 == 0 else 0.0 for i in range(16)]


def mul(a, b):
    return [sum(a[r * 4 + k] * b[k * 4 + c] for k in range(4)) for r in range(4) for c in range(4)]


def T(m, x, y, z):
    t = identity()
    t[12], t[13], t[14] = x, y, z
    return mul(t, m)


def S(m, k):
    s = identity()
    for i in range(3):
        s[i * 5] = k
    return mul(s, m)


def rot(axis, a):
    c, s = math.cos(a), math.sin(a)
    r = identity()
    i, j = {'x': (1, 2), 'y': (2, 0), 'z': (0, 1)}[axis]
    # Row vectors: the row of axis i turns towards axis j.
    r[i * 4 + i], r[i * 4 + j] = c, s
    r[j * 4 + i], r[j * 4 + j] = -s, c
    return r


def RX(m, a):
    return mul(rot('x', a), m)


def RY(m, a):
    return mul(rot('y', a), m)


def RZ(m, a):
    return mul(rot('z', a), m)


def YPR(m, yaw, pitch, roll):
    # The identity turned in place about Z by roll, then about X by pitch, then about Y by yaw.
    r = RY(RX(RZ(identity(), roll), pitch), yaw)
    return mul(r, m)


def add(m, x, y, z):
    m = list(m)
    m[12] += x
    m[13] += y
    m[14] += z
    return m


def sind(a):
    return math.sin(a * DEG)


def quat(a, axis):
    h = a * DEG / 2
    v = [0.0, 0.0, 0.0]
    v['xyz'.index(axis)] = math.sin(h)
    return [math.cos(h)] + v


def hamilton(p, q):
    pw, px, py, pz = p
    qw, qx, qy, qz = q
    return [pw * qw - px * qx - py * qy - pz * qz,
            pw * qx + px * qw + py * qz - pz * qy,
            pw * qy + py * qw + pz * qx - px * qz,
            pw * qz + pz * qw + px * qy - py * qx]


def key_rotation(new_rotate, r0, r1, r2):
    if new_rotate:
        return hamilton(hamilton(quat(r1, 'x'), quat(r2, 'y')), quat(r0, 'z'))
    return hamilton(hamilton(quat(r1, 'y'), quat(r0, 'x')), quat(r2, 'z'))


def quat_matrix(q):
    w, x, y, z = q
    return [1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0,
            2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0,
            2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0,
            0, 0, 0, 1]


def record(args):
    if args[0] == 'none':
        return None, args[1:]
    v = [float(a) for a in args[:7]]
    return {'scale': v[0], 'offset': v[1:4], 'rot': v[4:7]}, args[7:]


def record_steps(m, r, offset, scale):
    off = r['offset'] if r else offset
    m = T(m, *off)
    m = S(m, r['scale'] if r else scale)
    rx, ry, rz = r['rot'] if r else (0.0, 0.0, 0.0)
    return RZ(RY(RX(m, rx), ry), rz)


def first_mesh(m, r):
    m = T(m, -1.1, 0.7, 0.2)
    m = S(m, 1.8)
    m = RX(m, -90 * DEG)
    m = RZ(m, 50 * DEG)
    return record_steps(m, r, (0, 0, 0), 1)


def swing(m, d):
    q = math.sqrt(d)
    m = add(m, sind(q * 180) * -0.4, sind(q * 360) * 0.2, sind(d * 180) * -0.2)
    return T(m, 0.56, -0.52, -0.72)


def item_fixed(kind, d, r):
    m = swing(identity(), d)
    m = RY(m, 45 * DEG)
    q = math.sqrt(d)
    m = YPR(m, sind(d * d * 180) * -20 * DEG, sind(q * 180) * -80 * DEG, sind(q * 180) * -20 * DEG)
    m = S(m, 0.4)
    if kind == 'mesh':
        return first_mesh(m, r)
    if kind == 'block':
        return record_steps(m, r, (0, -0.5, 0), 1)
    m = T(m, *(r['offset'] if r else (-0.2, -0.1, 0.63)))
    m = S(m, r['scale'] if r else 1.5)
    rx, ry, rz = r['rot'] if r else (180 * DEG, -54 * DEG, 216 * DEG)
    return RZ(RY(RX(m, rx), ry), rz)


def solve(path, a):
    if path == 'hand':
        m = swing(identity(), float(a[0]))
        m = RY(m, -50 * DEG)
        m = T(m, 0.4, -0.1, 0.2)
        m = S(m, 1.5)
        return RZ(RX(m, -10 * DEG), 50 * DEG)
    if path == 'item':
        return item_fixed(a[0], float(a[1]), record(a[2:])[0])
    if path == 'itemtrack':
        kind, new_rotate = a[0], a[1] == '1'
        t = [float(v) for v in a[2:5]]
        rr = [float(v) for v in a[5:8]]
        r = record(a[8:])[0]
        m = first_mesh(identity(), r) if kind == 'mesh' else identity()
        m = add(m, *t)
        if new_rotate:
            return mul(quat_matrix(key_rotation(True, *rr)), m)
        return YPR(m, rr[0] * DEG, rr[1] * DEG, rr[2] * DEG)
    if path == 'drink':
        kind, length, time, partial = a[0], float(a[1]), float(a[2]), float(a[3])
        m = item_fixed(kind, 0.0, record(a[4:])[0])
        u = time - partial + 1
        t = u / length
        s = 1 - t ** 27
        if t < 0.8:
            m[13] += 0.1 * abs(math.cos(u * 180 / 4 * DEG))
        m = T(m, 0.6 * s, -0.5 * s, 0)
        return RZ(RX(RY(m, 90 * s * DEG), 10 * s * DEG), 30 * s * DEG)
    if path == 'third':
        kind, m = a[0], [float(v) for v in a[1:17]]
        extra = [float(v) for v in a[17:20]]
        r = record(a[20:])[0]
        if kind == 'mesh':
            m = record_steps(m, r, (0, 0, 0), 1)
        elif kind == 'block':
            rx, ry, rz = r['rot'] if r else (0, 0, 0)
            m = T(m, 0.27, -0.2, 0.15)
            m = RX(RX(m, -20 * DEG), rx)
            m = RY(RY(m, 45 * DEG), ry)
            m = RZ(m, rz)
            m = S(m, 0.375 * (r['scale'] if r else 1))
            m = T(m, *(r['offset'] if r else (0, 0, 0)))
        else:
            m = T(m, *(r['offset'] if r else (-0.17, 0, 0.1)))
            m = S(m, r['scale'] if r else 0.5625)
            rx, ry, rz = r['rot'] if r else (90 * DEG, 180 * DEG, 45 * DEG)
            m = RZ(RY(RX(m, rx), ry), rz)
        return T(m, *extra)
    if path == 'fpactor':
        kind, m = a[0], [float(v) for v in a[1:17]]
        r = record(a[17:])[0] or {'scale': 1, 'offset': (0, 0, 0), 'rot': (0, 0, 0)}
        rx, ry, rz = r['rot']
        fixed = {'mesh': (40, -30, 200), 'block': (-90, -30, -60), 'picture': (135, 0, 75)}[kind]
        m = RX(RX(m, fixed[0] * DEG), rx)
        m = RY(RY(m, fixed[1] * DEG), ry)
        m = RZ(RZ(m, fixed[2] * DEG), rz)
        m = S(m, r['scale'] * {'mesh': 1, 'block': 0.375, 'picture': 0.75}[kind])
        if kind == 'mesh':
            m = T(m, 0.15, -0.4, -0.45)
        elif kind == 'picture':
            m = T(m, 0.1, -0.3, -0.1)
        return T(m, *r['offset'])
    if path == 'handtrack':
        return key_rotation(a[0] == '1', *[float(v) for v in a[1:4]])
    raise SystemExit('unknown path ' + path)


def main():
    with open(sys.argv[1]) as f, open(sys.argv[2], 'w') as out:
        for line in f:
            words = line.split()
            if words:
                out.write(words[0] + ' ' + ' '.join('%.9g' % v for v in solve(words[1], words[2:])) + '\n')


if __name__ == '__main__':
    main()
