#!/usr/bin/env python3
"""Writes ".effect" files from a JSON description, at any version from 0x10000 to 0x1000A, and
skill attack files from a description holding "skill_attack" (SKILL_ATTACK_FORMAT below).

Usage: effect_writer.py DESCRIPTION.json OUTPUT

The layout is the engine's (engine/effect/EffectSystemFile.cpp, EffectLayer.cpp,
EffectMaterial.cpp, EffectKeyFrame.cpp), little-endian, with the same version gates as the
readers. A description:

  {"version": 65546, "name": "fire", "box": [[-1, 0, -1], [1, 2, 1]] or null,
   "sort_in_effect": true, "links": [child, parent, ...],
   "layers": [{"type": 2, "render_group": 0, "repeat_count": 1, "repeat_interval": 0,
               "restate": false, "name": "glow",
               "material": {"blend": 0, "texture": "shadow.png", "rect": [0, 0, 1, 1],
                            "flip_u": false, "flip_v": false, "swap_uv": false,
                            "u_speed": 0, "v_speed": 0, "use_bloom": false, "sky": false,
                            "distortion": null or {"texture": "", "rect": [0, 0, 1, 1],
                                                   "alpha_threshold": 0, "offset": [0, 0],
                                                   "scale": [1, 1], "time_factor": 0,
                                                   "only": false}},
               "key_frames": [{"position": [0, 0, 0], "self_rotation": 0, "scale": 1,
                               "orientation": [1, 0, 0, 0], "colour": [1, 1, 1, 1],
                               "begin": 0, "duration": 1000, "mode": 0, "turn": false,
                               "spline": [[x, y, z], ...], "controllers": []}],
               "kind": {...}}]}

Kinds and their fields (defaults shown):
  1  2D billboard:     {"width": 1, "height": 1, "centre_width": 0.5, "centre_height": 0.5,
                        "offset_viewport": 0, "perpendicular": false}
  2  3D billboard:     {"width": 1, "height": 1, "centre_width": 0.5, "centre_height": 0.5}
  4  column:          {"segment": 12, "radius_bottom": 1, "radius_top": 1, "height": 1,
                        "no_scale_width": false, "no_scale_height": false, "keep_center": false,
                        "tex_clamp": false}
  5  paraboloid:      {"param": 1, "height": 1, "uv_mode": 0 (from 0x10007 on)}
  14, 15 2D and 3D grid: {"rows": 4, "columns": 4, "interval": 0.3, "off_viewport": 0,
                        "points": rows x columns [x, y, z] row-major (the regular grid of the
                        interval when missing), "colours": as many [r, g, b, a] (white when
                        missing)}
  17 sprite animation: {"useg": 4, "vseg": 4, "width": 1, "height": 1, "speed": 50,
                        "toward_camera": false (from 0x10001 on)}
  3  trail:           {"position1": [0, 0.2, 0], "position2": [0, -0.2, 0], "durationtime": 500,
                        "fallowparent": false, "usebezier": false, "bezierstep": 2 (these two from
                        0x10003 on)}
  12 lightning:       {"beginpos": [0, 2, 0], "endpos": [0, 0, 0], "segment": 10, "num": 1,
                        "wavelen": 1, "timespin": 100, "startwidth": 0.1, "endwidth": 0.1,
                        "midderwidth": 0.8, "startalpha": 0.1, "endalpha": 0.1, "midderalpha": 1,
                        "usenormal": false, "normal": [0, 1, 0], "curvedlen": 0.2, "deviation": 0.25,
                        "filter": 1, "extenal": false, "flytime": 0}
  13 rope:            {"beginpos": [0, 2, 0], "endpos": [0, 0, 0], "segment": 10, "startwidth": 0.1,
                        "endwidth": 0.1, "startalpha": 0.1, "endalpha": 0.1, "midderalpha": 1,
                        "uvscale": 0, "curvedlen": 0.2, "usenormal": false, "normal": [0, 1, 0],
                        "extenal": false, "flytime": 0}
  11 model:           {"transparent": false, "name": "" (the mesh file),
                        "follow_quality": false (from 0x10004 on), "brightness_enhance": 0 (from 0x10008 on)}
  16 skin:            {"transparent": false, "skin": "", "skeleton": "", "animation": "",
                        "attach_model": "", "attach_bone": "", "follow_quality": false (from 0x10004 on),
                        "brightness_enhance": 0 (from 0x10008 on)}
  18 child:           {"name": "" (the nested effect's file), "loop": true, "speed": 1}
  6 to 10 particles (point, cube, sphere, cylinder, curve):
                       {"controller_set": a key frame (its controllers and spline), "quota": -1,
                        "3dbillboard": false, "prependicular": false, "3dtrans": false,
                        "notransscale": false, "emitterrate": 10, "emitterangle": 0, "speed": 0,
                        "maxspeed": 0, "addspeed": 0, "leavetime": 1000, "maxleavetime": 1000,
                        "mincolor": [1, 1, 1, 1], "maxcolor": [1, 1, 1, 1], "minscale": 1,
                        "maxscale": 1, "min2dangle": 0, "max2dangle": 0, "fallowparent": true,
                        "emitterinsurface": false, "width": 1, "height": 1,
                        "noscalewidth": false, "noscaleweight": false, "centerwidth": 0.5,
                        "centerheight": 0.5, "area": [1, 1, 1] (cube, sphere, cylinder only)}

Controllers (in "controllers" of a key frame): {"type": code, "begin": 0, "end": -1, fields},
each field under the name of its property without the "controller_" and kind prefix, e.g.
  1  translation: {"direction": [0, 0, 0], "speed": 0, "addspeed": 0, "addspeedsquare": 0,
                   "addspeedcube": 0 (these two from 0x10009 on)}
  13 UV animation: {"tilesX": 1, "tilesY": 1, "fps": 24, "startFrame": 0}
  14 column:       {"Segment": 12, "RadiusBottom": 2, "RadiusTop": 2, "Height": 2}
(CONTROLLER_FIELDS and CONTROLLER_ATTRIBUTES list them all). From 0x1000A on every record has
its attribute list, in byte-wise name order; "extra_attributes": [[name, type code, value]]
adds attributes the engine does not know, for readers that must skip them.

Missing fields take the defaults shown. Each layer kind writes its own block after the common
ones through KIND_WRITERS, and each controller kind its fields through CONTROLLER_WRITERS; a
kind without a writer is refused, as the file has no block lengths to skip it by.
"""

