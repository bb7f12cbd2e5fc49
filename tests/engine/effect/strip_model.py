#!/usr/bin/env python3
"""Model of the strip-drawing effect layers (trail, lightning, rope): the noise table of the
lightning, and the vertices each kind writes in one frame for a few cases, with the engine's
single-precision steps where they decide a count or an index.

Usage: strip_model.py CASES.txt

Every case draws one layer of an effect on a node at the origin (no turn, scale 1), seen by a
perspective camera at (0, 0, 10); the particle sits at the origin with colour 1 and scale 1.
Records, numbers separated by spaces:
  noise <entry index> <three components>       the lightning's table (seed 2343, 256 entries)
  offset <octave 0 offset>
  case <trail|lightning|rope> <label>
  v <x y z> <red green blue alpha bytes> <u v>  one vertex of the case, in order
The cases' inputs are the test's table (EffectStripDrawTest.cpp), repeated below.
"""
import math
import struct
import sys


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


RAND_SCALE = f32(1.0 / 32767.0)
CAMERA = (0.0, 0.0, 10.0)


class Random:
    """The engine's 15-bit generator, seeded through UnitRandom(seed), which takes one value."""

    def __init__(self, seed):
        self.state = seed
        self.next()

    def next(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF

    def range(self, low, high):
        r = f32(self.next() * RAND_SCALE)
        return f32(f32(low) + f32(r * f32(f32(high) - f32(low))))


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def mul(a, s):
    return tuple(x * s for x in a)


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalise(v):
    length = math.sqrt(dot(v, v))
    return mul(v, 1.0 / length) if length > 1e-8 else v


def turn_about(axis, angle, v):
    """v turned about the unit axis by the angle, as the engine's quaternion rotation."""
    w = math.cos(angle * 0.5)
    q = mul(axis, math.sin(angle * 0.5))
    t = mul(cross(q, v), 2.0)
    return add(add(v, mul(t, w)), cross(q, t))


def byte(channel):
    if channel >= 1.0:
        return 255
    if channel <= 0.0:
        return 0
    return int(f32(channel * 255.0) + 0.5)


def vertex(out, position, colour, uv):
    out.append("v %.7g %.7g %.7g %d %d %d %d %.7g %.7g" % (tuple(position) + tuple(byte(c) for c in colour) + tuple(uv)))


# --- noise ---------------------------------------------------------------------------------

class Noise:
    def __init__(self, size, amplitude, seed):
        self.state = seed
        self.size = size
        self.ring = [[0.0] * 3 for _ in range(size)]
        for component in range(3):
            drawn = [f32(f32((self.next_state() % 2001) - 1000) * f32(0.001)) for _ in range(size)]
            for i in range(size):
                around = f32(drawn[(i - 1) % size] + drawn[(i + 1) % size])
                self.ring[i][component] = f32(f32(0.25 * around) + f32(0.5 * drawn[i]))
        # A base wavelength of 1: one octave carries the whole amplitude.
        self.offset = self.next_state() % 1023
        self.weight = f32(amplitude)

    def next_state(self):
        self.state = ((self.state * 16807) & 0xFFFFFFFF) % 2147483647
        return self.state

    def value(self, x, count):
        b = f32(f32(x) + self.offset)
        whole = math.trunc(b)
        f = f32(b - whole)
        k0, k1 = whole % self.size, (whole + 1) % self.size
        return [f32(abs(f32(f32(f32(1.0 - f) * self.ring[k0][j]) + f32(f * self.ring[k1][j])))) * self.weight
                for j in range(count)]


# --- trail ---------------------------------------------------------------------------------

def bezier(controls, t):
    points = [list(p) for p in controls]
    s = f32(1.0 - t)
    for level in range(1, len(points)):
        for k in range(len(points) - level):
            points[k] = [f32(f32(s * a) + f32(t * b)) for a, b in zip(points[k], points[k + 1])]
    return points[0]


def trail_vertices(positions, life, smooth, density, rect, swap, offsets=((0, 0.2, 0), (0, -0.2, 0))):
    """Samples of a particle (or a node) placed at each position in turn, 16 ms apart, newest
    first, drawn as (position, colour, texture coordinates)."""
    samples = []
    for position in positions:
        for sample in samples:
            sample[2] -= 16
        samples.insert(0, [add(position, offsets[0]), add(position, offsets[1]), life])
    if smooth:
        n = len(samples)
        steps = int(f32((n - 1) * f32(density)))
        step = f32(1.0 / steps)
        firsts = [s[0] for s in samples]
        rests = [tuple(s[1]) + (float(s[2]),) for s in samples]
        drawn, t = [], 0.0
        while t <= 1.0:
            rest = bezier(rests, t)
            drawn.append([tuple(bezier(firsts, t)), tuple(rest[:3]), int(rest[3])])
            t = f32(t + step)
        samples = drawn
    left, top, right, bottom = rect
    vertices = []
    for first, second, left_life in samples:
        ratio = f32(left_life / life)
        colour = (1, 1, 1, ratio)
        if not swap:
            u = right - (right - left) * ratio
            vertices += [(second, colour, (u, bottom)), (first, colour, (u, top))]
        else:
            v = bottom - (bottom - top) * ratio
            vertices += [(second, colour, (left, v)), (first, colour, (right, v))]
    return vertices


def trail(out, positions, life, smooth, density, rect, swap):
    for position, colour, uv in trail_vertices(positions, life, smooth, density, rect, swap):
        vertex(out, position, colour, uv)


# --- strips of the lightning and the rope --------------------------------------------------

def strip_texture(rect, swap, t, offset):
    left, top, right, bottom = rect
    if not swap:
        v = (top + offset) + (bottom - top) * t
        return (left, v), (right, v)
    u = left + (right - left) * t
    return (u, bottom + offset), (u, top + offset)


def perpendicular(v):
    return normalise(cross(v, (1, 0, 0)) if abs(v[1]) > 0.99 else cross(v, (0, 1, 0)))


def lightning_vertices(seed, segments, bolts, filter_kind, rect, swap, begin=(0.0, 2.0, 0.0), end=(0.0, 0.0, 0.0),
                       camera=CAMERA, widths=(0.1, 0.8, 0.1), alphas=(0.1, 1.0, 0.1), offset_length=0.2,
                       drawn_offset_length=None):
    """One regeneration after seeding, drawn straight, as (position, colour, texture coordinates);
    the drawing's offset length differs from the property under an orthographic camera."""
    drawn_offset_length = offset_length if drawn_offset_length is None else drawn_offset_length
    noise = Noise(256, 2.0, 2343)
    random = Random(seed)
    random.range(0.0, offset_length)  # the regeneration's curve offset, unused when straight
    start = random.range(0, 1022)
    length = f32(math.sqrt(dot(sub(end, begin), sub(end, begin))))
    spacing = f32(length / f32(segments * 1.0))
    angles, amplitudes = [], []
    for i in range(bolts * segments):
        g1, g2 = noise.value(f32(f32(i * spacing) + start), 2)
        angles.append(f32(g1 * f32(6.2831855)))
        t = f32(i / segments)
        if t > 1.0:
            t -= math.floor(t)
        amplitudes.append((1 - t if t > 0.5 else t) * 2 if filter_kind == 0 else g2)
    fractions = [((segments - l) if k % 2 else l) / segments for k in range(bolts) for l in range(1, segments)]
    direction = normalise(sub(end, begin))
    perp = perpendicular(direction)
    count = bolts * segments + 1
    m = 0
    vertices = []
    for i in range(count):
        j = i % (2 * segments)
        if j == 0:
            centre, half, alpha = begin, widths[0], alphas[0]
        elif j == segments:
            centre, half, alpha = end, widths[2], alphas[2]
        else:
            side = turn_about(direction, angles[m], perp)
            centre = add(add(begin, mul(direction, length * fractions[m])), mul(side, drawn_offset_length * amplitudes[m]))
            k = i % segments
            if (i // segments) % 2:
                k = segments - k
            u = k / segments
            if u >= 0.5:
                v = 2 * u - 1
                half, alpha = (1 - v) * widths[1] + v * widths[2], v * alphas[2] + (1 - v) * alphas[1]
            else:
                v = 2 * u
                half, alpha = v * widths[1] + (1 - v) * widths[0], (1 - v) * alphas[0] + v * alphas[1]
            m += 1
        side = normalise(cross(direction, sub(centre, camera)))
        low, high = strip_texture(rect, swap, i / (count - 1), 0.0)
        colour = (alpha, alpha, alpha, alpha)
        vertices.append((sub(centre, mul(side, half)), colour, low))
        vertices.append((add(centre, mul(side, half)), colour, high))
    return vertices


def lightning(out, seed, segments, bolts, filter_kind, rect, swap):
    for position, colour, uv in lightning_vertices(seed, segments, bolts, filter_kind, rect, swap):
        vertex(out, position, colour, uv)


def spline_point(points, t):
    tangents = [mul(sub(points[1], points[0]), 0.5), mul(sub(points[2], points[0]), 0.5),
                mul(sub(points[2], points[1]), 0.5)]
    s = f32(2 * f32(t))
    index = int(s)
    local = s - index
    if index + 1 == len(points) or local == 0.0:
        return points[index]
    t2, t3 = local * local, local * local * local
    weights = (2 * t3 - 3 * t2 + 1, -2 * t3 + 3 * t2, t3 - 2 * t2 + local, t3 - t2)
    terms = (points[index], points[index + 1], tangents[index], tangents[index + 1])
    return tuple(sum(w * term[c] for w, term in zip(weights, terms)) for c in range(3))


def rope_vertices(segments, rest_length, rect, swap, begin=(0.0, 2.0, 0.0), end=(0.0, 0.0, 0.0), camera=CAMERA,
                  widths=(0.1, 0.1), alphas=(0.1, 1.0, 0.1)):
    """The rope's vertices as (position, colour, texture coordinates), its node at the origin."""
    start_width, end_width = widths
    start_alpha, middle_alpha, end_alpha = alphas
    span = sub(begin, end)
    length = math.sqrt(dot(span, span))
    direction = mul(span, 1 / length)
    view = tuple(abs(c) for c in normalise(sub(camera, begin)))
    side = tuple(abs(c) for c in cross(direction, view))
    middle = add(mul(add(begin, end), 0.5), mul(side, abs(rest_length - length) * rest_length / length))
    points = [spline_point([begin, middle, end], f32(i / segments)) for i in range(segments + 1)]
    first_direction = normalise(sub(points[1], points[0]))
    previous = previous_side = None
    vertices = []
    for i, centre in enumerate(points):
        t = i / segments
        view = sub(centre, camera)
        if i == 0:
            s = normalise(cross(first_direction, view))
            half, alpha = start_width, start_alpha
        else:
            s = normalise(cross(sub(centre, previous), view))
            if dot(s, previous_side) < 0:
                s = mul(s, -1)
            if i == segments:
                half, alpha = end_width, end_alpha
            else:
                half = (1 - t) * start_width + t * end_width
                alpha = t * end_alpha + (1 - t) * middle_alpha if t >= 0.5 else (1 - t) * start_alpha + t * middle_alpha
        previous, previous_side = centre, s
        low, high = strip_texture(rect, swap, t, 0.0)
        colour = (alpha, alpha, alpha, alpha)
        vertices.append((sub(centre, mul(s, half)), colour, low))
        vertices.append((add(centre, mul(s, half)), colour, high))
    return vertices


def rope(out, segments, rest_length, rect, swap):
    for position, colour, uv in rope_vertices(segments, rest_length, rect, swap):
        vertex(out, position, colour, uv)


def main():
    out = []
    noise = Noise(256, 2.0, 2343)
    for i, entry in enumerate(noise.ring):
        out.append("noise %d %.9g %.9g %.9g" % ((i,) + tuple(entry)))
    out.append("offset %d" % noise.offset)
    walk = [(1, 0, 0), (2, 0.5, 0), (3, 0, 1), (4, 1, 0)]
    six = walk + [(5, 0, 0), (6, -1, 0.5)]
    cases = [
        ("trail", "plain", lambda o: trail(o, walk, 500, False, 2.0, (0, 0, 1, 1), False)),
        ("trail", "smoothed at density 1", lambda o: trail(o, walk, 500, True, 1.0, (0, 0, 1, 1), False)),
        ("trail", "six smoothed at density 2, swapped", lambda o: trail(o, six, 500, True, 2.0, (0.25, 0, 0.75, 0.5), True)),
        ("lightning", "one bolt, filter 0", lambda o: lightning(o, 7, 4, 1, 0, (0, 0, 1, 1), False)),
        ("lightning", "three bolts, filter 1, swapped", lambda o: lightning(o, 11, 4, 3, 1, (0, 0, 1, 1), True)),
        ("rope", "rest length 3", lambda o: rope(o, 4, 3.0, (0, 0, 1, 1), False)),
        ("rope", "defaults, swapped", lambda o: rope(o, 10, 0.2, (0.25, 0, 0.75, 0.5), True)),
    ]
    for kind, label, draw in cases:
        out.append("case %s %s" % (kind, label))
        draw(out)
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
