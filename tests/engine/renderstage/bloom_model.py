#!/usr/bin/env python3
"""The bloom's numbers, computed apart from the engine: the Gaussian filters in single precision
and the frame of the bloom test, pass by pass, for a 64 x 48 scene colour (rows from the
bottom). Writes one record a line:
  filter <name> <count> <width> <height> <x y weight w of the horizontal entries...> <...vertical>
  case <name> <width> <height> <rgba bytes as hex>"""
import math
import struct
import sys

W, H = 64, 48
QW, QH = W // 4, H // 4


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


INVERSE_ROOT_TWO_PI = f32(1.0 / f32(math.sqrt(f32(2.0 * f32(3.14159265358979)))))


def gaussian(x, mean, deviation):
    s = f32(1.0 / deviation)
    d = f32(x - mean)
    exponent = f32(f32(f32(s * s) * d) * f32(d * -0.5))
    return f32(f32(math.exp(exponent)) * f32(INVERSE_ROOT_TWO_PI * s))


def gaussian_filter(width, height, deviation, mean, multiplier, count):
    """Linear sampling: entry i >= 1 stands for texels 2i - 1 and 2i on each side."""
    count = min(count, 7)
    centre = gaussian(0.0, mean, deviation)
    horizontal = [[0.0, 0.0, 0.0, 0.0] for _ in range(7)]
    vertical = [[0.0, 0.0, 0.0, 0.0] for _ in range(7)]
    horizontal[0] = [0.0, 0.0, centre, 0.0]
    vertical[0] = [0.0, 0.0, centre, 0.0]
    total = centre
    for i in range(1, count):
        a, b = float(2 * i - 1), float(2 * i)
        ga, gb = gaussian(a, mean, deviation), gaussian(b, mean, deviation)
        t = f32(ga + gb)
        o = f32(f32(f32(gb * b) + f32(ga * a)) / t)
        horizontal[i] = [f32(o / width), 0.0, t, 0.0]
        vertical[i] = [0.0, f32(o / height), t, 0.0]
        total = f32(total + f32(2.0 * t))
    for j in range(count):
        for table in (horizontal, vertical):
            table[j][2] = f32(f32(f32(1.0 / total) * table[j][2]) * multiplier)
    return horizontal, vertical


def to_byte(c):
    return max(0, min(255, int(math.floor(c * 255.0 + 0.5))))


def quantise(pixel):
    return tuple(to_byte(c) / 255.0 for c in pixel)


def sample(image, u, v):
    """Bilinear filtering with clamped addressing, as the screen sampler does."""
    height, width = len(image), len(image[0])
    x, y = u * width - 0.5, v * height - 0.5
    x0, y0 = math.floor(x), math.floor(y)
    fx, fy = x - x0, y - y0

    def texel(tx, ty):
        return image[min(max(ty, 0), height - 1)][min(max(tx, 0), width - 1)]

    result = []
    for c in range(4):
        top = texel(x0, y0)[c] * (1 - fx) + texel(x0 + 1, y0)[c] * fx
        bottom = texel(x0, y0 + 1)[c] * (1 - fx) + texel(x0 + 1, y0 + 1)[c] * fx
        result.append(top * (1 - fy) + bottom * fy)
    return tuple(result)


def draw(width, height, shade):
    return [[quantise(shade((x + 0.5) / width, (y + 0.5) / height)) for x in range(width)] for y in range(height)]


# The bloom test's scene: a dark grey floor and a white square in the middle, full-screen bloom.
BACKGROUND = (0.1, 0.1, 0.1, 1.0)
SQUARE = (1.0, 1.0, 1.0, 1.0)
THRESHOLD, SATURATION, INTENSITY = 0.5, 0.6, 1.0
DEVIATION, MULTIPLIER, SAMPLES = 2.0, 1.0, 4
LUMA = (0.299, 0.587, 0.114)


def scene_pixel(u, v):
    cx, cy = u * 2.0 - 1.0, v * 2.0 - 1.0
    return SQUARE if -0.25 <= cx <= 0.25 and -0.25 <= cy <= 0.25 else BACKGROUND


def blurred(image, taps):
    def shade(u, v):
        total = [0.0] * 4
        for i, (ox, oy, weight, _) in enumerate(taps[:SAMPLES]):
            pairs = [sample(image, u, v)] if i == 0 else [sample(image, u + ox, v + oy), sample(image, u - ox, v - oy)]
            for p in pairs:
                for c in range(4):
                    total[c] += p[c] * weight
        return tuple(total)

    return shade


def bloom_frame():
    scene = draw(W, H, scene_pixel)
    bright = draw(QW, QH, lambda u, v: tuple(max(c - THRESHOLD, 0.0) for c in sample(scene, u, v)[:3]) + (1.0,))
    horizontal, vertical = gaussian_filter(QW, QH, DEVIATION, 0.0, MULTIPLIER, SAMPLES)
    first = draw(QW, QH, blurred(bright, horizontal))
    second = draw(QW, QH, blurred(first, vertical))

    def compose(u, v):
        base = sample(scene, u, v)
        blur = sample(second, u, v)[:3]
        grey = sum(b * l for b, l in zip(blur, LUMA))
        bloom = [(grey + (b - grey) * SATURATION) * INTENSITY for b in blur]
        return tuple(base[c] + bloom[c] for c in range(3)) + (base[3],)

    return draw(W, H, compose)


def hex_of(image):
    return "".join("%02x" % to_byte(c) for row in image for pixel in row for c in pixel)


def main(path):
    with open(path, "w") as out:
        filters = [("deviation7", 7.0, 7, W, H), ("count1", 7.0, 1, W, H), ("count0", 7.0, 0, W, H),
                   ("count9", 7.0, 9, W, H)]
        for name, deviation, count, width, height in filters:
            horizontal, vertical = gaussian_filter(width, height, deviation, 0.0, 1.0, count)
            values = [repr(v) for entry in horizontal + vertical for v in entry]
            out.write("filter %s %d %d %d %s\n" % (name, count, width, height, " ".join(values)))
        out.write("case bloom %d %d %s\n" % (W, H, hex_of(bloom_frame())))


if __name__ == "__main__":
    main(sys.argv[1])