import json
import struct
import sys

FIRST_VERSION = 0x10000
LAST_VERSION = 0x1000A
VERSION_WITH_BLOOM = 0x10002
VERSION_WITH_SKY = 0x10005
VERSION_WITH_SORT_FLAG = 0x10006
EMPTY_MIN = 3.402823e38
EMPTY_MAX = 1.175494e-38

VERSION_WITH_TOWARD_CAMERA = 0x10001


def write_3d_billboard(out, kind, version):
    out.f32(kind.get("width", 1))
    out.f32(kind.get("height", 1))
    out.f32(kind.get("centre_width", 0.5))
    out.f32(kind.get("centre_height", 0.5))


def write_2d_billboard(out, kind, version):
    write_3d_billboard(out, kind, version)
    out.f32(kind.get("offset_viewport", 0))
    out.u8(kind.get("perpendicular", False))


def write_sprite_animation(out, kind, version):
    out.i32(kind.get("useg", 4))
    out.i32(kind.get("vseg", 4))
    out.f32(kind.get("width", 1))
    out.f32(kind.get("height", 1))
    out.i32(kind.get("speed", 50))
    if version >= VERSION_WITH_TOWARD_CAMERA:
        out.u8(kind.get("toward_camera", False))


def write_column(out, kind, version):
    out.i32(kind.get("segment", 12))
    out.f32(kind.get("radius_bottom", 1))
    out.f32(kind.get("radius_top", 1))
    out.f32(kind.get("height", 1))
    for key in ("no_scale_width", "no_scale_height", "keep_center", "tex_clamp"):
        out.u8(kind.get(key, False))


VERSION_WITH_UV_MODE = 0x10007


def write_paraboloid(out, kind, version):
    out.f32(kind.get("param", 1))
    out.f32(kind.get("height", 1))
    if version >= VERSION_WITH_UV_MODE:
        out.i32(kind.get("uv_mode", 0))


