#!/usr/bin/env python3
"""An independent model of how a carried block's vertices follow its entity, in 32-bit float
arithmetic at every step.

Reads the vertex positions as little-endian uint16 triples (x, y, z), and writes them moved
from the old local origin (the block's old position minus its old 16-block cell) to the new
one: trunc((new + old_position / 2048 - old) * 2048 + 0.5), clamped to 0 .. 36864.

usage: carried_block_model.py IN OUT OLD_X OLD_Y OLD_Z NEW_X NEW_Y NEW_Z
"""
import struct
import sys


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def moved(coordinate, old, new):
    value = f32(f32(new) + f32(coordinate / 2048.0))
    value = f32(value - f32(old))
    value = f32(value * 2048.0)
    value = f32(value + 0.5)
    return int(min(max(value, 0.0), 36864.0))


def main():
    source, target = sys.argv[1], sys.argv[2]
    old = [float(v) for v in sys.argv[3:6]]
    new = [float(v) for v in sys.argv[6:9]]
    with open(source, 'rb') as f:
        data = f.read()
    out = bytearray()
    for at in range(0, len(data), 6):
        xyz = struct.unpack_from('<3H', data, at)
        out += struct.pack('<3H', *(moved(xyz[axis], old[axis], new[axis]) for axis in range(3)))
    with open(target, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
