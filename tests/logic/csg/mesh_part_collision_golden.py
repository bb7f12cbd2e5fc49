"""Reads the version-0 mesh-part collision golden with struct alone, as an independent check of
its mixed byte orders: the box corners and the indices little-endian, everything else big-endian."""
import struct
import sys


def read(data):
    version = data[0]
    (reserved,) = struct.unpack_from(">f", data, 1)
    box_min = struct.unpack_from("<3f", data, 5)
    box_max = struct.unpack_from("<3f", data, 17)
    (n,) = struct.unpack_from(">i", data, 29)
    vertices = [struct.unpack_from(">3f", data, 33 + 12 * i) for i in range(n)]
    (m,) = struct.unpack_from(">i", data, 33 + 12 * n)
    indices = list(struct.unpack_from("<%di" % m, data, 37 + 12 * n))
    return version, reserved, box_min, box_max, vertices, indices, 37 + 12 * n + 4 * m


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    version, reserved, box_min, box_max, vertices, indices, end = read(data)
    expected = (0, 0.0, (-1.0, -2.0, -3.0), (1.0, 2.0, 3.0), [(0.5, 1.0, -1.0), (-0.5, -1.0, 1.0)], [0, 1, 1], 73)
    got = (version, reserved, box_min, box_max, vertices, indices, end)
    if len(data) != 73 or got != expected or data[29:33] != b"\x00\x00\x00\x02":
        print("golden reads as", got, "of", len(data), "bytes; expected", expected)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
