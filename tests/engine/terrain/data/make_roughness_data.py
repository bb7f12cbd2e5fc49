#!/usr/bin/python3
"""Writes the roughness fixture of the terrain level-of-detail tests with numpy, so that the
run variances under test are judged against a model of their own.

  roughness_leaves.f16   three 16-cell leaves of 17 x 17 half-float samples, row-major: a ramp,
                         a single spike and seeded noise
  roughness_leaves.f32   each leaf's roughness at levels 0 to 4, float32

Roughness at level i: the largest variance (mean of squares minus square of the mean) of any run
of 2^i consecutive slopes h(c) - h(c + 1) along a row, over all rows and every level up to i;
the same along columns; the larger of the two.

usage: make_roughness_data.py (from this folder)"""
import numpy

side = 17
ramp = numpy.add.outer(numpy.arange(side) * 0.5, numpy.arange(side) ** 2 * 0.25)
spike = numpy.zeros((side, side))
spike[7, 9] = 12.0
noise = numpy.random.default_rng(218).uniform(-3.0, 3.0, (side, side))
leaves = [numpy.asarray(leaf, dtype="<f2") for leaf in (ramp, spike, noise)]


def running_variances(slopes):
    """slopes: lines x 16; the running maximum of run variances per level 1..4."""
    out, running = [0.0], 0.0
    for level in range(1, 5):
        run = 1 << level
        runs = slopes.reshape(slopes.shape[0], -1, run)
        variance = (runs ** 2).mean(axis=2) - runs.mean(axis=2) ** 2
        running = max(running, float(variance.max()))
        out.append(running)
    return numpy.array(out)


expected = []
for leaf in leaves:
    h = leaf.astype(numpy.float64)
    rows = running_variances(h[:, :-1] - h[:, 1:])
    columns = running_variances((h[:-1, :] - h[1:, :]).T)
    expected.append(numpy.maximum(rows, columns))
numpy.concatenate(leaves).tofile("roughness_leaves.f16")
numpy.array(expected, dtype="<f4").tofile("roughness_leaves.f32")
