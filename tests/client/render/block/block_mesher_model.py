#!/usr/bin/env python3
"""An independent model of the block mesher, in 32-bit float arithmetic at every step.

Reads an 18 x 18 x 18 neighbourhood of one section (block ids, then sky, R, G and B light,
one byte a cell, index ((y * 18) + z) * 18 + x with every coordinate one above the cell's
offset from the section's minimum corner) and writes the quads of the section's blocks.

usage: block_mesher_model.py GRID OUT LAYOUT(atlas|array) PBR_MODE
"""
import math
import struct
import sys

SECTION = (0, 64, 0)
SKY_SCALE = 0.75  # the map keeps light data
NO_LIGHT_DATA = False


_FLOAT = struct.Struct('<f')
# The model rounds a few thousand distinct values millions of times: each is rounded once. Zeros
# are left out, as +0.0 and -0.0 would share a key.
_ROUNDED = {}


def f32(x):
    rounded = _ROUNDED.get(x)
    if rounded is None:
        rounded = _FLOAT.unpack(_FLOAT.pack(x))[0]
        if x:
            _ROUNDED[x] = rounded
    return rounded


def add(a, b):
    return f32(a + b)


def sub(a, b):
    return f32(a - b)


def mul(a, b):
    return f32(a * b)


def div(a, b):
    return f32(a / b)


def trunc_clamped(v, lo, hi):
    if not v > lo:
        return lo
    if v >= hi:
        return hi
    return int(v)


class Block:
    def __init__(self, **kw):
        self.renderable = True
        self.opaque = True
        self.render_pass = 0
        self.cull_if_renderable = False
        self.cull_adjacency = False
        self.group = 0
        self.cube = True
        self.color = (1.0, 1.0, 1.0, 1.0)
        self.reflect = False
        self.lod_cull = True
        self.color_scale = 1.0
        self.emission_scale = 1.0
        self.layers = [0] * 6
        self.quads = []
        self.calc_quad_cull = False
        self.cull_if_opaque = True
        for k, v in kw.items():
            setattr(self, k, v)
        self.color = tuple(f32(c) for c in self.color)
        self.color_scale = f32(self.color_scale)
        self.emission_scale = f32(self.emission_scale)


def quad(corners, cull, layer):
    return {'corners': [tuple(f32(c) for c in p) for p in corners], 'cull': cull, 'layer': layer}


def slab_quads():
    h = 0.5
    return [
        quad([(1, 0, 1), (1, 0, 0), (1, h, 0), (1, h, 1)], (1, 0, 0), 40),
        quad([(0, h, 1), (0, h, 0), (0, 0, 0), (0, 0, 1)], (-1, 0, 0), 41),
        quad([(0, h, 1), (0, 0, 1), (1, 0, 1), (1, h, 1)], (0, 0, 1), 42),
        quad([(0, h, 0), (1, h, 0), (1, 0, 0), (0, 0, 0)], (0, 0, -1), 43),
        quad([(1, h, 1), (1, h, 0), (0, h, 0), (0, h, 1)], (0, 0, 0), 44),
        quad([(0, 0, 1), (0, 0, 0), (1, 0, 0), (1, 0, 1)], (0, -1, 0), 45),
    ]


def plant_quads():
    return [
        quad([(0, 0, 0), (1, 0, 1), (1, 1, 1), (0, 1, 0)], (0, 0, 0), 30),
        quad([(1, 0, 0), (0, 0, 1), (0, 1, 1), (1, 1, 0)], (0, 0, 0), 31),
    ]


