"""Builds packet field encodings from the wire format alone, for the codec tests to compare with.

Each input line is a lead of bits (0 and 1 characters, or '-' for none) followed by fields of the
form kind:value. Kinds: uint8 .. uint64 and int8 .. int64 (decimal), float32 (decimal), bool (0 or
1), string (hex bytes, '-' for empty), rawvec (comma-separated decimals, '-' for empty).
Each output line is the bit count and the bytes in hex, the last byte padded with zero bits.
"""
import sys

from bitstring import BitArray, Bits


def leb128(value):
    out = BitArray()
    while value >= 0x80:
        out.append(Bits(uint=(value & 0x7F) | 0x80, length=8))
        value >>= 7
    out.append(Bits(uint=value, length=8))
    return out


def zigzag(value, width):
    return ((value << 1) ^ (value >> (width - 1))) & ((1 << width) - 1)


def encode(kind, text):
    if kind.startswith("uint"):
        return leb128(int(text))
    if kind.startswith("int"):
        return leb128(zigzag(int(text), int(kind[3:])))
    if kind == "float32":
        return Bits(floatle=float(text), length=32)
    if kind == "bool":
        return Bits(bin=text)
    if kind == "string":
        data = b"" if text == "-" else bytes.fromhex(text)
        return leb128(len(data)) + Bits(bytes=data)
    if kind == "rawvec":
        values = [] if text == "-" else [int(v) for v in text.split(",")]
        out = leb128(len(values))
        for v in values:
            out.append(Bits(intle=v, length=64))
        return out
    raise ValueError(kind)


for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    bits = BitArray() if words[0] == "-" else BitArray(bin=words[0])
    for field in words[1:]:
        kind, _, value = field.partition(":")
        bits.append(encode(kind, value))
    length = len(bits)
    bits.append(Bits(length=(-length) % 8))
    print(length, bits.hex.upper())