def write_grid(out, kind, version):
    rows, columns, d = kind.get("rows", 4), kind.get("columns", 4), kind.get("interval", 0.3)
    out.u32(rows)
    out.u32(columns)
    out.f32(d)
    out.f32(kind.get("off_viewport", 0))
    regular = [[j * d - (columns - 1) * d / 2, (rows - 1) * d / 2 - i * d, 0]
               for i in range(rows) for j in range(columns)]
    for point in kind.get("points", regular):
        out.floats(point, 3)
    for colour in kind.get("colours", [[1, 1, 1, 1]] * (rows * columns)):
        out.floats(colour, 4)


# The particle block after the controller set, in file order: (key, format, default).
PARTICLE_FIELDS = [
    ("quota", "i", -1), ("3dbillboard", "b", False), ("prependicular", "b", False), ("3dtrans", "b", False),
    ("notransscale", "b", False), ("emitterrate", "i", 10), ("emitterangle", "f", 0), ("speed", "f", 0),
    ("maxspeed", "f", 0), ("addspeed", "f", 0), ("leavetime", "i", 1000), ("maxleavetime", "i", 1000),
    ("mincolor", "c", [1, 1, 1, 1]), ("maxcolor", "c", [1, 1, 1, 1]), ("minscale", "f", 1), ("maxscale", "f", 1),
    ("min2dangle", "f", 0), ("max2dangle", "f", 0), ("fallowparent", "b", True), ("emitterinsurface", "b", False),
    ("width", "f", 1), ("height", "f", 1), ("noscalewidth", "b", False), ("noscaleweight", "b", False),
    ("centerwidth", "f", 0.5), ("centerheight", "f", 0.5),
]


def write_particles(out, kind, version):
    write_key_frame(out, kind.get("controller_set", {}), version)
    for key, fmt, default in PARTICLE_FIELDS:
        value = kind.get(key, default)
        if fmt == "i":
            out.i32(value)
        elif fmt == "b":
            out.u8(value)
        elif fmt == "f":
            out.f32(value)
        else:
            out.floats(value, 4)


def write_area_particles(out, kind, version):
    write_particles(out, kind, version)
    out.floats(kind.get("area", [1, 1, 1]), 3)


# type code -> function(out, kind description, version) appending the kind's block.
KIND_WRITERS = {
    1: write_2d_billboard,
    2: write_3d_billboard,
    4: write_column,
    5: write_paraboloid,
    6: write_particles,
    7: write_area_particles,
    8: write_area_particles,
    9: write_area_particles,
    10: write_particles,
    14: write_grid,
    15: write_grid,
    17: write_sprite_animation,
}

# Strip kinds: fields of each block in file order as (key, format, default), formats as in
# CONTROLLER_FIELDS plus "u" uint32 and "b" one byte; the trail's last two only from 0x10003 on.
VERSION_WITH_TRAIL_SMOOTHING = 0x10003
TRAIL_FIELDS = [("position1", "v", [0, 0.2, 0]), ("position2", "v", [0, -0.2, 0]), ("durationtime", "i", 500),
                ("fallowparent", "b", False)]
TRAIL_SMOOTHING_FIELDS = [("usebezier", "b", False), ("bezierstep", "f", 2.0)]
LIGHTNING_FIELDS = [
    ("beginpos", "v", [0, 2, 0]), ("endpos", "v", [0, 0, 0]), ("segment", "u", 10), ("num", "u", 1),
    ("wavelen", "f", 1.0), ("timespin", "i", 100), ("startwidth", "f", 0.1), ("endwidth", "f", 0.1),
    ("midderwidth", "f", 0.8), ("startalpha", "f", 0.1), ("endalpha", "f", 0.1), ("midderalpha", "f", 1.0),
    ("usenormal", "b", False), ("normal", "v", [0, 1, 0]), ("curvedlen", "f", 0.2), ("deviation", "f", 0.25),
    ("filter", "i", 1), ("extenal", "b", False), ("flytime", "i", 0)]
