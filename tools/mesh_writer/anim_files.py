"""Skeleton (".skel") and animation (".anim") files, in the engine's layouts
(engine/animation/SkeletonStream.cpp and AnimationStream.cpp), little-endian and packed.

A skeleton description lists its bones in stream order, which is their id order:

  {"version": 2,
   "bones": [{"name": "b_pelvis", "parent": -1, "position": [x, y, z],
              "orientation": [w, x, y, z], "scale": [x, y, z], "dummy": false, "section": 1}]}

First-section bones come first, their dummies last among them, then the second section's
(bones that copy their parent's pose). Positions are rest positions in model space, the pivots
the animations turn the bones about. Versions 1 and 2 carry no scale, version 1 no dummies.

An animation description names the skeleton description (and, for the frames' boxes, the skin
description) beside it, and gives per-bone rotations about the bone's pivot at key times:

  {"version": 1, "fps": 30, "length": 2000, "skeleton": "player.skel.json",
   "skin": "player.skin.json",
   "tracks": {"b_leg_l": [{"time": 0, "axis": [1, 0, 0], "angle": 25},
                          {"time": 500, "axis": [1, 0, 0], "angle": -25}]}}

Length and times are milliseconds, angles degrees. There are length x fps / 1000 frames; frame i
at i x 1000 / fps ms turns each bone by the spherical blend of the keys around that time (held
before the first and after the last) and is written as (q, P - q·P), P the bone's pivot. A bone
without a track rests: (identity, 0). The frame's box bounds the skin's vertices, each moved by
its first bone's frame transform (the pivots without a skin).

Refused: names of 260 bytes or more, a parent not below the bone's id, fps 0, bones out of
stream order, and what the version cannot hold.
"""

import json
import math
import os

from skinned_boxes import expand_boxes
from writer_bytes import MeshError, Out


def quat_multiply(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz,
            aw * bx + ax * bw + ay * bz - az * by,
            aw * by + ay * bw + az * bx - ax * bz,
            aw * bz + az * bw + ax * by - ay * bx)


def quat_rotate(q, v):
    w, x, y, z = q
    rotated = quat_multiply(quat_multiply(q, (0.0, v[0], v[1], v[2])), (w, -x, -y, -z))
    return rotated[1:]


def quat_axis_angle(axis, degrees):
    length = math.sqrt(sum(c * c for c in axis))
    if length == 0:
        raise MeshError("a key's axis has no length")
    half = math.radians(degrees) / 2
    s = math.sin(half) / length
    return (math.cos(half), axis[0] * s, axis[1] * s, axis[2] * s)


def quat_slerp(a, b, t):
    dot = sum(x * y for x, y in zip(a, b))
    if dot < 0:
        b, dot = tuple(-c for c in b), -dot
    if dot > 0.9995:
        mixed = [x + (y - x) * t for x, y in zip(a, b)]
        norm = math.sqrt(sum(c * c for c in mixed))
        return tuple(c / norm for c in mixed)
    theta = math.acos(dot)
    s = math.sin(theta)
    return tuple((x * math.sin((1 - t) * theta) + y * math.sin(t * theta)) / s for x, y in zip(a, b))


def read_description(path):
    with open(path, encoding="utf-8") as text:
        return json.load(text)


def checked_bones(description):
    version = int(description.get("version", 1))
    if not 1 <= version <= 3:
        raise MeshError("skeleton version %d: this writer writes versions 1 to 3" % version)
    bones = description.get("bones", [])
    seen_dummy = seen_second = False
    for index, bone in enumerate(bones):
        parent = int(bone.get("parent", -1))
        if parent >= index:
            raise MeshError("bone %d (%s): its parent %d is not below its id" % (index, bone.get("name", ""), parent))
        section = int(bone.get("section", 1))
        dummy = bool(bone.get("dummy", False))
        if section not in (1, 2):
            raise MeshError("bone %d: section %d is neither 1 nor 2" % (index, section))
        if section == 2:
            seen_second = True
            if dummy:
                raise MeshError("bone %d: the second section holds no dummies" % index)
        elif seen_second or (seen_dummy and not dummy):
            raise MeshError("bone %d: bones must be listed in stream order" % index)
        if dummy:
            if version == 1:
                raise MeshError("bone %d: version 1 holds no dummies" % index)
            seen_dummy = True
        if version < 3 and [float(c) for c in bone.get("scale", [1, 1, 1])] != [1.0, 1.0, 1.0]:
            raise MeshError("bone %d: version %d holds no scale" % (index, version))
    return version, bones


