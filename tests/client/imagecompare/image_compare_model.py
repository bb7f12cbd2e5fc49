"""Writes the comparer's fixture images into a folder and prints, for each pair, the mean
structural similarity that the comparer must answer: "<a> <b> <mode> <value>" a line.

Pixels are read as the engine's colour reader reads them (byte / 255 in single precision), then
weighed and compared in double precision over 8 x 8 blocks, x outer and y inner."""
import struct
import sys
import zlib

import numpy as np


def write_png(path, width, height, rgba):
    rows = b"".join(b"\0" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(rows)))
        out.write(chunk(b"IEND", b""))


def solid(width, height, colour):
    return list(colour) * (width * height)


def checker(width, height, inverse):
    out = []
    for y in range(height):
        for x in range(width):
            on = ((x + y) % 2 == 0) != inverse
            out += [255, 255, 255, 255] if on else [0, 0, 0, 255]
    return out


def gradient(width, height, step):
    out = []
    for y in range(height):
        for x in range(width):
            out += [(x * step) % 256, (y * 3 * step) % 256, (x * y) % 256, 255 - (x + y) % 60]
    return out


def values(width, height, rgba, mode):
    channels = np.array(rgba, dtype=np.float32).reshape(height, width, 4) / np.float32(255)
    r, g, b, a = (channels[:, :, i].astype(np.float64) for i in range(4))
    if mode == 1:
        return (54.213 * r + 182.376 * g + 18.411 * b) * a
    return (r + g + b) * 255.0 * a


def similarity(image_a, image_b, mode):
    (width, height, pixels_a), (_, _, pixels_b) = image_a, image_b
    va, vb = values(width, height, pixels_a, mode), values(width, height, pixels_b, mode)
    total, blocks = 0.0, 0
    for left in range(0, width, 8):
        for top in range(0, height, 8):
            a = va[top:top + 8, left:left + 8].ravel()
            b = vb[top:top + 8, left:left + 8].ravel()
            ma, mb = a.mean(), b.mean()
            sa, sb = ((a - ma) ** 2).mean(), ((b - mb) ** 2).mean()
            sab = ((a - ma) * (b - mb)).mean()
            total += ((2 * sab + 58.5225) / (sa + sb + 58.5225)) * \
                     ((2 * ma * mb + 6.5025) / (ma * ma + mb * mb + 6.5025))
            blocks += 1
    return min(1.0, max(0.0, total / blocks)), blocks


def main(folder):
    images = {
        "grey128": (8, 8, solid(8, 8, (128, 128, 128, 255))),
        "grey64": (8, 8, solid(8, 8, (64, 64, 64, 255))),
        "red": (8, 8, solid(8, 8, (255, 0, 0, 255))),
        "green": (8, 8, solid(8, 8, (0, 255, 0, 255))),
        "clear_red": (8, 8, solid(8, 8, (255, 0, 0, 0))),
        "clear_blue": (8, 8, solid(8, 8, (0, 0, 255, 0))),
        "checker": (10, 10, checker(10, 10, False)),
        "checker_inverse": (10, 10, checker(10, 10, True)),
        "gradient": (10, 10, gradient(10, 10, 5)),
        "gradient_other": (10, 10, gradient(10, 10, 9)),
        "tall": (8, 9, solid(8, 9, (128, 128, 128, 255))),
    }
    for name, (width, height, rgba) in images.items():
        write_png(f"{folder}/{name}.png", width, height, rgba)
    pairs = [("gradient", "gradient"), ("grey128", "grey64"), ("red", "green"), ("clear_red", "clear_blue"),
             ("checker", "checker_inverse"), ("gradient", "gradient_other")]
    for a, b in pairs:
        for mode in (0, 1):
            value, blocks = similarity(images[a], images[b], mode)
            print(f"{a} {b} {mode} {value:.17g} {blocks}")


main(sys.argv[1])
