#!/usr/bin/env python3
"""The post-processing passes over a 64 x 48 scene colour written byte by byte, each as the
one-line meaning its program's header ("post_process.glsl") gives, with GL's bilinear clamped
sampling and 8-bit targets. Rows count from the bottom. Written as:
case <name> <width> <height> <rgba bytes as hex>, and file <name> <bytes as hex> for the
colour lookups the tests load."""
import math
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "postprocess_texture"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "shadow_texture"))
import make_postprocess_pngs as textures  # noqa: E402
from make_shadow_png import encode_png  # noqa: E402

W, H = 64, 48
LUMA = (0.299, 0.587, 0.114)


def to_byte(c):
    return max(0, min(255, int(math.floor(c * 255.0 + 0.5))))


class Image:
    def __init__(self, width, height, pixel):
        self.width, self.height = width, height
        self.texels = [[tuple(pixel(x, y)) for x in range(width)] for y in range(height)]

    def at(self, x, y):
        x = min(max(x, 0), self.width - 1)
        y = min(max(y, 0), self.height - 1)
        return self.texels[y][x]

    def sample(self, u, v):
        x = u * self.width - 0.5
        y = v * self.height - 0.5
        x0, y0 = math.floor(x), math.floor(y)
        fx, fy = x - x0, y - y0
        result = []
        for c in range(4):
            top = self.at(x0, y0 + 1)[c] * (1 - fx) + self.at(x0 + 1, y0 + 1)[c] * fx
            bottom = self.at(x0, y0)[c] * (1 - fx) + self.at(x0 + 1, y0)[c] * fx
            result.append(bottom * (1 - fy) + top * fy)
        return tuple(result)

    def hex(self):
        return "".join("%02x" % to_byte(c) for row in self.texels for texel in row for c in texel)


def stored(width, height, shade, opaque=False):
    """A target of 8-bit channels the shade function draws, uv at texel centres."""
    def pixel(x, y):
        colour = shade((x + 0.5) / width, (y + 0.5) / height)
        colour = [to_byte(c) / 255.0 for c in colour]
        if opaque:
            colour[3] = 1.0
        return colour

    return Image(width, height, pixel)


def scene_bytes(x, y):
    return ((x * 4 + y) % 256, (y * 5) % 256, (x * y * 3) % 256, 255)


def edge_bytes(x, y):
    # A hard diagonal: white above the line, dark blue below.
    return (255, 255, 255, 255) if y * W > x * H else (0, 0, 64, 255)


def from_bytes(function):
    return Image(W, H, lambda x, y: [c / 255.0 for c in function(x, y)])


def luma(c):
    return sum(a * b for a, b in zip(c, LUMA))


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def fxaa(scene):
    def shade(u, v):
        tx, ty = 1.0 / W, 1.0 / H
        centre = scene.sample(u, v)
        north, south = scene.sample(u, v + ty), scene.sample(u, v - ty)
        east, west = scene.sample(u + tx, v), scene.sample(u - tx, v)
        c, n, s, e, w = (luma(t) for t in (centre, north, south, east, west))
        brightest, darkest = max(c, n, s, e, w), min(c, n, s, e, w)
        if brightest - darkest < max(1.0 / 16.0, brightest / 8.0):
            return centre
        if abs(n + s - 2 * c) >= abs(e + w - 2 * c):
            across = north if abs(n - c) >= abs(s - c) else south
        else:
            across = east if abs(e - c) >= abs(w - c) else west
        return tuple(0.5 * (p + q) for p, q in zip(centre[:3], across[:3])) + (centre[3],)

    return stored(W, H, shade)


def diagonal_blur(image, u, v, du, dv):
    taps = [(1, 1, 2.0), (-1, -1, 2.0), (1, -1, 2.0), (-1, 1, 2.0)]
    total = [0.0] * 4
    for x, y, weight in taps:
        texel = image.sample(u + x * du, v + y * dv)
        total = [t + weight / 8.0 * c for t, c in zip(total, texel)]
    return total


def diffusion(scene, strength, step):
    sx, sy = step * 0.001, step * 0.001 * W / H
    blurred = stored(W // 2, H // 2, lambda u, v: diagonal_blur(scene, u, v, sx, sy), opaque=True)
    half = stored(W // 2, H // 2, scene.sample, opaque=True)

    def shade(u, v):
        base = half.sample(u, v)
        glow = blurred.sample(u, v)
        screen = [1 - (1 - b) * (1 - g) for b, g in zip(base[:3], glow[:3])]
        return tuple(mix(base[:3], screen, strength)) + (base[3],)

    return stored(W, H, shade)


def radial(scene, strength, centre):
    inside = (0.5 / W, 0.5 / H)

    def shade(u, v):
        total = [0.0] * 3
        for i in range(8):
            su = min(max(u + (centre[0] - u) * strength * i, inside[0]), 1 - inside[0])
            sv = min(max(v + (centre[1] - v) * strength * i, inside[1]), 1 - inside[1])
            total = [t + c / 8.0 for t, c in zip(total, scene.sample(su, sv)[:3])]
        return tuple(total) + (scene.sample(u, v)[3],)

    return stored(W, H, shade)


def mask_image(value):
    size = textures.MASK

    def texel(x, y):
        # PNG rows go top first; the texture's first row is its bottom.
        level = to_byte(value(x, size - 1 - y)) / 255.0
        return (level, level, level, 1.0)

    return Image(size, size, texel)


def vignette(scene, strength):
    mask = mask_image(textures.vignette)

    def shade(u, v):
        colour = scene.sample(u, v)
        factor = 1 + (mask.sample(u, v)[0] - 1) * min(max(strength, 0.0), 1.0)
        return tuple(c * factor for c in colour[:3]) + (colour[3],)

    return stored(W, H, shade)


def lookup(scene, table):
    def shade(u, v):
        colour = scene.sample(u, v)
        return tuple(table(colour[:3])) + (colour[3],)

    return stored(W, H, shade)


def cover(scene, height, colour):
    def shade(u, v):
        base = scene.sample(u, v)
        if v < height or v > 1 - height:
            return tuple(mix(base[:3], colour[:3], colour[3])) + (base[3],)
        return base

    return stored(W, H, shade)


def swapped_lut_png():
    # Red and green change places; the layout is the identity table's.
    rows = b"".join(b"\x00" + b"".join(bytes((g * 17, (x % 16) * 17, (x // 16) * 17, 255)) for x in range(256))
                    for g in range(16))
    return encode_png(256, 16, 6, rows)


def main(argv):
    scene = from_bytes(scene_bytes)
    edge = from_bytes(edge_bytes)
    cases = {
        "scene": scene,
        "edge_scene": edge,
        "fxaa": fxaa(edge),
        "diffusion": diffusion(scene, 0.5, 1.0),
        "radial": radial(scene, 0.012, (0.5, 0.5)),
        "vignette": vignette(scene, 0.001),
        "vignette_half": vignette(scene, 0.5),
        "lut_identity": lookup(scene, lambda c: c),
        "lut_swap": lookup(scene, lambda c: (c[1], c[0], c[2])),
        "cover": cover(scene, 0.25, (1.0, 0.0, 0.0, 0.5)),
    }
    with open(argv[1], "w") as out:
        for name, image in cases.items():
            out.write("case %s %d %d %s\n" % (name, image.width, image.height, image.hex()))
        out.write("file lut_swap.png %s\n" % swapped_lut_png().hex())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