# The block table by kind, as the test defines it.
BLOCKS = {
    0: Block(renderable=False, opaque=False),
    1: Block(layers=[1, 2, 3, 4, 5, 6]),
    2: Block(opaque=False, render_pass=6, layers=[20] * 6),
    3: Block(color=(0.6, 0.9, 0.4, 1.0), layers=[10, 11, 12, 13, 14, 15]),
    4: Block(opaque=False, cube=False, render_pass=8, cull_if_opaque=False, quads=plant_quads()),
    5: Block(opaque=False, cube=False, calc_quad_cull=True, quads=slab_quads()),
    6: Block(opaque=False, color=(1.0, 0.8, 0.6, 1.0), reflect=True, color_scale=0.7, emission_scale=1.5,
             layers=[7] * 6),
}

# Scene lights when no scene was made.
MAIN_DIR = [f32(v) for v in (0.16169041, 0.80845207, -0.5659164)]
SUB_DIR = [0.0, 0.0, 0.0]
MAIN_COLOR = [f32(0.6)] * 3
SUB_COLOR = [f32(0.6)] * 3
AMBIENT = [f32(0.6)] * 3

E = f32(0.000001)


class Grid:
    def __init__(self, data):
        n = 18 * 18 * 18
        self.ids = data[0:n]
        self.light = [data[n * (t + 1):n * (t + 2)] for t in range(4)]

    @staticmethod
    def index(x, y, z):
        return ((y - SECTION[1] + 1) * 18 + (z - SECTION[2] + 1)) * 18 + (x - SECTION[0] + 1)

    def block(self, x, y, z):
        return BLOCKS[self.ids[self.index(x, y, z)]]

    def get_light(self, t, x, y, z):
        return self.light[t][self.index(x, y, z)]


def face_drawn(c, n):
    if n.cull_adjacency:
        return False
    if c.group > 0 and c.group == n.group:
        return False
    if not n.renderable:
        return True
    return (not c.cull_if_renderable) and (not n.opaque) and (c.opaque or c.render_pass != n.render_pass or not n.cube)


def smooth_corner(a, b, c, d):
    clamp = lambda v, lo, hi: max(lo, min(hi, v))
    b2 = clamp(b, a - 14, a + 14)
    c2 = clamp(c, a - 14, a + 14)
    if b2 == b:
        return mul(float(a + b2 + c2 + clamp(d, b - 14, b + 14)), 0.25)
    if c2 == c:
        return mul(float(a + b2 + c2 + clamp(d, c - 14, c + 14)), 0.25)
    return mul(float(a + b2 + c2), f32(0.33333334))


# Per corner slot: front cell, axis giving b, axis giving c, and the signs per entry; then
# the face factor. Slots 0 +Y, 1 -Y, 2 +X, 3 -X, 4 +Z, 5 -Z.
X, Y, Z = 0, 1, 2
SLOTS = [
    ((0, 1, 0), Z, X, [(+1, +1), (+1, -1), (-1, +1), (-1, -1)], 1.0),
    ((0, -1, 0), Z, X, [(+1, +1), (+1, -1), (-1, +1), (-1, -1)], 0.7),
    ((1, 0, 0), Z, Y, [(+1, +1), (-1, +1), (+1, -1), (-1, -1)], 0.8),
    ((-1, 0, 0), Z, Y, [(+1, +1), (-1, +1), (+1, -1), (-1, -1)], 0.8),
    ((0, 0, 1), Y, X, [(+1, +1), (+1, -1), (-1, +1), (-1, -1)], 0.9),
    ((0, 0, -1), Y, X, [(+1, +1), (+1, -1), (-1, +1), (-1, -1)], 0.9),
]


def corner_table(grid, pos, sky_factor):
    table = [[0.0, 0.0, 0.0, 1.0] for _ in range(24)]
    for t, channel, m in ((0, 3, sky_factor), (1, 0, 1.0), (2, 1, 1.0), (3, 2, 1.0)):
        def sample(o):
            return int(mul(float(grid.get_light(t, pos[0] + o[0], pos[1] + o[1], pos[2] + o[2])), m))
        for slot, (front, axis_b, axis_c, signs, factor) in enumerate(SLOTS):
            for entry, (sb, sc) in enumerate(signs):
                b = list(front)
                b[axis_b] += sb
                c = list(front)
                c[axis_c] += sc
                d = list(b)
                d[axis_c] += sc
                v = smooth_corner(sample(front), sample(b), sample(c), sample(d))
                table[slot * 4 + entry][channel] = div(mul(v, f32(factor)), 15.0)
    return table


