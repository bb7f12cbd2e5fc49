#!/usr/bin/env python3
"""The ambient occlusion's numbers, computed apart from the engine: a Mersenne Twister (MT19937)
seeded with 5489, and the 64 kernel samples and 16 noise vectors drawn from it in single
precision. Writes one record a line, each float as the hex of its 32 bits:
  first 0 <the first two outputs>
  kernel <j> <x> <y> <z>
  noise <i> <x> <y> <z>"""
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


def main():
    random = MT19937(5489)
    lines = ["first 0 %d %d" % (random.next(), random.next())]
    kernel, noise = kernel_and_noise()
    for j, sample in enumerate(kernel):
        lines.append("kernel %d %s" % (j, " ".join(bits(c) for c in sample)))
    for i, vector in enumerate(noise):
        lines.append("noise %d %s" % (i, " ".join(bits(c) for c in vector)))
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
