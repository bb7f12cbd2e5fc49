#!/usr/bin/env python3
"""The ambient occlusion's numbers, computed apart from the engine: a Mersenne Twister (MT19937)
seeded with 5489, and the 64 kernel samples and 16 noise vectors drawn from it in single
precision. Writes one record a line, each float as the hex of its 32 bits:
  first 0 <the first two outputs>
  kernel <j> <x> <y> <z>
  noise <i> <x> <y> <z>
and the frame of the golden test: a 64 x 48 G-buffer of a backdrop at depth 0.75 with a box in
front of it at depth 0.5 (pixels 24 to 39 across, 18 to 29 up), both facing the eye, drawn
through the "SSAO" and "SSAOBlur" headers with the projection diag(1, 1, -1, 1) and the identity
view; the blurred occlusion as bytes, rows from the bottom:
  case ssao <width> <height> <red bytes as hex>"""
import math
import struct
import sys


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def bits(x):
    return "%08x" % struct.unpack("I", struct.pack("f", x))[0]


class MT19937:
    def __init__(self, seed):
        self.state = [0] * 624
        self.state[0] = seed
        for i in range(1, 624):
            previous = self.state[i - 1]
            self.state[i] = (1812433253 * (previous ^ (previous >> 30)) + i) & 0xFFFFFFFF
        self.index = 624

    def next(self):
        if self.index >= 624:
            for i in range(624):
                y = (self.state[i] & 0x80000000) | (self.state[(i + 1) % 624] & 0x7FFFFFFF)
                value = self.state[(i + 397) % 624] ^ (y >> 1)
                if y & 1:
                    value ^= 0x9908B0DF
                self.state[i] = value
            self.index = 0
        y = self.state[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        return y


def uniform(random):
    return f32(f32(float(random.next())) / 4294967296.0)


def kernel_and_noise():
    random = MT19937(5489)
    kernel = []
    for j in range(64):
        u1, u2, u3, u4 = (uniform(random) for _ in range(4))
        t = f32(f32(float(j * j)) * f32(1.0 / 4096.0))
        scale = f32(f32(0.1) + f32(f32(0.9) * t))
        x = f32(f32(f32(f32(2.0 * u3) - 1.0) * u4) * scale)
        y = f32(f32(f32(f32(2.0 * u2) - 1.0) * u4) * scale)
        z = f32(f32(u1 * u4) * scale)
        kernel.append((x, y, z))
    noise = []
    for _ in range(16):
        a = uniform(random)
        b = uniform(random)
        noise.append((f32(f32(2.0 * b) - 1.0), f32(f32(2.0 * a) - 1.0), 0.0))
    return kernel, noise


W, H = 64, 48
BOX = (24, 40, 18, 30)
RADIUS = 0.5
BIAS = 0.025
DEPTH_BITS = 24


def stored_depth(depth):
    top = (1 << DEPTH_BITS) - 1
    return round(depth * top) / top


def gbuffer_depth():
    far, near = stored_depth(0.75), stored_depth(0.5)
    return [[near if BOX[0] <= x < BOX[1] and BOX[2] <= y < BOX[3] else far for x in range(W)] for y in range(H)]


def bilinear(image, u, v):
    """GL's linear filter with clamped edges at texture coordinates (u, v)."""
    x = u * W - 0.5
    y = v * H - 0.5
    x0, y0 = math.floor(x), math.floor(y)
    fx, fy = x - x0, y - y0

    def texel(i, j):
        return image[min(max(j, 0), H - 1)][min(max(i, 0), W - 1)]

    top = texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx
    bottom = texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx
    return top * (1 - fy) + bottom * fy


def normalize(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def occlusion_frame(kernel, noise):
    depth = gbuffer_depth()
    encoded = 128.0 / 255.0 * 2.0 - 1.0
    normal = normalize((encoded, encoded, 1.0))
    raw = [[1.0] * W for _ in range(H)]
    for y in range(H):
        for x in range(W):
            u, v = (x + 0.5) / W, (y + 0.5) / H
            d = depth[y][x]
            position = (u * 2.0 - 1.0, v * 2.0 - 1.0, -(d * 2.0 - 1.0))
            slot = (y % 4) * 4 + x % 4
            random = noise[slot]
            tangent = normalize(tuple(r - n * dot(random, normal) for r, n in zip(random, normal)))
            bitangent = cross(normal, tangent)
            occluded = 0.0
            for i in range(slot, 64, 16):
                k = kernel[i]
                sample = tuple(p + (t * k[0] + b * k[1] + n * k[2]) * RADIUS
                               for p, t, b, n in zip(position, tangent, bitangent, normal))
                su, sv = sample[0] * 0.5 + 0.5, sample[1] * 0.5 + 0.5
                scene = -(bilinear(depth, su, sv) * 2.0 - 1.0)
                ratio = RADIUS / max(abs(position[2] - scene), 1e-4)
                t = min(max(ratio, 0.0), 1.0)
                weight = t * t * (3.0 - 2.0 * t)
                occluded += weight if scene >= sample[2] + BIAS else 0.0
            raw[y][x] = 1.0 - occluded / 4.0
    blurred = []
    for y in range(H):
        for x in range(W):
            total = sum(raw[min(max(y + j, 0), H - 1)][min(max(x + i, 0), W - 1)]
                        for j in range(-2, 2) for i in range(-2, 2))
            blurred.append(total / 16.0)
    return blurred


def to_byte(c):
    return max(0, min(255, int(math.floor(c * 255.0 + 0.5))))


def main():
    random = MT19937(5489)
    lines = ["first 0 %d %d" % (random.next(), random.next())]
    kernel, noise = kernel_and_noise()
    for j, sample in enumerate(kernel):
        lines.append("kernel %d %s" % (j, " ".join(bits(c) for c in sample)))
    for i, vector in enumerate(noise):
        lines.append("noise %d %s" % (i, " ".join(bits(c) for c in vector)))
    blurred = occlusion_frame(kernel, noise)
    lines.append("case ssao %d %d %s" % (W, H, "".join("%02x" % to_byte(c) for c in blurred)))
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
