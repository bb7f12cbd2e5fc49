#!/usr/bin/env python3
"""Model of the camera-facing effect quad: where its four corners land, their texture
coordinates and colour word, and the renderable's sort distance, for a table of cases.

Usage: billboard_model.py CASES.txt

The camera is given by its position and its forward, up and right axes; the effect's node by a
position and a uniform scale (no turn), so the camera in effect space is (C - N) / s. One
record a case, numbers separated by spaces:
  case <label>
  camera <ortho 0|1> <position 3> <forward 3> <up 3> <right 3>
  node <position 3> <scale>
  particle <position 3> <self-rotation degrees> <scale> <direction 3> <colour 4>
  layer <width> <height> <centre width> <centre height> <offset> <perpendicular 0|1>
        <uv-swap 0|1> <sort in effect 0|1> <layer index>
  expect <x y z u v of corners 0 to 3> <colour word> <sort distance>
  end
"""
import math
import sys

DEGREE = 0.01745329


def add(a, b):
    return [a[i] + b[i] for i in range(3)]


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def mul(a, s):
    return [c * s for c in a]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def length(a):
    return math.sqrt(dot(a, a))


def normalised(a):
    n = length(a)
    return mul(a, 1.0 / n) if n > 1e-8 else a


def turned(v, axis, degrees):
    """v turned by the angle about the unit axis, right-handed (Rodrigues)."""
    angle = degrees * DEGREE
    c, s = math.cos(angle), math.sin(angle)
    return add(add(mul(v, c), mul(cross(axis, v), s)), mul(axis, dot(axis, v) * (1 - c)))


def byte(c):
    if c >= 1:
        return 255
    if c <= 0:
        return 0
    return int(c * 255 + 0.5)


def model(case):
    cam = case["camera"]
    node_position, node_scale = case["node"][:3], case["node"][3]
    p = case["particle"]
    position, rotation, scale, direction, colour = p[:3], p[3], p[4], p[5:8], p[8:12]
    w, h, cw, ch, offset, perpendicular, swap, sort, index = case["layer"]
    camera_position = cam[1:4]
    forward, up_axis, right_axis = cam[4:7], cam[7:10], cam[10:13]
    local_camera = mul(sub(camera_position, node_position), 1.0 / node_scale)
    if cam[0]:
        view = forward
    else:
        view = normalised(sub(position, local_camera))
    if perpendicular:
        right, up = normalised(cross(view, direction)), direction
    else:
        right, up = right_axis, up_axis
    if offset > 0:
        position = sub(position, mul(view, offset))
    if abs(rotation) > 1:
        # Counter-clockwise as the camera sees it: about the axis toward the camera.
        toward = mul(normalised(view), -1)
        right, up = turned(right, toward, rotation), turned(up, toward, rotation)
    left, to_right = -cw * w * scale, (1 - cw) * w * scale
    down, to_up = -ch * h * scale, (1 - ch) * h * scale
    corners = [(left, down), (left, to_up), (to_right, down), (to_right, to_up)]
    uvs = [(1, 1), (0, 1), (1, 0), (0, 0)] if swap else [(0, 1), (0, 0), (1, 1), (1, 0)]
    out = []
    centre = [0, 0, 0]
    for (a, b), uv in zip(corners, uvs):
        local = add(add(position, mul(right, a)), mul(up, b))
        world = add(mul(local, node_scale), node_position)
        centre = add(centre, world)
        out += world + list(uv)
    word = byte(colour[0]) | byte(colour[1]) << 8 | byte(colour[2]) << 16 | byte(colour[3]) << 24
    if sort:
        distance = length(sub(mul(centre, 0.25), camera_position)) - 0.3 * index
    else:
        distance = length(sub(node_position, camera_position))
    return out, word, distance


# Camera at (0, 0, 10) looking down -Z; node at the origin; a 2 x 1 quad, white.
LOOK = [0, 0, 10, 0, 0, -1, 0, 1, 0, 1, 0, 0]
PLAIN = {"camera": [0] + LOOK, "node": [0, 0, 0, 1],
         "particle": [1, 2, 0, 0, 1, 0, 0, 1, 1, 1, 1, 1],
         "layer": [2, 1, 0.5, 0.5, 0, 0, 0, 0, 0]}


def variant(label, **changes):
    case = {key: list(value) for key, value in PLAIN.items()}
    for key, edits in changes.items():
        for index, value in edits.items():
            case[key][index] = value
    case["label"] = label
    return case


# Looking from (3, 4, 5) at the origin: forward, up and right of the camera's look-at.
SLANT_FORWARD = normalised([-3, -4, -5])
SLANT_RIGHT = normalised(cross(SLANT_FORWARD, [0, 1, 0]))
SLANT_UP = cross(SLANT_RIGHT, SLANT_FORWARD)
SLANT = [0, 3, 4, 5] + SLANT_FORWARD + SLANT_UP + SLANT_RIGHT

CASES = [
    variant("centred, coloured", particle={8: 0.5, 9: 0.25, 10: 0.0, 11: 1.5}),
    variant("particle at the bottom left", layer={2: 0.0, 3: 0.0}),
    variant("particle at the top right", layer={2: 1.0, 3: 1.0}),
    variant("self-rotation 1 degree, unturned", particle={3: 1.0}),
    variant("self-rotation -1 degree, unturned", particle={3: -1.0}),
    variant("self-rotation 1.5 degrees, turned", particle={3: 1.5}),
    variant("self-rotation 90 degrees", particle={3: 90.0}),
    # Closer than 1e-8 to the camera the view stays unnormalised and the offset moves nothing.
    variant("particle at the camera", particle={0: 0.0, 1: 0.0, 2: 10.0 - 5e-9}, layer={4: 1.0}),
    variant("viewport offset", layer={4: 2.0}),
    variant("viewport offset from a slanted camera", camera={i: v for i, v in enumerate(SLANT)}, layer={4: 1.0}),
    variant("orthographic: the camera's axis, not the particle's bearing", camera={0: 1},
            particle={0: 6.0, 1: -3.0}, layer={4: 1.0, 5: 1}),
    variant("perpendicular along the particle direction", particle={5: 0.0, 6: 1.0, 7: 0.0}, layer={5: 1}),
    variant("perpendicular with the direction along the view: degenerate",
            particle={0: 0.0, 1: 0.0, 5: 0.0, 6: 0.0, 7: -1.0}, layer={5: 1}),
    variant("uv-swap", layer={6: 1}),
    variant("scale 0", particle={4: 0.0}),
    variant("sort in effect, third layer", layer={7: 1, 8: 2}),
    variant("node moved and scaled", node={0: 1.0, 1: -2.0, 2: 3.0, 3: 2.0}, layer={7: 1}),
]


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    lines = []
    for case in CASES:
        corners, word, distance = model(case)
        lines.append("case " + case["label"])
        lines.append("camera " + " ".join(repr(float(v)) for v in case["camera"]))
        lines.append("node " + " ".join(repr(float(v)) for v in case["node"]))
        lines.append("particle " + " ".join(repr(float(v)) for v in case["particle"]))
        lines.append("layer " + " ".join(repr(float(v)) for v in case["layer"]))
        lines.append("expect " + " ".join(repr(float(v)) for v in corners) + " %d %r" % (word, distance))
        lines.append("end")
    with open(argv[1], "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