ROPE_FIELDS = [
    ("beginpos", "v", [0, 2, 0]), ("endpos", "v", [0, 0, 0]), ("segment", "u", 10), ("startwidth", "f", 0.1),
    ("endwidth", "f", 0.1), ("startalpha", "f", 0.1), ("endalpha", "f", 0.1), ("midderalpha", "f", 1.0),
    ("uvscale", "f", 0.0), ("curvedlen", "f", 0.2), ("usenormal", "b", False), ("normal", "v", [0, 1, 0]),
    ("extenal", "b", False), ("flytime", "i", 0)]


def write_strip_fields(out, kind, fields):
    for key, fmt, default in fields:
        value = kind.get(key, default)
        {"i": out.i32, "u": out.u32, "f": out.f32, "b": out.u8, "v": lambda v: out.floats(v, 3)}[fmt](value)


def write_trail(out, kind, version):
    write_strip_fields(out, kind, TRAIL_FIELDS)
    if version >= VERSION_WITH_TRAIL_SMOOTHING:
        write_strip_fields(out, kind, TRAIL_SMOOTHING_FIELDS)


KIND_WRITERS.update({
    3: write_trail,
    12: lambda out, kind, version: write_strip_fields(out, kind, LIGHTNING_FIELDS),
    13: lambda out, kind, version: write_strip_fields(out, kind, ROPE_FIELDS),
})


def write_model(out, kind, version):
    out.u8(kind.get("transparent", False))
    out.text(kind.get("name", ""))
    if version >= VERSION_WITH_FOLLOW_QUALITY:
        out.u8(kind.get("follow_quality", False))
    if version >= VERSION_WITH_BRIGHTNESS_ENHANCE:
        out.f32(kind.get("brightness_enhance", 0))


def write_skin(out, kind, version):
    out.u8(kind.get("transparent", False))
    for key in ("skin", "skeleton", "animation", "attach_model", "attach_bone"):
        out.text(kind.get(key, ""))
    if version >= VERSION_WITH_FOLLOW_QUALITY:
        out.u8(kind.get("follow_quality", False))
    if version >= VERSION_WITH_BRIGHTNESS_ENHANCE:
        out.f32(kind.get("brightness_enhance", 0))


def write_child(out, kind, version):
    out.text(kind.get("name", ""))
    out.u8(kind.get("loop", True))
    out.f32(kind.get("speed", 1))


# The kinds that hold other things: a mesh, an animated skinned mesh, a nested effect.
VERSION_WITH_FOLLOW_QUALITY = 0x10004
VERSION_WITH_BRIGHTNESS_ENHANCE = 0x10008
KIND_WRITERS.update({
    11: write_model,
    16: write_skin,
    18: write_child,
})

VERSION_WITH_HIGHER_TERMS = 0x10009
VERSION_WITH_ATTRIBUTES = 0x1000A

# type code -> the kind's own fields in file order: (key, format, default, first version).
# Formats: "i" int32, "f" float32, "v" three float32, "c" four float32.
_SET_PAIRS = lambda target, fmt, default: [
    pair for n in range(1, 5) for pair in ((target + str(n), fmt, default, 0), ("time" + str(n), "i", 100, 0))]