def skeleton_bytes(description):
    version, bones = checked_bones(description)
    first = [bone for bone in bones if int(bone.get("section", 1)) == 1]
    second = [bone for bone in bones if int(bone.get("section", 1)) == 2]
    out = Out()
    out.u32(version)
    out.u32(len(first))
    if version >= 2:
        out.u32(sum(1 for bone in first if bone.get("dummy", False)))

    def record(bone):
        out.name(bone.get("name", ""), "bone name")
        out.u32(int(bone.get("parent", -1)))
        out.f32(*bone.get("position", [0, 0, 0]))
        out.f32(*bone.get("orientation", [1, 0, 0, 0]))
        if version == 3:
            out.f32(*bone.get("scale", [1, 1, 1]))

    for bone in first:
        record(bone)
    out.u32(len(second))
    for bone in second:
        record(bone)
    return bytes(out.data)


def track_rotation(keys, time):
    """The rotation of a bone's track at a time in ms."""
    ordered = sorted(keys, key=lambda key: float(key["time"]))
    rotations = [quat_axis_angle(key.get("axis", [0, 0, 1]), float(key.get("angle", 0))) for key in ordered]
    times = [float(key["time"]) for key in ordered]
    if time <= times[0]:
        return rotations[0]
    for index in range(1, len(times)):
        if time <= times[index]:
            span = times[index] - times[index - 1]
            t = (time - times[index - 1]) / span if span > 0 else 1.0
            return quat_slerp(rotations[index - 1], rotations[index], t)
    return rotations[-1]


def skin_points(skin):
    """(bone id, position) of every vertex of a skin description, boxes expanded."""
    points = []
    for sub_mesh in skin.get("sub_meshes", []):
        expanded = expand_boxes(sub_mesh)
        palette = expanded.get("palette", [])
        for vertex in expanded.get("vertices", []):
            slot = vertex.get("blend_indices", [0])[0]
            bone = palette[slot] if slot < len(palette) else slot
            points.append((bone, vertex.get("position", [0, 0, 0])))
    return points


def animation_bytes(description, directory):
    version = int(description.get("version", 1))
    if version not in (1, 2):
        raise MeshError("animation version %d: this writer writes versions 1 and 2" % version)
    fps = int(description.get("fps", 0))
    if fps <= 0:
        raise MeshError("fps %d: an animation needs at least one frame a second" % fps)
    length = float(description.get("length", 0))
    _, bones = checked_bones(read_description(os.path.join(directory, description["skeleton"])))
    names = [bone.get("name", "") for bone in bones]
    tracks = description.get("tracks", {})
    for name in tracks:
        if name not in names:
            raise MeshError("a track for %s, which the skeleton does not hold" % name)
    if "skin" in description:
        points = skin_points(read_description(os.path.join(directory, description["skin"])))
    else:
        points = [(index, bone.get("position", [0, 0, 0])) for index, bone in enumerate(bones)]

    frame_count = int(round(length * fps / 1000.0))
    out = Out()
    out.u32(version)
    out.u32(fps)
    out.u32(frame_count)
    out.u32(len(bones))
    for frame in range(frame_count):
        time = frame * 1000.0 / fps
        transforms = []
        for bone in bones:
            keys = tracks.get(bone.get("name", ""))
            if not keys:
                transforms.append(((1.0, 0.0, 0.0, 0.0), (0.0, 0.0, 0.0)))
                continue
            q = track_rotation(keys, time)
            pivot = bone.get("position", [0, 0, 0])
            turned = quat_rotate(q, pivot)
            transforms.append((q, tuple(pivot[axis] - turned[axis] for axis in range(3))))
        for q, p in transforms:
            out.f32(*p)
            out.f32(*q)
            if version == 2:
                out.f32(1, 1, 1)
        moved = []
        for bone, position in points:
            q, p = transforms[bone] if 0 <= bone < len(transforms) else transforms[0]
            turned = quat_rotate(q, position)
            moved.append([turned[axis] + p[axis] for axis in range(3)])
        if not moved:
            moved = [[0.0, 0.0, 0.0]]
        out.f32(*[min(point[axis] for point in moved) for axis in range(3)])
        out.f32(*[max(point[axis] for point in moved) for axis in range(3)])
    return bytes(out.data)
