#!/usr/bin/env python3
"""Model of the effect goldens: the pixels of a 64 x 48 RGBA8 target after drawing effect quads
through the engine's effect program, by pixel-centre coverage, the texture at the pixel centre,
the vertex colour and the blend of the material's mode.

Usage: effect_golden_model.py SHADOW.png CASES.txt

Every case looks straight down from above with an orthographic camera one world unit a pixel,
screen right along +X and screen up along -Z, so each quad covers whole pixels and each pixel
centre meets a texel centre. Case file, one record a line:
  case <label>
  rgb <hex bytes of the target, bottom row first>
"""
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import particle_model  # noqa: E402
import strip_model  # noqa: E402

WIDTH, HEIGHT = 64, 48
BACKGROUND = (0.25, 0.5, 0.75)


def read_png_alpha(path):
    """Alpha of an 8-bit RGBA PNG whose rows are unfiltered, indexed [row from the top][column]."""
    data = open(path, "rb").read()
    width, height, depth, kind = struct.unpack(">IIBB", data[16:26])
    assert (depth, kind) == (8, 6)
    payload = b""
    at = 8
    while at < len(data):
        size = struct.unpack(">I", data[at:at + 4])[0]
        if data[at + 4:at + 8] == b"IDAT":
            payload += data[at + 8:at + 8 + size]
        at += 12 + size
    raw = zlib.decompress(payload)
    stride = 1 + 4 * width
    rows = []
    for row in range(height):
        assert raw[row * stride] == 0, "unfiltered rows only"
        rows.append([raw[row * stride + 1 + 4 * c + 3] for c in range(width)])
    return rows


def byte(c):
    return min(max(int(round(c * 255)), 0), 255)


class Target:
    def __init__(self):
        self.pixels = [[list(BACKGROUND) for _ in range(WIDTH)] for _ in range(HEIGHT)]

    def quad(self, left, bottom, size, texel):
        """A size x size screen quad from its bottom-left pixel; texel(a, b) gives the source
        colour and alpha at column a from the left and row b from the top of the quad."""
        for b in range(size):
            row = bottom + size - 1 - b
            for a in range(size):
                rgb, alpha = texel(a, b)
                dst = self.pixels[row][left + a]
                self.pixels[row][left + a] = [rgb[i] * alpha + dst[i] * (1 - alpha) for i in range(3)]

    def hex(self):
        return "".join("%02x%02x%02x" % tuple(byte(c) for c in pixel) for row in self.pixels for pixel in row)


def shadow_case(alpha):
    # The shadow's node at (4, 0, -2) scaled 32: columns 20 to 51, rows 10 to 41.
    target = Target()
    target.quad(20, 10, 32, lambda a, b: ((0, 0, 0), alpha[b][a] / 255))
    return target


