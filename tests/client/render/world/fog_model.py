#!/usr/bin/env python3
"""The render world's fog colour, modelled from its formulas, for the cases the test replays.

Each output line: world time, yaw, pitch, render-distance option, cloud fog (0/1), eye in a
swimmable block (0/1), logic ticks before the frame, partial tick, liquid fog colour (3), then
the expected fog colour (4). The world's sky, fog, cloud and sunrise colours are the client
world's day-cycle formulas; angles in degrees.
usage: fog_model.py OUT
"""
import math
import struct
import sys


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


SIN_TABLE = [f32(math.sin(i * math.pi * 2.0 / 65536.0)) for i in range(65536)]


def table_sin(x):
    return SIN_TABLE[int(f32(x * 10430.378)) & 0xFFFF]


def table_cos(x):
    return SIN_TABLE[int(f32(x * 10430.378) + 16384.0) & 0xFFFF]


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def celestial_angle(world_time, partial):
    b = ((world_time % 24000) + partial) * 4.1666666e-5
    b = b - 0.25 if b >= 0.25 else b + 0.75
    if b > 1.0:
        b -= 1.0
    eased = 0.5 - math.cos(b * math.pi) * 0.5
    return b + (eased - b) * 0.33333334


def sky_colour(angle):
    f = clamp(table_cos(angle * 6.2831855) * 2.0 + 0.5, 0.0, 1.0)
    # hsbToRgb(0.57222223, 0.6, 1.0) packed, channel by channel.
    h = (0.57222223 - math.floor(0.57222223)) * 6.0
    fraction = h - math.floor(h)
    v = int(1.0 * 255.0 + 0.5)
    p = int((1.0 - 0.6) * 255.0 + 0.5)
    q = int((1.0 - 0.6 * fraction) * 255.0 + 0.5)
    rgb = (p, q, v)  # sector 3
    return [c * 0.003921569 * f for c in rgb] + [1.0]


def fog_colour(angle):
    f = clamp(table_cos(angle * math.pi * 2.0) * 2.0 + 0.5, 0.0, 1.0)
    return [f * 0.70776474 + 0.04517647, f * 0.7962353 + 0.05082353, f * 0.91 + 0.09, 1.0]


def cloud_colour(angle):
    f = clamp(math.cos(angle * 6.2831855) * 2.0 + 0.5, 0.0, 1.0)
    return [f * 0.9 + 0.1, f * 0.9 + 0.1, f * 0.85 + 0.15, 1.0]


def sunrise_colour(angle):
    c = table_cos(angle * math.pi * 2.0)
    if c < -0.4 or c > 0.4:
        return None
    f = c * 1.25 + 0.5
    s = table_sin(f * math.pi)
    a = 1.0 - (1.0 - s) * 0.99
    return [f * 0.3 + 0.7, f * f * 0.7 + 0.2, 0.2, a * a]


def brightness_after(ticks, option):
    previous = current = 0.0
    r = (3 - option) * 0.33333334
    for _ in range(ticks):
        previous = current
        current += ((1.0 - r) * 1.0 + r - current) * 0.1
    return previous, current


def fog(world_time, yaw, pitch, option, cloud, liquid, ticks, partial, liquid_colour):
    w = 1.0 - (1.0 / (4 - option)) ** 0.25
    angle = celestial_angle(world_time, partial)
    sky = sky_colour(angle)
    colour = fog_colour(angle)
    y = math.radians(yaw)
    p = math.radians(pitch)
    look = (-math.cos(p) * math.sin(y), -math.sin(p), math.cos(p) * math.cos(y))
    sun_side = -1.0 if table_sin(angle * 3.1415927 * 2.0) > 0.0 else 1.0
    d = max(0.0, look[0] * sun_side)
    if d > 0.0:
        sunrise = sunrise_colour(angle)
        if sunrise is not None:
            d *= sunrise[3]
            for i in range(3):
                colour[i] = colour[i] * (1.0 - d) + sunrise[i] * d
    for i in range(4):
        colour[i] += (sky[i] - colour[i]) * w
    if d > 0.0:
        colour = [c * (1.0 - d * 0.5) for c in colour]
    if cloud:
        colour = cloud_colour(angle)
    elif liquid:
        colour[:3] = liquid_colour
    previous, current = brightness_after(ticks, option)
    b = previous + (current - previous) * partial
    return [c * b for c in colour]


LIQUID = (0.1, 0.2, 0.3)
# (world time, yaw, pitch, option, cloud fog, liquid, ticks, partial)
CASES = [
    (1000, 90.0, 0.0, 2, 0, 0, 40, 0.5),     # morning: one yaw looks along the sun side, the other away
    (1000, -90.0, 0.0, 2, 0, 0, 40, 0.5),
    (13000, -90.0, 10.0, 2, 0, 0, 40, 0.25),  # evening: the sun on the other side
    (13000, 90.0, 10.0, 2, 0, 0, 40, 0.25),
    (23500, 90.0, 0.0, 2, 0, 0, 40, 0.0),    # dawn: the sunrise colour blends in
    (23500, 60.0, -30.0, 1, 0, 0, 40, 1.0),
    (6000, 0.0, 0.0, 0, 0, 0, 40, 0.5),      # noon, each render-distance option
    (6000, 0.0, 0.0, 1, 0, 0, 40, 0.5),
    (6000, 0.0, 0.0, 2, 0, 0, 40, 0.5),
    (6000, 30.0, 0.0, 2, 1, 0, 40, 0.5),     # cloud fog
    (18000, 30.0, 0.0, 2, 1, 0, 40, 0.5),
    (6000, 30.0, 0.0, 2, 0, 1, 40, 0.5),     # eye in a swimmable block
    (6000, 30.0, 0.0, 0, 0, 0, 1, 0.5),      # brightness still rising
    (6000, 30.0, 0.0, 2, 0, 0, 3, 0.75),
]


def main():
    with open(sys.argv[1], "w") as out:
        for case in CASES:
            expected = fog(*case, LIQUID)
            out.write(" ".join(str(v) for v in case) + " " + " ".join(str(v) for v in LIQUID) + " " +
                      " ".join("%.7f" % v for v in expected) + "\n")


if __name__ == "__main__":
    main()