def pos_code(coord, origin):
    return trunc_clamped(add(mul(sub(coord, origin), 2048.0), 0.5), 0, 36864)


def uv_code(t):
    return trunc_clamped(add(mul(t, 2048.0), 0.5), 0, 2048)


def word(v):
    return trunc_clamped(add(mul(v, 255.0), 0.5), 0, 65535)


def light_byte(v):
    return trunc_clamped(add(mul(v, 255.0), 0.5), 0, 255)


def scale_code(s):
    return trunc_clamped(mul(s, 10.0), 0, 127) * 2


def normal_byte(n):
    return trunc_clamped(add(mul(n, 127.0), 127.5), 0, 255)


class Vertex:
    def __init__(self):
        self.b = bytearray(32)

    def put16(self, at, v):
        struct.pack_into('<H', self.b, at, v)

    def get16(self, at):
        return struct.unpack_from('<H', self.b, at)[0]


def write_corner(layout, origin, p, uv, light, mult, scale, emission, lod):
    v = Vertex()
    for axis in range(3):
        v.put16(axis * 2, pos_code(p[axis], origin[axis]))
    r, g, b, s = light
    v.b[20] = light_byte(mul(r, mult[0]))
    v.b[21] = light_byte(mul(g, mult[1]))
    v.b[22] = light_byte(mul(b, mult[2]))
    v.b[6] = scale
    v.b[7] = emission
    v.put16(8, uv_code(uv[0]))
    v.put16(10, uv_code(uv[1]))
    v.put16(12, word(mul(s, mult[0])))
    v.put16(14, word(mul(s, mult[1])))
    v.put16(16, word(mul(s, mult[2])))
    v.put16(18, word(mult[3]))
    n = 24 if layout == 'atlas' else 28
    v.b[n:n + 4] = bytes([127, 254, 127, lod])
    return v


def finish_quad(quad_vertices, layout, pbr_mode):
    n_at = 24 if layout == 'atlas' else 28
    p = [[div(float(v.get16(a * 2)), 2048.0) for a in range(3)] for v in quad_vertices[:3]]
    a = [sub(p[1][i], p[0][i]) for i in range(3)]
    b = [sub(p[2][i], p[0][i]) for i in range(3)]
    n = [sub(mul(a[1], b[2]), mul(a[2], b[1])), sub(mul(a[2], b[0]), mul(a[0], b[2])),
         sub(mul(a[0], b[1]), mul(a[1], b[0]))]
    length = f32(math.sqrt(add(add(mul(n[0], n[0]), mul(n[1], n[1])), mul(n[2], n[2]))))
    if length > f32(1e-8):
        n = [div(c, length) for c in n]
    for v in quad_vertices:
        for i in range(3):
            v.b[n_at + i] = normal_byte(n[i])
    raise_by = min(int(mul(0.0 if NO_LIGHT_DATA else 0.5, 10.0)), 127)
    for v in quad_vertices:
        nn = [sub(div(float(v.b[n_at + i]), 127.0), 1.0) for i in range(3)]
        for c in range(3):
            k = div(float(v.get16(12 + c * 2)), 255.0)
            bl = div(float(v.b[20 + c]), 255.0)
            lit = add(add(MAIN_COLOR[c], SUB_COLOR[c]), AMBIENT[c])
            d1 = max(0.0, add(add(mul(nn[0], MAIN_DIR[0]), mul(nn[1], MAIN_DIR[1])), mul(nn[2], MAIN_DIR[2])))
            d2 = max(0.0, add(add(mul(nn[0], SUB_DIR[0]), mul(nn[1], SUB_DIR[1])), mul(nn[2], SUB_DIR[2])))
            turned = add(add(mul(d1, MAIN_COLOR[c]), mul(d2, SUB_COLOR[c])), AMBIENT[c])
            value = {0: lambda: mul(lit, add(k, bl)), 1: lambda: mul(turned, add(k, bl)),
                     2: lambda: mul(lit, k), 3: lambda: mul(turned, k)}.get(pbr_mode, lambda: k)()
            v.put16(12 + c * 2, word(value))
        if pbr_mode in (0, 1):
            v.b[20:24] = bytes(4)
        v.b[7] = min(v.b[7] + raise_by, 255)