CONTROLLER_FIELDS = {
    1: [("direction", "v", [0, 0, 0], 0), ("speed", "f", 0, 0), ("addspeed", "f", 0, 0),
        ("addspeedsquare", "f", 0, VERSION_WITH_HIGHER_TERMS), ("addspeedcube", "f", 0, VERSION_WITH_HIGHER_TERMS)],
    2: [("speed", "i", 0, 0), ("addspeed", "i", 0, 0)],
    3: [("axispos", "v", [0, 0, 0], 0), ("axisdir", "v", [0, 1, 0], 0), ("speed", "i", 0, 0), ("addspeed", "i", 0, 0)],
    4: [("axispos", "v", [0, 0, 0], 0), ("axisdir", "v", [0, 1, 0], 0), ("speed", "i", 0, 0), ("addspeed", "i", 0, 0)],
    5: [("center", "v", [0, 0, 0], 0), ("speed", "f", 0, 0), ("addspeed", "f", 0, 0)],
    6: [("r", "i", 0, 0), ("g", "i", 0, 0), ("b", "i", 0, 0), ("a", "i", 0, 0)],
    7: [("scale", "f", 0, 0), ("minscale", "f", 0.01, 0), ("maxscale", "f", 9999, 0)],
    8: [("swing", "f", 1, 0), ("wavelen", "f", 1, 0)],
    9: [("swing", "f", 2, 0), ("wavelen", "f", 0.1, 0), ("basecolor", "c", [1, 1, 1, 1], 0)],
    10: [("begincolor", "c", [1, 1, 1, 1], 0), ("setNum", "i", 1, 0)] + _SET_PAIRS("targetcolor", "c", [1, 1, 1, 1]),
    11: [("beginscale", "f", 1, 0), ("setNum", "i", 1, 0)] + _SET_PAIRS("targetscale", "f", 1),
    12: [("forcespace", "i", 0, 0), ("force", "v", [0, 0, 0], 0)],
    13: [],
    14: [],
}
# type code -> the kind's named attributes: (name, attribute type code, default).
CONTROLLER_ATTRIBUTES = {
    13: [("tilesX", 3, 1), ("tilesY", 3, 1), ("fps", 3, 24), ("startFrame", 3, 0)],
    14: [("Segment", 3, 12), ("RadiusBottom", 4, 2), ("RadiusTop", 4, 2), ("Height", 4, 2)],
}


def write_attribute(out, name, type_code, value):
    raw = name.encode("utf-8")
    out.u32(len(raw))
    out.data += raw
    out.u32(type_code)
    if type_code == 1:
        out.u8(value)
    elif type_code == 4:
        out.f32(value)
    elif type_code in (2, 3):
        out.u32(value)
    elif type_code == 5:
        out.data += struct.pack("<Q", value & 0xFFFFFFFFFFFFFFFF)
    else:
        raise ValueError("attribute type code %d outside 1..5" % type_code)


def write_controller(out, controller, version):
    code = controller["type"]
    out.i32(controller.get("begin", 0))
    out.i32(controller.get("end", -1))
    if version >= VERSION_WITH_ATTRIBUTES:
        attributes = [(name, type_code, controller.get(name, default))
                      for name, type_code, default in CONTROLLER_ATTRIBUTES.get(code, [])]
        attributes += [tuple(extra) for extra in controller.get("extra_attributes", [])]
        out.u32(len(attributes))
        for name, type_code, value in sorted(attributes, key=lambda a: a[0].encode("utf-8")):
            write_attribute(out, name, type_code, value)
    for key, fmt, default, since in CONTROLLER_FIELDS[code]:
        if version < since:
            continue
        value = controller.get(key, default)
        if fmt == "i":
            out.i32(value)
        elif fmt == "f":
            out.f32(value)
        else:
            out.floats(value, 3 if fmt == "v" else 4)


# type code -> function(out, controller description, version) appending the record's block.
CONTROLLER_WRITERS = {code: write_controller for code in CONTROLLER_FIELDS}


class Out:
    def __init__(self):
        self.data = bytearray()

    def u8(self, value):
        self.data += struct.pack("<B", 1 if value is True else 0 if value is False else value)

    def u32(self, value):
        self.data += struct.pack("<I", value & 0xFFFFFFFF)

    def i32(self, value):
        self.data += struct.pack("<i", value)

    def f32(self, value):
        self.data += struct.pack("<f", value)

    def floats(self, values, count):
        if len(values) != count:
            raise ValueError("expected %d numbers, got %r" % (count, values))
        for value in values:
            self.f32(value)

    def text(self, value):
        raw = value.encode("utf-8")
        self.u32(len(raw))
        self.data += raw


def write_material(out, material, version):
    out.u32(material.get("blend", 0))
    out.text(material.get("texture", ""))
    out.floats(material.get("rect", [0, 0, 1, 1]), 4)
    out.u8(material.get("flip_u", False))
    out.u8(material.get("flip_v", False))
    out.u8(material.get("swap_uv", False))
    out.f32(material.get("u_speed", 0))
    out.f32(material.get("v_speed", 0))
    distortion = material.get("distortion")
    out.u8(distortion is not None)
    if distortion is not None:
        out.text(distortion.get("texture", ""))
        out.floats(distortion.get("rect", [0, 0, 1, 1]), 4)
        out.f32(distortion.get("alpha_threshold", 0))
        out.floats(distortion.get("offset", [0, 0]), 2)
        out.floats(distortion.get("scale", [1, 1]), 2)
        out.f32(distortion.get("time_factor", 0))
        out.u8(distortion.get("only", False))
    if version >= VERSION_WITH_BLOOM:
        out.u8(material.get("use_bloom", False))
    if version >= VERSION_WITH_SKY:
        out.u8(material.get("sky", False))


