"""Tileable value noise for the engine's cloud images: the same pattern on every run and every
machine (integer hashing, no random module), repeating seamlessly across the image's edges."""

MASK = 0xFFFFFFFF


def lattice(ix, iy, seed):
    """A value in [0, 1) for one lattice point, from an integer hash of its coordinates."""
    h = (ix * 374761393 + iy * 668265263 + seed * 2246822519) & MASK
    h = ((h ^ (h >> 13)) * 1274126177) & MASK
    h ^= h >> 16
    return (h & 0xFFFFFF) / float(1 << 24)


def smooth(t):
    return t * t * (3.0 - 2.0 * t)


def value(x, y, period, seed):
    """Noise at (x, y) in lattice cells, repeating every `period` cells on both axes."""
    ix, iy = int(x // 1), int(y // 1)
    fx, fy = smooth(x - ix), smooth(y - iy)
    x0, x1 = ix % period, (ix + 1) % period
    y0, y1 = iy % period, (iy + 1) % period
    top = lattice(x0, y0, seed) * (1 - fx) + lattice(x1, y0, seed) * fx
    bottom = lattice(x0, y1, seed) * (1 - fx) + lattice(x1, y1, seed) * fx
    return top * (1 - fy) + bottom * fy


def fractal(column, row, size, periods, seed):
    """Octaves of `periods` lattice cells across an image of `size` pixels, each half the weight
    of the one before, normalised to [0, 1)."""
    total = 0.0
    weight = 1.0
    weights = 0.0
    for octave, period in enumerate(periods):
        scale = period / float(size)
        total += weight * value((column + 0.5) * scale, (row + 0.5) * scale, period, seed + octave)
        weights += weight
        weight *= 0.5
    return total / weights
