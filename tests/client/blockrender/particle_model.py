#!/usr/bin/env python3
"""Block particles modelled from their formulas in single precision, as a header of expected
values: creation from a seeded 48-bit generator and the process's unit random, then ticks of
gravity, the no-clip move and drag.

The manager seeds each particle it makes with two 32-bit draws of its own generator (high word
first). The unit random is the C library's 15-bit recurrence; seeding it returns its first value.
usage: particle_model.py OUT
"""
import math
import struct
import sys

MULTIPLIER = 0x5DEECE66D
MASK = (1 << 48) - 1


def f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


class Random:
    def __init__(self, seed):
        self.state = (seed ^ MULTIPLIER) & MASK

    def next(self, bits):
        self.state = (self.state * MULTIPLIER + 0xB) & MASK
        value = self.state >> (48 - bits)
        return value - (1 << 32) if bits == 32 and value >= 1 << 31 else value

    def next_int(self):
        return self.next(32)

    def next_float(self):
        return f32(self.next(24) / float(1 << 24))


class UnitRandom:
    def __init__(self, seed):
        self.state = seed
        self.next()

    def next(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return f32(((self.state >> 16) & 0x7FFF) * f32(1.0 / 32767.0))


def particle_generator(manager):
    high = manager.next_int() & 0xFFFFFFFF
    low = manager.next_int() & 0xFFFFFFFF
    return Random(high << 32 | low)


class Particle:
    def __init__(self, position, velocity, generator, unit, gravity, scale_divisor):
        r = generator
        self.position = list(position)
        self.box_min = [f32(c - f32(0.1)) for c in position]
        self.box_max = [f32(c + f32(0.1)) for c in position]
        self.jitter = (f32(r.next_float() * 3.0), f32(r.next_float() * 3.0))
        self.scale = f32(f32(f32(r.next_float() * 0.5) * 2.0) + 1.0)
        self.max_age = int(f32(4.0 / f32(f32(r.next_float() * f32(0.9)) + f32(0.1))))
        motion = [f32(f32(f32(r.next_float() * f32(0.8)) + velocity[a]) - f32(0.4)) for a in range(3)]
        u1 = unit.next()
        u2 = unit.next()
        speed = f32(f32(f32(u1 * f32(0.15)) + f32(u2 * f32(0.15))) + f32(0.15))
        length = f32(math.sqrt(f32(f32(f32(motion[0] * motion[0]) + f32(motion[1] * motion[1])) +
                                   f32(motion[2] * motion[2]))))
        self.motion = [f32(f32(f32(m / length) * speed) * f32(0.4)) for m in motion]
        self.scale = f32(self.scale / scale_divisor)
        self.gravity = gravity
        self.age = 0
        self.dead = False

    def tick(self):
        if self.age >= self.max_age:
            self.dead = True
        self.age += 1
        self.motion[1] = f32(self.motion[1] - f32(self.gravity * f32(0.04)))
        for a in range(3):
            self.box_min[a] = f32(self.box_min[a] + self.motion[a])
            self.box_max[a] = f32(self.box_max[a] + self.motion[a])
        self.position = [f32(f32(self.box_min[0] + self.box_max[0]) / 2.0), f32(self.box_min[1] + f32(0.1)),
                         f32(f32(self.box_min[2] + self.box_max[2]) / 2.0)]
        self.motion = [f32(m * f32(0.98)) for m in self.motion]


def digging(position, velocity, generator, unit):
    return Particle(position, velocity, generator, unit, 1.0, 2.0)


def breaking(position, velocity, generator, unit):
    particle = Particle(position, (0.0, 0.0, 0.0), generator, unit, 1.0, 2.0)
    particle.motion = [f32(f32(m * f32(0.1)) + v) for m, v in zip(particle.motion, velocity)]
    return particle


def destroyed_block(block, manager_seed, unit_seed):
    manager = Random(manager_seed)
    unit = UnitRandom(unit_seed)
    pieces = []
    for i in range(4):
        for j in range(4):
            for k in range(4):
                at = [f32(block[a] + f32((n + 0.5) * 0.25)) for a, n in enumerate((i, j, k))]
                velocity = [f32(f32(at[a] - block[a]) - 0.5) for a in range(3)]
                pieces.append(digging(at, velocity, particle_generator(manager), unit))
    return pieces


def literal(value):
    text = "%.9g" % value
    return text + ("f" if "." in text or "e" in text else ".0f")


def vector(values):
    return "{%s}" % ", ".join(literal(v) for v in values)


def case(name, particle, ticks):
    lines = ["    {\"%s\", %d, %s, %s, %s, %d," % (name, ticks, vector(particle.jitter), literal(particle.scale),
                                                     vector(particle.motion), particle.max_age)]
    for _ in range(ticks):
        particle.tick()
    lines.append("     %s, %s, %s}," % (vector(particle.position), vector(particle.motion),
                                        "true" if particle.dead else "false"))
    return "\n".join(lines)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    block = (3.0, 64.0, -2.0)
    pieces = destroyed_block(block, 12345, 77)
    manager = Random(4242)
    unit = UnitRandom(9)
    thrown = breaking((0.5, 70.25, 1.0), (0.0, 0.2, -0.1), particle_generator(manager), unit)
    out = [
        "// Written by particle_model.py: expected block particles.",
        "#pragma once",
        "",
        "namespace ParticleModel",
        "{",
        "struct Case",
        "{",
        "    const char* name;",
        "    int ticks;",
        "    float jitter[2];",
        "    float scale;",
        "    float motion[3];",
        "    int maxAge;",
        "    float positionAfter[3];",
        "    float motionAfter[3];",
        "    bool deadAfter;",
        "};",
        "",
        "constexpr float DestroyedBlock[3] = %s;" % vector(block),
        "constexpr unsigned DestroyManagerSeed = 12345;",
        "constexpr int DestroyUnitSeed = 77;",
        "constexpr unsigned BreakManagerSeed = 4242;",
        "constexpr int BreakUnitSeed = 9;",
        "constexpr int DestroyMaxAges[64] = {%s};" % ", ".join(str(p.max_age) for p in pieces),
        "",
        "// Pieces 0, 21 and 63 of the destroyed block and the breaking particle.",
        "constexpr Case Cases[] = {",
        case("piece 0", pieces[0], 3),
        case("piece 21", pieces[21], 7),
        case("piece 63", pieces[63], 12),
        case("breaking", thrown, 5),
        "};",
        "}",
        "",
    ]
    with open(argv[1], "w") as header:
        header.write("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
