"""The little-endian, packed byte output and the refusal that every writer of this tool shares."""

import struct

MAX_NAME = 260


class MeshError(Exception):
    pass


class Out:
    def __init__(self):
        self.data = bytearray()

    def u8(self, value):
        self.data += struct.pack("<B", int(value) & 0xFF)

    def u16(self, value):
        self.data += struct.pack("<H", value)

    def u32(self, value):
        self.data += struct.pack("<I", value & 0xFFFFFFFF)

    def f32(self, *values):
        for value in values:
            self.data += struct.pack("<f", float(value))

    def zeros(self, count):
        self.data += bytes(count)

    def name(self, text, what):
        raw = text.encode("utf-8")
        if len(raw) >= MAX_NAME:
            raise MeshError("%s of %d bytes: names must be shorter than %d" % (what, len(raw), MAX_NAME))
        self.u32(len(raw))
        self.data += raw
