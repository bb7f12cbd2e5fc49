#!/usr/bin/env python3
"""Writes Python's UTF-8 form of every code point of the 16-bit range, in order, to a file.

utf8_reference.py plain PATH       every code point 0 to 0xFFFF except the surrogates ('strict')
utf8_reference.py surrogates PATH  the surrogates 0xD800 to 0xDFFF ('surrogatepass')
"""
import sys

mode, path = sys.argv[1], sys.argv[2]
if mode == "plain":
    text = "".join(chr(c) for c in range(0x10000) if not 0xD800 <= c <= 0xDFFF)
    data = text.encode("utf-8")
elif mode == "surrogates":
    data = "".join(chr(c) for c in range(0xD800, 0xE000)).encode("utf-8", "surrogatepass")
else:
    sys.exit("unknown mode " + mode)
with open(path, "wb") as out:
    out.write(data)
