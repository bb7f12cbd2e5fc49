#!/usr/bin/env python3
"""The frames the render stage tests draw, pixel by pixel, for a 64 x 48 back buffer (rows from
the bottom). Each case is written as: case <name> <width> <height> <rgba bytes as hex>."""
import math
import sys

W, H = 64, 48


def to_byte(c):
    return max(0, min(255, int(math.floor(c * 255.0 + 0.5))))


def quantise(c):
    return to_byte(c) / 255.0


def image(pixel):
    return [[pixel(x, y) for x in range(W)] for y in range(H)]


def inside(x, y, left, bottom, right, top):
    # Clip-space rectangle against the pixel centre.
    cx = (x + 0.5) / W * 2.0 - 1.0
    cy = (y + 0.5) / H * 2.0 - 1.0
    return left <= cx <= right and bottom <= cy <= top


def forward(x, y):
    if inside(x, y, -1.0, -1.0, 0.0, 0.0):
        return (1.0, 0.0, 0.0, 1.0)
    if inside(x, y, 0.0, 0.0, 1.0, 1.0):
        return (0.0, 1.0, 0.0, 1.0)
    # The stage clears the scene colour to black; the GL target clears alpha to 0.
    return (0.0, 0.0, 0.0, 0.0)


def ui_straight(x, y):
    if inside(x, y, -0.5, -0.5, 0.5, 0.5):
        return (1.0, 1.0, 0.0, 1.0)
    return (0.0, 0.0, 1.0, 1.0)


def ui_blend(x, y):
    # The UI target holds half red at half alpha (premultiplied) on its left half, nothing on
    # the right; "Blend_UI" lays it over the point-sampled copy of the blue scene.
    ui = (quantise(0.5), 0.0, 0.0, quantise(0.5)) if x < W // 2 else (0.0, 0.0, 0.0, 0.0)
    scene = (0.0, 0.0, 1.0, 1.0)
    return tuple(u + s * (1.0 - ui[3]) for u, s in zip(ui, scene))


def normalize(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v) if length > 0.0 else v


def dot(a, b):
    return sum(p * q for p, q in zip(a, b))


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


# The G-buffer the test's program writes (RGBA8), the lights the test sets.
NORMAL_ENCODED = (128 / 255.0, 1.0, 128 / 255.0)
ROUGHNESS = 128 / 255.0
ALBEDO = (204 / 255.0, 153 / 255.0, 102 / 255.0)
METALNESS = 0.0
EQUATOR = (0.2, 0.2, 0.2)
SKY = (0.4, 0.4, 0.6)
AMBIENT_INTENSITY = 1.0
DIR_DIRECTION = (0.0, -1.0, 0.0)
DIR_COLOUR = (1.0, 1.0, 1.0)
DIR_INTENSITY = 0.8
# The engine's shared camera values before any camera is made: the eye at the origin.
VIEW_POS = (0.0, 0.0, 0.0)


def reflected(to_light, normal, to_eye):
    lambert = max(dot(normal, to_light), 0.0)
    if lambert <= 0.0:
        return (0.0, 0.0, 0.0)
    sharpness = 256.0 + (4.0 - 256.0) * ROUGHNESS
    half = normalize(tuple(p + q for p, q in zip(to_light, to_eye)))
    highlight = max(dot(normal, half), 0.0) ** sharpness
    tint = mix((0.04, 0.04, 0.04), ALBEDO, METALNESS)
    return tuple(ALBEDO[i] * (1.0 - METALNESS) * lambert + tint[i] * highlight for i in range(3))


def lit(position, normal_encoded, point_lights=()):
    # The ambient and directional light the test sets, plus each point light as
    # (position, colour, constant, linear, quadratic); tone mapped as the scene's defaults do.
    normal = normalize(tuple(c * 2.0 - 1.0 for c in normal_encoded))
    to_eye = normalize(tuple(e - c for e, c in zip(VIEW_POS, position)))
    sky = mix(EQUATOR, SKY, normal[1] * 0.5 + 0.5)
    colour = [s * AMBIENT_INTENSITY * a for s, a in zip(sky, ALBEDO)]
    light = reflected(normalize(tuple(-c for c in DIR_DIRECTION)), normal, to_eye)
    colour = [c + r * d * DIR_INTENSITY for c, r, d in zip(colour, light, DIR_COLOUR)]
    for place, tint, constant, linear, quadratic in point_lights:
        to_light = tuple(p - c for p, c in zip(place, position))
        distance = math.sqrt(dot(to_light, to_light))
        fall = 1.0 / max(constant + linear * distance + quadratic * distance * distance, 1e-4)
        light = reflected(tuple(c / distance for c in to_light), normal, to_eye)
        colour = [c + r * t * fall for c, r, t in zip(colour, light, tint)]
    colour = [1.0 - math.exp(-c) for c in colour]
    return (colour[0], colour[1], colour[2], 1.0)


def deferred(x, y):
    # Identity view-projection (the default camera's shared matrix), the quad at depth 0.5 (NDC z 0).
    u, v = (x + 0.5) / W, (y + 0.5) / H
    return lit((u * 2.0 - 1.0, v * 2.0 - 1.0, 0.0), NORMAL_ENCODED)


# A wall facing the eye far down -z through a narrow perspective: its stored depth lies near 1,
# where a 16-bit read of it would move the wall by several units. A point light hangs one unit
# in front of the wall's centre and falls off with the square of its distance.
FAR_NEAR, FAR_FAR = 0.1, 1000.0
FAR_SCALE_X, FAR_SCALE_Y = 15.0, 20.0
FAR_WALL = 60.0
FACING_EYE_ENCODED = (128 / 255.0, 128 / 255.0, 1.0)
FAR_LIGHT = ((0.0, 0.0, 1.0 - FAR_WALL), (1.0, 1.0, 1.0), 0.0, 0.0, 1.0)


def deferred_far(x, y):
    u, v = (x + 0.5) / W, (y + 0.5) / H
    position = ((u * 2.0 - 1.0) * FAR_WALL / FAR_SCALE_X, (v * 2.0 - 1.0) * FAR_WALL / FAR_SCALE_Y, -FAR_WALL)
    return lit(position, FACING_EYE_ENCODED, [FAR_LIGHT])


CASES = {"forward": forward, "ui_straight": ui_straight, "ui_blend": ui_blend, "deferred": deferred,
         "deferred_far": deferred_far}


def main():
    with open(sys.argv[1], "w") as out:
        for name, pixel in CASES.items():
            rows = image(pixel)
            data = "".join("%02x" % to_byte(c) for row in rows for p in row for c in p)
            out.write("case %s %d %d %s\n" % (name, W, H, data))


if __name__ == "__main__":
    main()