def billboard_and_sprite_case(alpha, time):
    target = Target()
    if time <= 0:
        return target  # before its first key frame begins no layer draws
    # The 2D billboard: 16 units wide at (-16, 0, 0) over blank.png, coloured (1, 0.5, 0.25, 0.5).
    colour = [byte(c) / 255 for c in (1.0, 0.5, 0.25)]
    target.quad(8, 16, 16, lambda a, b: (colour, 128 / 255))
    # The sprite: 16 units at (12, 0, 0), a 2 x 2 sheet of shadow.png at 100 ms a frame.
    frame = (time // 100) % 4
    column, row = frame % 2, frame // 2
    target.quad(36, 16, 16, lambda a, b: ((0, 0, 0), alpha[row * 16 + b][column * 16 + a] / 255))
    return target


PARTICLE_SEED = 41


def channel_byte(c):
    if c >= 1.0:
        return 255
    if not c > 0.0:
        return 0
    return int(particle_model.f32(particle_model.f32(c * 255.0) + 0.5))


def particles_case(alpha):
    """Two point emitters after 25 steps of 20 ms: moving 6 x 6 quads of random colours over
    blank.png at (-12, 0, 0), and still 16 x 16 quads over shadow.png at (12, 0, 0) whose UV
    animation plays a 2 x 2 sheet at 4 frames a second."""
    moving = particle_model.Layer(6, dict(rate=10, speed=13.0, maxspeed=13.0, mincolor=(0.2, 0.3, 0.4, 0.3),
                                          maxcolor=(1.0, 0.9, 0.8, 0.8)), PARTICLE_SEED, False, 0)
    still = particle_model.Layer(6, dict(rate=10, mincolor=(1, 1, 1, 0.6), maxcolor=(1, 1, 1, 0.6)), 1, False, 0)
    for _ in range(25):
        moving.frame(20)
        still.frame(20)
    target = Target()
    for r in moving.active:
        if r["delay"] >= 1:
            continue
        x, z = -12.0 + r["pos"][0], r["pos"][2]
        colour = [channel_byte(c) / 255 for c in r["colour"][:3]]
        a = channel_byte(r["colour"][3]) / 255
        for row in range(HEIGHT):
            centre_z = 24 - row - 0.5
            if not z - 3 <= centre_z <= z + 3:
                continue
            for col in range(WIDTH):
                centre_x = col - 32 + 0.5
                if x - 3 <= centre_x <= x + 3:
                    dst = target.pixels[row][col]
                    target.pixels[row][col] = [colour[i] * a + dst[i] * (1 - a) for i in range(3)]
    for r in still.active:
        if r["delay"] >= 1:
            continue
        frame = int(particle_model.f32(particle_model.f32(r["age"] * 0.001) * 4.0)) % 4
        column, row = frame % 2, frame // 2
        a = channel_byte(0.6) / 255
        target.quad(36, 16, 16, lambda u, v: ((0, 0, 0), alpha[row * 16 + v][column * 16 + u] / 255 * a))
    return target


def mesh_layers_case():
    """Seen from above: a 4 x 4 grid 4 apart lying flat at (-24, 0, 0), a paraboloid of p = H = 8
    opening toward the camera at (-4, 0, 0) (its rim a 16-gon of radius 8), and a 12-segment
    column of radius 6 and height 16 lying along +X from (10, 0, 0), whose near and far walls
    both cover it; all over blank.png with colours of their own."""
    target = Target()

    def blend(test, colour, times=1):
        rgb = [channel_byte(c) / 255 for c in colour[:3]]
        a = channel_byte(colour[3]) / 255
        for row in range(HEIGHT):
            z = 24 - row - 0.5
            for col in range(WIDTH):
                x = col - 32 + 0.5
                if test(x, z):
                    for _ in range(times):
                        dst = target.pixels[row][col]
                        target.pixels[row][col] = [rgb[i] * a + dst[i] * (1 - a) for i in range(3)]

    blend(lambda x, z: -30 < x < -18 and -6 < z < 6, (1.0, 0.5, 0.25, 0.5))
    rim = [(-4 - 8 * math.sin(k * 0.3926991), -8 * math.cos(k * 0.3926991)) for k in range(16)]

    def inside_rim(x, z):
        for k in range(16):
            (ax, az), (bx, bz) = rim[k], rim[(k + 1) % 16]
            if (bx - ax) * (z - az) - (bz - az) * (x - ax) > 0:
                return False
        return True

    side = lambda x, z: all((bx - ax) * (z - az) - (bz - az) * (x - ax) <= 0
                            for (ax, az), (bx, bz) in zip(rim, rim[1:] + rim[:1]))
    assert side(-4, 0), "the rim runs clockwise on the screen"
    blend(inside_rim, (0.25, 1.0, 0.5, 0.75))
    blend(lambda x, z: 10 < x < 26 and -6 < z < 6, (0.5, 0.25, 1.0, 0.5), times=2)
    return target


def fill_strip(target, vertices, tint):
    """A strip's triangles (b + 2, b, b + 1 and b + 3, b + 2, b + 1 of each quad) seen from above,
    filled where they cover a pixel's centre, the vertex colours (tint times each vertex's factors,
    as bytes) interpolated across each triangle and blended over the target."""
    flat = [((position[0], position[2]), [channel_byte(t * f) / 255 for t, f in zip(tint, colour)])
            for position, colour, _ in vertices]
    triangles = []
    for j in range(len(flat) // 2 - 1):
        triangles.append((flat[2 * j + 2], flat[2 * j], flat[2 * j + 1]))
        triangles.append((flat[2 * j + 3], flat[2 * j + 2], flat[2 * j + 1]))
    for (p0, c0), (p1, c1), (p2, c2) in triangles:
        area = (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0])
        if area == 0:
            continue
        for row in range(HEIGHT):
            z = 24 - row - 0.5
            for col in range(WIDTH):
                x = col - 32 + 0.5
                w0 = ((p1[0] - x) * (p2[1] - z) - (p1[1] - z) * (p2[0] - x)) / area
                w1 = ((p2[0] - x) * (p0[1] - z) - (p2[1] - z) * (p0[0] - x)) / area
                w2 = 1 - w0 - w1
                if min(w0, w1, w2) <= 0:
                    continue
                rgba = [w0 * a + w1 * b + w2 * c for a, b, c in zip(c0, c1, c2)]
                dst = target.pixels[row][col]
                target.pixels[row][col] = [rgba[i] * rgba[3] + dst[i] * (1 - rgba[3]) for i in range(3)]


def rope_case():
    """Seen from above: a rope of 16 segments from (-20, 0, 0) to (20, 0, 0) with a rest length of
    60, bowed toward +Z by the camera's direction, half a width of 1.5 and alpha 0.5 all along,
    its particle coloured (1, 0.5, 0.25), over blank.png."""
    target = Target()
    vertices = strip_model.rope_vertices(16, 60.0, (0, 0, 1, 1), False, begin=(-20.0, 0.0, 0.0),
                                         end=(20.0, 0.0, 0.0), camera=(0.0, 10.0, 0.0), widths=(1.5, 1.5),
                                         alphas=(0.5, 0.5, 0.5))
    fill_strip(target, vertices, (1.0, 0.5, 0.25, 1.0))
    return target


TRAIL_PATH = [(-23.7 + 3.0 * i, 0.0, 8.0 * math.sin(0.4 * i)) for i in range(16)]


def trail_case():
    """Seen from above: a trail of life 400 ms whose node moved along TRAIL_PATH at 16 ms a step,
    offsets 2 to either side along Z, smoothed at density 2, over blank.png; its alpha falls
    with each sample's age."""
    target = Target()
    vertices = strip_model.trail_vertices(TRAIL_PATH, 400, True, 2.0, (0, 0, 1, 1), False,
                                          offsets=((0.0, 0.0, 2.0), (0.0, 0.0, -2.0)))
    fill_strip(target, vertices, (1.0, 1.0, 0.5, 1.0))
    return target


def lightning_case():
    """Seen from above with the orthographic camera (offsets a hundredfold): one bolt of 12
    segments from (-24, 0, 0) to (24, 0, 0), seed 23, amplitude filter 0, offset length 0.05,
    widths 1, 2.5, 1 and alpha 0.75 all along, its particle coloured (1, 1, 0.5)."""
    target = Target()
    vertices = strip_model.lightning_vertices(23, 12, 1, 0, (0, 0, 1, 1), False, begin=(-24.0, 0.0, 0.0),
                                              end=(24.0, 0.0, 0.0), camera=(0.0, 10.0, 0.0),
                                              widths=(1.0, 2.5, 1.0), alphas=(0.75, 0.75, 0.75),
                                              offset_length=0.05, drawn_offset_length=0.05 * 100)
    fill_strip(target, vertices, (1.0, 1.0, 0.5, 1.0))
    return target

def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    alpha = read_png_alpha(argv[1])
    cases = [("shadow", shadow_case(alpha))]
    for time in (0, 130, 275):
        cases.append(("billboard and sprite at %d ms" % time, billboard_and_sprite_case(alpha, time)))
    cases.append(("two emitters at 500 ms", particles_case(alpha)))
    cases.append(("column, paraboloid and grid", mesh_layers_case()))
    cases.append(("rope from above", rope_case()))
    cases.append(("trail from above", trail_case()))
    cases.append(("lightning from above", lightning_case()))
    with open(argv[2], "w", encoding="utf-8") as out:
        for label, target in cases:
            out.write("case %s\nrgb %s\n" % (label, target.hex()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
