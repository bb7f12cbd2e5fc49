"""Affine maps for the transform tests, computed with plain Python floats.

Takes one argument of commands separated by ';':
  build NAME px py pz rx ry rz sx sy sz   origin p, basis Ry*Rx*Rz (degrees) times diag(s)
  xform NAME A B                          A after B
  local NAME A B                          A inverted (a singular basis kept as it is) after B
  point NAME x y z
  apply NAME T P                          the point T(P)
Prints one line a result: "NAME v..." (a transform as its basis rows then its origin, a point as
x y z), and for every transform "NAME.scale sx sy sz" and "NAME.matrix m0..m15" (row vectors).
"""
import math
import sys


def mul(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(3)) for c in range(3)] for r in range(3)]


def apply_basis(m, v):
    return [sum(m[r][k] * v[k] for k in range(3)) for r in range(3)]


def det(m):
    return (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
            - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
            + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))


def inverse(m):
    d = det(m)
    if d == 0.0:
        return [row[:] for row in m]
    # The adjugate: cofactors transposed.
    cof = [[(m[(r + 1) % 3][(c + 1) % 3] * m[(r + 2) % 3][(c + 2) % 3]
             - m[(r + 1) % 3][(c + 2) % 3] * m[(r + 2) % 3][(c + 1) % 3]) for c in range(3)] for r in range(3)]
    return [[cof[c][r] / d for c in range(3)] for r in range(3)]


def rotation(degrees):
    x, y, z = (math.radians(a) for a in degrees)
    rx = [[1, 0, 0], [0, math.cos(x), -math.sin(x)], [0, math.sin(x), math.cos(x)]]
    ry = [[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]]
    rz = [[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]]
    return mul(mul(ry, rx), rz)


def compose(a, b):
    basis_a, origin_a = a
    basis_b, origin_b = b
    return mul(basis_a, basis_b), [u + v for u, v in zip(apply_basis(basis_a, origin_b), origin_a)]


def main():
    transforms = {}
    points = {}
    for command in sys.argv[1].split(';'):
        words = command.split()
        if not words:
            continue
        kind, name, rest = words[0], words[1], words[2:]
        if kind == 'build':
            p, r, s = [float(w) for w in rest[0:3]], [float(w) for w in rest[3:6]], [float(w) for w in rest[6:9]]
            transforms[name] = (mul(rotation(r), [[s[0], 0, 0], [0, s[1], 0], [0, 0, s[2]]]), p)
        elif kind == 'xform':
            transforms[name] = compose(transforms[rest[0]], transforms[rest[1]])
        elif kind == 'local':
            basis, origin = transforms[rest[0]]
            inverted = inverse(basis)
            transforms[name] = compose((inverted, [-v for v in apply_basis(inverted, origin)]), transforms[rest[1]])
        elif kind == 'point':
            points[name] = [float(w) for w in rest]
        elif kind == 'apply':
            basis, origin = transforms[rest[0]]
            points[name] = [u + v for u, v in zip(apply_basis(basis, points[rest[1]]), origin)]
    for name, (basis, origin) in transforms.items():
        print(name, *[v for row in basis for v in row], *origin)
        lengths = [math.sqrt(sum(basis[r][c] ** 2 for r in range(3))) for c in range(3)]
        print(name + '.scale', *(lengths if det(basis) > 0 else [-v for v in lengths]))
        matrix = [basis[c][r] if r < 3 and c < 3 else 0.0 for r in range(4) for c in range(4)]
        matrix[12:15] = origin
        matrix[15] = 1.0
        print(name + '.matrix', *matrix)
    for name, point in points.items():
        print(name, *point)


main()