def write_key_frame(out, key_frame, version):
    out.floats(key_frame.get("position", [0, 0, 0]), 3)
    out.f32(key_frame.get("self_rotation", 0))
    out.f32(key_frame.get("scale", 1))
    out.floats(key_frame.get("orientation", [1, 0, 0, 0]), 4)
    out.floats(key_frame.get("colour", [1, 1, 1, 1]), 4)
    out.i32(key_frame.get("begin", 0))
    out.i32(key_frame.get("duration", 1000))
    out.u32(key_frame.get("mode", 0))
    out.u8(key_frame.get("turn", False))
    points = key_frame.get("spline", [])
    # The engine's writers keep the low 16 bits of the point count.
    out.u32(len(points) & 0xFFFF)
    for point in points:
        out.floats(point, 3)
    controllers = key_frame.get("controllers", [])
    out.u32(len(controllers))
    for controller in controllers:
        code = controller["type"]
        if code not in CONTROLLER_WRITERS:
            raise ValueError("no writer for controller type %d" % code)
        out.u32(code)
        CONTROLLER_WRITERS[code](out, controller, version)


def write_layer(out, layer, version):
    code = layer["type"]
    if code not in KIND_WRITERS:
        raise ValueError("no writer for layer type %d" % code)
    out.u32(code)
    out.u32(layer.get("render_group", 0))
    out.i32(layer.get("repeat_count", 1))
    out.i32(layer.get("repeat_interval", 0))
    out.u8(layer.get("restate", False))
    out.text(layer.get("name", ""))
    write_material(out, layer.get("material", {}), version)
    key_frames = layer.get("key_frames", [])
    out.u32(len(key_frames))
    for key_frame in key_frames:
        write_key_frame(out, key_frame, version)
    KIND_WRITERS[code](out, layer.get("kind", {}), version)


def write_effect(description):
    version = description.get("version", LAST_VERSION)
    if not FIRST_VERSION <= version <= LAST_VERSION:
        raise ValueError("version %#x outside %#x..%#x" % (version, FIRST_VERSION, LAST_VERSION))
    out = Out()
    out.u32(version)
    out.text(description.get("name", ""))
    box = description.get("box")
    if box is None:
        out.u32(0)
        out.floats([EMPTY_MIN] * 3, 3)
        out.floats([EMPTY_MAX] * 3, 3)
    else:
        out.u32(1)
        out.floats(box[0], 3)
        out.floats(box[1], 3)
    if version >= VERSION_WITH_SORT_FLAG:
        out.u8(description.get("sort_in_effect", True))
    layers = description.get("layers", [])
    out.u32(len(layers))
    for layer in layers:
        write_layer(out, layer, version)
    links = description.get("links", [])
    out.u32(len(links))
    if links and len(links) % 2 == 0:
        for link in links:
            out.u32(link)
    return bytes(out.data)


SKILL_ATTACK_FORMAT = """
A skill attack (engine/actor/SkillAttackFile.cpp), every section optional, absent ones written
as not present, missing fields at the engine's defaults:

  {"skill_attack": {"version": 65538,
    "fly": {"effect": "", "start_socket": "", "start_offset": [0, 0, 0], "end_socket": "",
            "end_offset": [0, 0, 0], "scale": 1, "speed": 20, "motion_kind": 0, "path_mode": 0,
            "keep_time": 0 (from 0x10001 on), "rise_speed": 5 (from 0x10002 on)},
    "hit": {"effect": "", "reference_attack_scale": 1.6, "scale_with_target": false,
            "socket": "", "offset": [0, 0, 0], "scale": 1, "follow": false},
    "second": {"effect": "", "socket": "", "offset": [0, 0, 0], "scale": 1, "follow": false},
    "colour": {"base": [0, 0, 0, 1], "keys": [{"colour": [0, 0, 0, 1], "duration": 0,
               "factor": 1}, ... at most 4]},
    "hit_sound": {"type": 0, "play_always": false}, "fly_sound": the same,
    "shake": [first, second, third], "slow_down": [a, b, c, d], "variant": index}}
"""
SKILL_ATTACK_VERSION = 0x10002
SKILL_ATTACK_MAX_KEYS = 4