# Cube faces in writing order: flag, face index, corner slot, corners as (x, y, z) edges
# ('0' on the block's minimum, '1' one block along, 'L' widened below, 'H' widened above),
# the uv corner (u max?, v max?) and the corner light entry.
CUBE_FACES = [
    (1, 5, 2, [('1LH', (0, 1), 2), ('1LL', (1, 1), 3), ('1HL', (1, 0), 1), ('1HH', (0, 0), 0)]),
    (2, 4, 3, [('0HH', (1, 0), 0), ('0HL', (0, 0), 1), ('0LL', (0, 1), 3), ('0LH', (1, 1), 2)]),
    (4, 1, 0, [('H1H', (1, 1), 0), ('H1L', (1, 0), 2), ('L1L', (0, 0), 3), ('L1H', (0, 1), 1)]),
    (8, 0, 1, [('L0H', (0, 1), 1), ('L0L', (0, 0), 3), ('H0L', (1, 0), 2), ('H0H', (1, 1), 0)]),
    (16, 3, 4, [('LH1', (0, 0), 1), ('LL1', (0, 1), 3), ('HL1', (1, 1), 2), ('HH1', (1, 0), 0)]),
    (32, 2, 5, [('LH0', (1, 0), 1), ('HH0', (0, 0), 0), ('HL0', (0, 1), 2), ('LL0', (1, 1), 3)]),
]
FACE_TESTS = [(8, (0, -1, 0)), (4, (0, 1, 0)), (32, (0, 0, -1)), (16, (0, 0, 1)), (2, (-1, 0, 0)), (1, (1, 0, 0))]


def place(base, edge):
    return {'0': base, '1': add(base, 1.0), 'L': sub(base, E), 'H': add(add(base, 1.0), E)}[edge]


def unit(frm, to):
    d = [sub(to[i], frm[i]) for i in range(3)]
    length = f32(math.sqrt(add(add(mul(d[0], d[0]), mul(d[1], d[1])), mul(d[2], d[2]))))
    if length > f32(1e-8):
        d = [div(c, length) for c in d]
    return d


def shifted(p, step):
    return tuple(add(p[i], float(step[i])) for i in range(3))


def cull_adjacent_quad(overrides, q, i, other):
    o = [-1] * 4
    m = [-1] * 4
    for n in other.quads:
        if any(q['cull'][a] + n['cull'][a] != 0 for a in range(3)):
            continue
        r = [-1] * 4
        count = 0
        for k in range(4):
            for j in range(4):
                if shifted(n['corners'][j], q['cull']) == q['corners'][k]:
                    m[k] = j
                    r[j] = k
                    count += 1
                    break
        if count == 4:
            return False
        qc, nc = q['corners'], n['corners']
        if count == 2:
            own = [k for k in range(4) if m[k] == -1][:2]
            far = [k for k in range(4) if r[k] == -1][:2]
            near = lambda p: len(p) == 2 and p[1] - p[0] in (1, 3)
            if not near(own) or not near(far):
                return True
            t = (own[1] + 1) % 4
            if unit(qc[own[1]], qc[t]) != unit(shifted(nc[far[0]], q['cull']), qc[t]):
                return True
            o[t] = far[0]
            o[(own[0] + 3) % 4] = far[1]
        elif count == 3:
            u = [k for k in range(4) if m[k] == -1][0]
            w = [k for k in range(4) if r[k] == -1][0]
            t = (u + 1) % 4
            if unit(qc[u], qc[t]) == unit(qc[u], shifted(nc[w], q['cull'])):
                o[t] = w
                o[(u + 2) % 4] = (w + 1) % 4
            else:
                o[(u + 3) % 4] = w
                o[(u + 2) % 4] = (w + 3) % 4
        else:
            continue
        for k in range(4):
            if o[k] != -1:
                overrides[i * 4 + k] = shifted(nc[o[k]], q['cull'])
    return True