def write_skill_attack_sound(out, sound):
    out.text(str(sound.get("type", 0)))
    out.f32(0.6)
    out.u8(sound.get("play_always", False))
    out.floats([0.2, 2, 5], 3)


def write_skill_attack(description):
    version = description.get("version", SKILL_ATTACK_VERSION)
    out = Out()
    out.u32(version)
    fly = description.get("fly")
    out.u8(fly is not None)
    if fly is not None:
        out.text(fly.get("effect", ""))
        out.text(fly.get("start_socket", ""))
        out.floats(fly.get("start_offset", [0, 0, 0]), 3)
        out.text(fly.get("end_socket", ""))
        out.floats(fly.get("end_offset", [0, 0, 0]), 3)
        out.floats([fly.get("scale", 1), fly.get("speed", 20), 2], 3)
        out.i32(fly.get("motion_kind", 0))
        out.i32(fly.get("path_mode", 0))
        out.u8(0)
        if version > 0x10000:
            out.f32(fly.get("keep_time", 0))
        if version >= 0x10002:
            out.f32(fly.get("rise_speed", 5))
    hit = description.get("hit")
    out.u8(hit is not None)
    if hit is not None:
        out.text(hit.get("effect", ""))
        out.f32(hit.get("reference_attack_scale", 1.6))
        out.u8(hit.get("scale_with_target", False))
        out.text(hit.get("socket", ""))
        out.floats(hit.get("offset", [0, 0, 0]), 3)
        out.f32(hit.get("scale", 1))
        out.u8(hit.get("follow", False))
    second = description.get("second")
    out.u8(second is not None)
    if second is not None:
        out.text(second.get("effect", ""))
        out.text(second.get("socket", ""))
        out.floats(second.get("offset", [0, 0, 0]), 3)
        out.f32(second.get("scale", 1))
        out.u8(second.get("follow", False))
    colour = description.get("colour")
    out.u8(colour is not None)
    if colour is not None:
        keys = colour.get("keys", [])
        if len(keys) > SKILL_ATTACK_MAX_KEYS:
            raise ValueError("%d colour keys, at most %d" % (len(keys), SKILL_ATTACK_MAX_KEYS))
        out.u32(len(keys))
        out.floats(colour.get("base", [0, 0, 0, 1]), 4)
        for key in keys:
            out.floats(key.get("colour", [0, 0, 0, 1]), 4)
        for key in keys:
            out.f32(key.get("duration", 0))
        for key in keys:
            out.f32(key.get("factor", 1))
    for name in ("hit_sound", "fly_sound"):
        sound = description.get(name)
        out.u8(sound is not None)
        if sound is not None:
            write_skill_attack_sound(out, sound)
    shake = description.get("shake")
    out.u8(shake is not None)
    if shake is not None:
        if len(shake) != 3:
            raise ValueError("expected 3 shake values, got %r" % (shake,))
        out.floats([shake[0], shake[2], shake[1]], 3)
    slow_down = description.get("slow_down")
    out.u8(slow_down is not None)
    if slow_down is not None:
        out.floats(slow_down, 4)
    variant = description.get("variant")
    out.u8(variant is not None)
    if variant is not None:
        out.i32(variant)
    return bytes(out.data)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__.split("\n\n")[1] + "\n")
        return 2
    with open(argv[1], encoding="utf-8") as source:
        description = json.load(source)
    try:
        if "skill_attack" in description:
            data = write_skill_attack(description["skill_attack"])
        else:
            data = write_effect(description)
    except (KeyError, ValueError, TypeError) as error:
        sys.stderr.write("%s: %s\n" % (argv[1], error))
        return 1
    with open(argv[2], "wb") as target:
        target.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