def mesh_block(grid, pos, layout, pbr_mode, out):
    c = grid.block(*pos)
    if not c.renderable:
        return
    sky_factor = 1.0 if NO_LIGHT_DATA else f32(SKY_SCALE)
    table = corner_table(grid, pos, sky_factor)
    cell = [div(float(grid.get_light(t, *pos)), 15.0) for t in (1, 2, 3)]
    cell.append(mul(div(float(grid.get_light(0, *pos)), 15.0), sky_factor))
    base = [float(p) for p in pos]
    origin = [float((int(math.floor(p)) >> 4) * 16) for p in base]
    nb = lambda s: grid.block(pos[0] + s[0], pos[1] + s[1], pos[2] + s[2])
    if c.cube:
        flags = 0
        for flag, step in FACE_TESTS:
            if face_drawn(c, nb(step)):
                flags |= flag
        scale = scale_code(c.color_scale) | (1 if c.reflect else 0)
        for flag, face_index, slot, corners in CUBE_FACES:
            if not flags & flag:
                continue
            quad_vertices = []
            for edges, (umax, vmax), entry in corners:
                p = [place(base[a], edges[a]) for a in range(3)]
                quad_vertices.append(write_corner(layout, origin, p, (float(umax), float(vmax)),
                                                  table[slot * 4 + entry], c.color, scale,
                                                  scale_code(c.emission_scale),
                                                  1 if c.lod_cull and not c.opaque else 0))
            if layout == 'array':
                for v in quad_vertices:
                    v.put16(24, c.layers[face_index])
            finish_quad(quad_vertices, layout, pbr_mode)
            out.extend(b''.join(bytes(v.b) for v in quad_vertices))
        return
    if c.cull_if_opaque and all(nb(step).opaque for _, step in FACE_TESTS):
        return
    overrides = {}
    kept = []
    for i, q in enumerate(c.quads):
        if q['cull'] != (0, 0, 0):
            n = nb(q['cull'])
            if n.opaque or (c.group > 0 and c.group == n.group):
                continue
            if c.calc_quad_cull and n.calc_quad_cull and not cull_adjacent_quad(overrides, q, i, n):
                continue
        kept.append((i, q))
    fixed_uv = [(0.0, 1.0), (0.0, 0.0), (1.0, 0.0), (1.0, 1.0)]
    for i, q in kept:
        quad_vertices = []
        for k in range(4):
            corner = overrides.get(i * 4 + k, q['corners'][k])
            p = [add(corner[a], base[a]) for a in range(3)]
            quad_vertices.append(write_corner(layout, origin, p, fixed_uv[k], cell, c.color,
                                              scale_code(c.color_scale), scale_code(c.emission_scale), 1))
        if layout == 'array':
            for v in quad_vertices:
                v.put16(24, q['layer'])
        finish_quad(quad_vertices, layout, pbr_mode)
        out.extend(b''.join(bytes(v.b) for v in quad_vertices))


def main():
    grid_path, out_path, layout, pbr_mode = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    with open(grid_path, 'rb') as f:
        grid = Grid(f.read())
    out = bytearray()
    for y in range(16):
        for z in range(16):
            for x in range(16):
                mesh_block(grid, (SECTION[0] + x, SECTION[1] + y, SECTION[2] + z), layout, pbr_mode, out)
    with open(out_path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
