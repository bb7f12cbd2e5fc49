#!/usr/bin/env python3
"""Model of the engine's lit programs (blocks, parts, meshes): what each computes, as their
headers say, over small inputs written byte by byte. Writes the cases the lit golden test draws
and the pixels it must read back from a 4 x 4 RGBA8 frame buffer.

Case file, one record a line, hex bytes without separators, matrices column by column:
  case <label> <program> <gles version> <tolerance> <none|back cull> <none|alpha blend> <attachments>
  macro <name>                                  a macro set on the program for this case
  element <semantic> <format>                   the vertex layout, in order
  vertices <stride> <bytes>                     triangles, three vertices each
  instance <name> <location> <format>           per-instance elements, in order
  instances <count> <bytes>
  texture <unit> <w> <h> <layers, 0 for 2-D, -1 for a cube map> <RGBA bytes, bottom row first, layer after
                                                layer; a cube map's faces +X, -X, +Y, -Y, +Z, -Z>
  floats <unit> <w> <h> <little-endian floats>  a 2-D R32F texture, bottom row first
  param <name> <int|float|vec2|vec3|vec4|mat4> <values>
  clear <rgba>
  expect <bytes of attachment i, bottom row first>   once per attachment
  depth <bytes of the depth read back into red>      (turns the depth test on)
  end
"""
import math
import struct
import sys

SIZE = 4
POSITION, NORMAL, COLOR, COLOR1, TEXCOORD, TEXCOORD1, BLENDINDICES, BLENDWEIGHTS, TEXINDEX = 0, 1, 2, 3, 4, 5, 9, 10, 14


def to_byte(c):
    return int(math.floor(min(max(c, 0.0), 1.0) * 255.0 + 0.5))


def clamp(x, lo, hi):
    return min(max(x, lo), hi)


def dot(a, b):
    return sum(p * q for p, q in zip(a, b))


def normalize(v):
    n = math.sqrt(dot(v, v))
    return tuple(c / n for c in v) if n > 0 else tuple(v)


def mix(a, b, t):
    if isinstance(a, (int, float)):
        return a + (b - a) * t
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def smul(v, s):
    return tuple(c * s for c in v)


def vmul(a, b):
    return tuple(p * q for p, q in zip(a, b))


def vadd(a, b):
    return tuple(p + q for p, q in zip(a, b))


def vsub(a, b):
    return tuple(p - q for p, q in zip(a, b))


class Texture:
    """RGBA8, point sampled and repeating, like the test's textures."""

    def __init__(self, unit, w, h, layers, data):
        self.unit, self.w, self.h, self.layers, self.data = unit, w, h, layers, data

    def sample(self, u, v, layer=0):
        x = math.floor(u * self.w) % self.w
        y = math.floor(v * self.h) % self.h
        layer = clamp(int(math.floor(layer + 0.5)), 0, max(self.layers - 1, 0))
        at = ((layer * self.h + y) * self.w + x) * 4
        return tuple(c / 255.0 for c in self.data[at:at + 4])

    def line(self):
        return f"texture {self.unit} {self.w} {self.h} {self.layers} {self.data.hex()}"


def pixel_centres():
    for y in range(SIZE):
        for x in range(SIZE):
            yield x, y, (x + 0.5) / SIZE, (y + 0.5) / SIZE


def image(shade, clear):
    """shade(s, t) of each pixel centre (s, t in 0..1 over the target): a colour or None (kept clear)."""
    out = bytearray()
    for _, _, s, t in pixel_centres():
        colour = shade(s, t)
        out += clear if colour is None else bytes(to_byte(c) for c in colour)
    return bytes(out)


def matrix_line(name, columns):
    return f"param {name} mat4 " + " ".join(f"{v:g}" for column in columns for v in column)


def param(name, kind, *values):
    return f"param {name} {kind} " + " ".join(f"{v:g}" for v in values)


def emit(lines, header, body, expects, depth=None):
    lines.append("case " + header)
    lines.extend(body)
    for e in expects:
        lines.append(f"expect {e.hex()}")
    if depth is not None:
        lines.append(f"depth {depth.hex()}")
    lines.append("end")


# ---------------------------------------------------------------------------------------------
# Block faces. A +Y face of the block at section-local (0, 0, 0) of the section at (16, 0, 32):
# world x 16..17 runs over the target's width, world z 32..33 over its height.
SECTION = (16.0, 0.0, 32.0)
BLOCK_WVP = [(2, 0, 0, 0), (0, 0, 0, 0), (0, 2, 0, 0), (-33, -65, 0, 1)]
BLOCK_CORNERS = [(0, 1, 0), (1, 1, 0), (1, 1, 1), (0, 1, 1)]
SKY_WORDS = (200, 180, 160)
ALPHA_WORD = 230
BLOCK_LIGHT = (30, 20, 10)
SCALE_CODE = 20        # colour scale 1
EMISSION_CODE = 6      # emission 0.3
BRIGHTNESS = (0.6, 0.7, 0.8, 1.0)
# Full sky light in the default scales: a colour scale of 1 and emission 1 raised by the lighting
# pass of a map with light data, drawn unfogged in a neutral brightness.
FULL_LIGHT = {"sky": (255, 255, 255), "block": (0, 0, 0), "emission": 25, "brightness": (1.0, 1.0, 1.0, 1.0)}
DIM_LIGHT = {"sky": SKY_WORDS, "block": BLOCK_LIGHT, "emission": EMISSION_CODE, "brightness": BRIGHTNESS}
FOG = [(4.0, 6.0, 0.8, 0.6), (0.2, 0.4, 0.9, 1.0), (16.0, 1.0, 28.0, 0.0)]
LIGHT_DIR = normalize((0.3, -0.8, 0.52))
LIGHT_COLOUR = (1.0, 0.9, 0.8, 1.0)
VIEW_POS = (16.5, 3.0, 32.5)
SPECULAR = 0.5
# 8 x 4 atlas: the face's sprite is its right half.
ATLAS = bytes(b for y in range(4) for x in range(8) for b in ((x * 31 + y * 7) % 256, (y * 60 + 30) % 256,
                                                                (x * 20 + 100) % 256, 255 - x * 9))
# Two 4 x 4 layers; the face reads layer 1.
LAYERS = bytes(b for layer in range(2) for y in range(4) for x in range(4)
               for b in ((x * 60 + layer * 10) % 256, (y * 70) % 256, (layer * 200 + 20) % 256, 200 + x * 10))
# A 4 x 16 strip of four frames.
STRIP = bytes(b for y in range(16) for x in range(4) for b in ((y // 4) * 80, x * 60, (y % 4) * 60, 255))
# The shadow map: depth in red, 0 (a caster in front) in a checker, else the far plane.
SHADOW_MAP = bytes(b for y in range(4) for x in range(4) for b in ((0 if (x + y) % 2 == 0 else 255), 0, 0, 255))
SHADOW_DEPTHS = [SHADOW_MAP[i * 4] / 255.0 for i in range(SIZE * SIZE)]
# A far shadow map in R32F, where a 16-bit read holds steps of 2^-11: the face lies 0.3 of a step
# past a step (less the one-texel bias), and the map's texels off the checker's casters lie 0.1
# of a step beyond the face. Read in full they leave the face lit; read at 16 bits they fall onto
# the step, in front of it.
FAR_STEP = 2.0 ** -11
FAR_LIGHT_DEPTH = 0.5 + 0.3 * FAR_STEP + 1.0 / SIZE
FAR_SHADOW_DEPTHS = [struct.unpack("<f", struct.pack("<f", 0.0 if (x + y) % 2 == 0 else 0.5 + 0.4 * FAR_STEP))[0]
                     for y in range(SIZE) for x in range(SIZE)]
FAR_LIGHT_WVP = BLOCK_WVP[:3] + [(-33, -65, FAR_LIGHT_DEPTH * 2.0 - 1.0, 1)]
FRAME_COLOUR = (0.5, 1.0, 0.25, 0.75)


def block_vertex(corner, uv, layer, gles, light):
    position = [int(c * 2048 + 0.5) for c in corner]
    data = struct.pack("<HHHBB", *position, SCALE_CODE, light["emission"])
    data += struct.pack("<HH", *(int(c * 2048 + 0.5) for c in uv))
    data += struct.pack("<HHHH", *light["sky"], ALPHA_WORD)
    data += struct.pack("<BBBB", *light["block"], 0)
    normal = (127, 254, 127)
    if gles == 3:
        data += struct.pack("<HH", layer, 0) + struct.pack("<BBBB", *normal, 0)
    else:
        data += struct.pack("<BBBB", *normal, 0) + bytes(4)
    return data


def block_elements(gles):
    elements = [(POSITION, "RGBA16_UINT"), (TEXCOORD, "RG16_UINT"), (COLOR1, "RGBA16_UINT"), (COLOR, "RGBA8_UINT")]
    if gles == 3:
        elements.append((TEXINDEX, "RG16_UINT"))
    elements.append((NORMAL, "RGBA8_UINT"))
    return [f"element {s} {f}" for s, f in elements]


def fog_amount(distance, new_fog):
    start, end, density, visibility = FOG[0]
    beyond = max(distance - start, 0.0)
    amount = 1.0 - math.exp(-density * beyond) if new_fog else clamp(beyond / max(end - start, 1e-4), 0, 1) * density
    return clamp(min(amount, 1.0 - visibility), 0.0, 1.0)


def shadow_tap(u, v, depth, depths):
    x, y = math.floor(u * SIZE) % SIZE, math.floor(v * SIZE) % SIZE
    return 1.0 if depths[y * SIZE + x] < depth else 0.0


def shadow_of(world, shadow):
    # The light sees the face as the camera does, at depth 0.5 (the far map's: FAR_LIGHT_DEPTH).
    far = shadow == "far"
    depths = FAR_SHADOW_DEPTHS if far else SHADOW_DEPTHS
    u, v = 2 * (world[0] - 16) - 1, 2 * (world[2] - 32) - 1
    u, v, depth = u * 0.5 + 0.5, v * 0.5 + 0.5, (FAR_LIGHT_DEPTH if far else 0.5) - 1.0 / SIZE
    if shadow != "pcf":
        return shadow_tap(u, v, depth, depths)
    return sum(shadow_tap(u + dx / SIZE, v + dy / SIZE, depth, depths)
               for dy in (-1, 0, 1) for dx in (-1, 0, 1)) / 9.0


def block_shade(kind, level, gles, texture, uv_rect, new_fog, shadow, uv_time, vertex_light, fog_scale):
    rgb = tuple(max((s + b) / 255.0, vertex_light["emission"] / 255.0)
                for s, b in zip(vertex_light["sky"], vertex_light["block"]))
    vertex = vmul(rgb + (ALPHA_WORD / 255.0,), vertex_light["brightness"])

    def shade(s, t):
        world = (SECTION[0] + s, SECTION[1] + 1.0, SECTION[2] + t)
        u = mix(uv_rect[0], uv_rect[2], s)
        v = mix(uv_rect[1], uv_rect[3], t)
        if uv_time is not None:
            u, v = u + uv_time[0], (v + uv_time[3]) * uv_time[1] + uv_time[2]
        colour = vmul(texture.sample(u, v, 1 if gles == 3 else 0), vertex)
        if kind == "frame":
            colour = vmul(colour, FRAME_COLOUR)
        if level >= 1:
            facing = max(dot((0, 1, 0), smul(LIGHT_DIR, -1)), 0.0)
            lit = 1.0 - (shadow_of(world, shadow) if shadow else 0.0)
            darkening = 1.0 - 0.5 * (1.0 - lit)
            if level == 2:
                rgb = tuple(c * (0.75 + 0.25 * facing * lc) * darkening for c, lc in zip(colour[:3], LIGHT_COLOUR))
                to_eye = normalize(vsub(VIEW_POS, world))
                half = normalize(vsub(to_eye, LIGHT_DIR))
                highlight = max(dot((0, 1, 0), half), 0.0) ** 32 if facing > 0 else 0.0
                rgb = tuple(c + lc * highlight * SPECULAR * lit for c, lc in zip(rgb, LIGHT_COLOUR))
            else:
                rgb = tuple(c * (0.75 + 0.25 * facing) * darkening for c in colour[:3])
            colour = rgb + (colour[3],)
        if colour[3] < 0.1 and kind in ("solid", "uv"):
            return None
        distance = math.sqrt(dot(vsub(world, FOG[2][:3]), vsub(world, FOG[2][:3])))
        fog = fog_amount(distance, new_fog) * fog_scale
        return mix(colour[:3], FOG[1][:3], fog) + (colour[3],)
    return shade


def block_case(lines, label, program, level, gles, kind="solid", new_fog=False, shadow=None, uv_time=None,
               light=DIM_LIGHT, fogged=True):
    if uv_time is not None:
        texture = Texture(0, 4, 16, 2 if gles == 3 else 0, STRIP * (2 if gles == 3 else 1))
        uv_rect = (0.0, 0.0, 1.0, 1.0)
    elif gles == 3:
        texture, uv_rect = Texture(0, 4, 4, 2, LAYERS), (0.0, 0.0, 1.0, 1.0)
    else:
        texture, uv_rect = Texture(0, 8, 4, 0, ATLAS), (0.5, 0.0, 1.0, 1.0)
    uvs = [(mix(uv_rect[0], uv_rect[2], c[0]), mix(uv_rect[1], uv_rect[3], c[2])) for c in BLOCK_CORNERS]
    quad = [block_vertex(c, uv, 1, gles, light) for c, uv in zip(BLOCK_CORNERS, uvs)]
    triangles = b"".join(quad[i] for i in (0, 1, 2, 0, 2, 3))
    body = [f"macro {m}" for m in (["NEW_FOG"] if new_fog else []) + (["USE_SHADOW_PCF"] if shadow == "pcf" else [])]
    body += block_elements(gles)
    body.append(f"vertices 32 {triangles.hex()}")
    body.append(texture.line())
    body.append(matrix_line("matWVP", BLOCK_WVP))
    body.append(param("sectionPos", "vec4", *SECTION, 1.0))
    body.append(param("texSampler_texture", "int", 0))
    body.append(param("brightnessColor", "vec4", *light["brightness"]))
    fog = FOG if fogged else [FOG[0][:2] + (0.0, FOG[0][3])] + FOG[1:]  # density 0: no fog
    body.append(param("fogParam", "vec4", *[v for f in fog for v in f]))
    if uv_time is not None:
        body.append(param("uvTime", "vec4", *uv_time))
    if kind == "frame":
        body.append(param("frameColor", "vec4", *FRAME_COLOUR))
    if level >= 1:
        body.append(param("lightDir", "vec3", *LIGHT_DIR))
        body.append(param("useShadow", "float", 1.0 if shadow else 0.0))
        body.append(matrix_line("lightSpaceMatrix", FAR_LIGHT_WVP if shadow == "far" else BLOCK_WVP))
        if shadow == "far":
            depths = struct.pack("<%df" % len(FAR_SHADOW_DEPTHS), *FAR_SHADOW_DEPTHS)
            body.append(f"floats 1 {SIZE} {SIZE} {depths.hex()}")
        elif shadow:
            body.append(Texture(1, 4, 4, 0, SHADOW_MAP).line())
    if level == 2:
        body.append(param("lightColor", "vec4", *LIGHT_COLOUR))
        body.append(param("viewPos", "vec3", *VIEW_POS))
        body.append(param("useSpecularAndIntensity", "float", SPECULAR))
    clear = bytes([10, 20, 30, 40])
    body.append(f"clear {clear.hex()}")
    expect = image(block_shade(kind, level, gles, texture, uv_rect, new_fog, shadow, uv_time, light,
                               1.0 if fogged else 0.0), clear)
    emit(lines, f"{label} {program} {gles} 2 none none 1", body, [expect])


def block_cases(lines):
    for gles in (2, 3):
        for level, suffix in enumerate(("_low", "_middle", "_high")):
            block_case(lines, f"block-face-es{gles}{suffix}", "Tess_Solid" + suffix, level, gles)
    block_case(lines, "block-new-fog", "Tess_Solid_low", 0, 3, new_fog=True)
    block_case(lines, "block-shadow", "Tess_Solid_middle", 1, 3, shadow="one")
    block_case(lines, "block-shadow-pcf", "Tess_Solid_middle", 1, 3, shadow="pcf")
    block_case(lines, "block-shadow-far", "Tess_Solid_middle", 1, 3, shadow="far")
    # The strip's frame 5 wraps to frame 1.
    block_case(lines, "block-uv-anim", "Tess_UV_Anim_low", 0, 3, kind="uv", uv_time=(0.0, 0.25, 0.0, 5.0))
    block_case(lines, "block-uv-anim-atlas", "Tess_UV_Anim_high", 2, 2, kind="uv", uv_time=(0.0, 0.25, 0.0, 2.0))
    block_case(lines, "block-frame-colour", "Tess_Frame_Color_middle", 1, 3, kind="frame")
    # Fully lit, a block shows its texture's own colour in both layouts.
    for gles in (2, 3):
        block_case(lines, f"block-full-light-es{gles}", "Tess_Solid_low", 0, gles, light=FULL_LIGHT, fogged=False)


# ---------------------------------------------------------------------------------------------
# Water: the block face's quad as 6-byte vertices over the same section and matrix. The normal
# texture is sampled at two wave layers; the cube map has one colour a face.
WATER_NORMALS = bytes(b for y in range(4) for x in range(4)
                      for b in (100 + x * 20, 110 + y * 15, 230 - (x + y) * 5, 255))
SKY_FACES = [(250, 40, 40, 255), (40, 250, 40, 255), (200, 220, 250, 255), (30, 30, 30, 255), (40, 40, 250, 255),
             (250, 250, 40, 255)]
WATER_TINT = (0.0, 0.38, 0.456, 0.8)
WATER_COLOUR = (0.1, 0.45, 0.5, 0.7)
WATER_CAMERA = (16.3, 4.0, 31.0)


def cube_face(direction):
    axis = max(range(3), key=lambda i: abs(direction[i]))
    return 2 * axis + (0 if direction[axis] > 0 else 1)


def water_shade(surface, offsets):
    normals = Texture(0, 4, 4, 0, WATER_NORMALS)

    def texel_away_from_edges(u, v):
        for c in (u * 4, v * 4):
            assert abs(c - round(c)) > 0.01, "a wave sample lies on a texel edge"
        return normals.sample(u, v)

    def shade(s, t):
        world = (SECTION[0] + s, SECTION[1] + 1.0, SECTION[2] + t)
        if surface:
            first = texel_away_from_edges(world[0] * 0.05 + offsets[0], world[2] * 0.05 + offsets[1])
            second = texel_away_from_edges(world[0] * 0.2 - offsets[1], world[2] * 0.2 - offsets[0])
            bump = vadd(tuple(c * 2 - 1 for c in first[:3]), tuple(c * 2 - 1 for c in second[:3]))
            normal = normalize((bump[0], max(bump[2], 1e-3), bump[1]))
            to_eye = normalize(vsub(WATER_CAMERA, world))
            facing = clamp(dot(normal, to_eye), 0.0, 1.0)
            fresnel = 0.2 + 0.8 * (1.0 - facing) ** 5
            d = dot(normal, to_eye)
            reflected = vsub(smul(normal, 2 * d), to_eye)
            sky = tuple(c / 255.0 for c in SKY_FACES[cube_face(reflected)][:3])
            colour = mix(WATER_COLOUR[:3], sky, fresnel) + (WATER_COLOUR[3],)
        else:
            colour = WATER_TINT
        distance = math.sqrt(dot(vsub(world, FOG[2][:3]), vsub(world, FOG[2][:3])))
        return mix(colour[:3], FOG[1][:3], fog_amount(distance, False)) + (colour[3],)
    return shade


def water_case(lines, program, surface):
    offsets = (0.013, 0.031)
    quad = [struct.pack("<HHH", *(int(c * 2048 + 0.5) for c in corner)) for corner in BLOCK_CORNERS]
    body = [f"element {POSITION} RGB16_UINT", f"vertices 6 {b''.join(quad[i] for i in (0, 1, 2, 0, 2, 3)).hex()}"]
    body.append(matrix_line("matWVP", BLOCK_WVP))
    body.append(param("sectionPos", "vec4", *SECTION, 1.0))
    body.append(param("fogParam", "vec4", *[v for f in FOG for v in f]))
    if surface:
        body.append(Texture(0, 4, 4, 0, WATER_NORMALS).line())
        body.append(f"texture 1 1 1 -1 {bytes(b for face in SKY_FACES for b in face).hex()}")
        body.append(param("waterNormalTex", "int", 0))
        body.append(param("cubeMap", "int", 1))
        body.append(param("u_waveScale", "vec4", *offsets, 0.05, 0.2))
        body.append(param("u_waveMovement", "vec2", *offsets))
        body.append(param("waterColor", "vec4", *WATER_COLOUR))
        body.append(param("u_camPos", "vec3", *WATER_CAMERA))
    clear = bytes([10, 20, 30, 40])
    body.append(f"clear {clear.hex()}")
    emit(lines, f"{program} {program} 3 2 none none 1", body, [image(water_shade(surface, offsets), clear)])


def water_cases(lines):
    for suffix in ("_low", "_middle", "_high"):
        water_case(lines, "Tess_Water" + suffix, False)
        water_case(lines, "Tess_Water_Surface" + suffix, True)


# ---------------------------------------------------------------------------------------------
# Meshes. Static vertices: position, normal, uv, second uv (40 bytes); skinned vertices add the
# four bone bytes and three weights.
IDENTITY = [(1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0), (0, 0, 0, 1)]
STATIC_ELEMENTS = [f"element {POSITION} RGB32_FLOAT", f"element {NORMAL} RGB32_FLOAT",
                   f"element {TEXCOORD} RG32_FLOAT", f"element {TEXCOORD1} RG32_FLOAT"]
SKINNED_ELEMENTS = [f"element {POSITION} RGB32_FLOAT", f"element {NORMAL} RGB32_FLOAT",
                    f"element {TEXCOORD} RG32_FLOAT", f"element {BLENDINDICES} RGBA8_UINT",
                    f"element {BLENDWEIGHTS} RGB32_FLOAT"]
MESH_TEXTURE = bytes(b for y in range(4) for x in range(4)
                     for b in (40 + x * 50, 60 + y * 45, 200 - x * 30, 77 if (x + y) % 2 == 0 else 179))
CUSTOM = (0.9, 0.8, 0.7, 0.9)
MESH_FOG = [(1.0, 12.0, 0.5, 0.0), (0.3, 0.3, 0.5, 1.0), (0.0, 0.0, 5.0, 0.0)]
UI_LIGHTS = {"mainLightDir": normalize((-0.3, -0.5, -0.8)), "mainLightColor": (0.7, 0.6, 0.5, 1.0),
             "subLightDir": normalize((0.6, 0.2, -0.5)), "subLightColor": (0.2, 0.25, 0.3, 1.0),
             "ambient": (0.25, 0.2, 0.15, 1.0)}
SPECULAR_COLOUR, SPECULAR_COEF, SPECULAR_STRENGTH = (0.8, 0.8, 0.6, 1.0), 8.0, 0.5
MESH_VIEW = (0.0, 0.0, 10.0)


def floats(*values):
    return struct.pack(f"<{len(values)}f", *values)


def static_vertex(position, normal, uv, uv1=None):
    return floats(*position, *normal, *uv, *(uv1 if uv1 is not None else uv))


def quad_triangles(corners):
    """corners in order bottom-left, bottom-right, top-right, top-left (counter-clockwise)."""
    return b"".join(corners[i] for i in (0, 1, 2, 0, 2, 3))


def screen_quad(z_left=0.0, z_right=0.0):
    corners = [((-1, -1, z_left), (0, 0)), ((1, -1, z_right), (1, 0)), ((1, 1, z_right), (1, 1)),
               ((-1, 1, z_left), (0, 1))]
    return quad_triangles([static_vertex(p, (0, 0, 1), uv) for p, uv in corners])


def fog_at(world, fog=MESH_FOG):
    start, end, density, visibility = fog[0]
    distance = math.sqrt(dot(vsub(world, fog[2][:3]), vsub(world, fog[2][:3])))
    amount = clamp(max(distance - start, 0.0) / max(end - start, 1e-4), 0, 1) * density
    return clamp(min(amount, 1.0 - visibility), 0.0, 1.0)


def facing(normal, direction):
    return max(dot(normal, smul(direction, -1)), 0.0)


def ui_light(albedo, normal, world, quality):
    light = UI_LIGHTS
    if quality == "low":
        rgb = vadd(light["ambient"][:3], smul(light["mainLightColor"][:3], facing(normal, light["mainLightDir"])))
        return vmul(albedo, rgb)
    rgb = vadd(vadd(light["ambient"][:3], smul(light["mainLightColor"][:3], facing(normal, light["mainLightDir"]))),
               smul(light["subLightColor"][:3], facing(normal, light["subLightDir"])))
    to_eye = normalize(vsub(MESH_VIEW, world))
    highlight = max(dot(normal, normalize(vsub(to_eye, light["mainLightDir"]))), 0.0) ** SPECULAR_COEF
    return vadd(vmul(albedo, rgb), smul(SPECULAR_COLOUR[:3], highlight * SPECULAR_STRENGTH))


def mesh_params(textured=True, lights=True, quality="high"):
    body = []
    if textured:
        body += [Texture(0, 4, 4, 0, MESH_TEXTURE).line(), param("texSampler", "int", 0),
                 param("customColor", "vec4", *CUSTOM)]
    body.append(param("fogParam", "vec4", *[v for f in MESH_FOG for v in f]))
    if lights:
        for name, value in UI_LIGHTS.items():
            body.append(param(name, "vec3" if name.endswith("Dir") else "vec4", *value))
        if quality != "low":
            body += [param("viewPos", "vec3", *MESH_VIEW), param("specularColor", "vec4", *SPECULAR_COLOUR),
                     param("specularCoef", "float", SPECULAR_COEF), param("specularStrength", "float", SPECULAR_STRENGTH),
                     param("useShadow", "float", 0.0), param("shadowIntensity", "float", 1.0)]
    return body


# A static body part's voxel light: the scene light scaled by the sky part, plus the block light on
# the albedo alone.
STATIC_VOXEL_LIGHT = (0.8, 0.9, 0.6, 2.0)
STATIC_BLOCK_LIGHT = (0.2, 0.0, 0.1, 1.0)
STATIC_VOXEL_PARAMS = [param("voxelLightColor", "vec4", *STATIC_VOXEL_LIGHT),
                       param("blockLightColor", "vec4", *STATIC_BLOCK_LIGHT)]


def voxel_lit(colour, albedo):
    return tuple(c * max(v - b, 0.0) + a * b
                 for c, a, v, b in zip(colour, albedo, STATIC_VOXEL_LIGHT[:3], STATIC_BLOCK_LIGHT[:3]))


CLEAR = bytes([10, 20, 30, 40])


def mesh_case(lines, label, program, body, expects, blend="none", cull="none", attachments=1, depth=None):
    emit(lines, f"{label} {program} 3 2 {cull} {blend} {attachments}", body + [f"clear {CLEAR.hex()}"], expects,
         depth)


# A cube of half-size 1 turned 45 degrees about y, seen by an orthographic camera scaled by 0.6.
TURN = math.radians(45.0)
ROTATION = [(math.cos(TURN), 0, -math.sin(TURN), 0), (0, 1, 0, 0), (math.sin(TURN), 0, math.cos(TURN), 0), (0, 0, 0, 1)]
VIEW_SCALE = (0.6, 0.6, 0.1)


def apply(columns, v):
    return tuple(sum(columns[c][r] * v[c] for c in range(len(v))) for r in range(3))


def cube_faces():
    faces = []
    for axis in range(3):
        for sign in (1, -1):
            n = [0, 0, 0]
            n[axis] = sign
            u_axis, v_axis = [(1, 2), (2, 0), (0, 1)][axis]
            u = [0, 0, 0]
            v = [0, 0, 0]
            u[u_axis], v[v_axis] = sign, 1
            corners = []
            for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                corners.append(tuple(n[i] + a * u[i] + b * v[i] for i in range(3)))
            faces.append((tuple(n), corners))
    return faces


def cube_case(lines, label, program, quality):
    wvp = [tuple(VIEW_SCALE[r] * ROTATION[c][r] if r < 3 else ROTATION[c][r] for r in range(4)) for c in range(4)]
    data = b""
    uvs = [(0, 0), (1, 0), (1, 1), (0, 1)]
    for normal, corners in cube_faces():
        # Front faces wind clockwise, as the rasterizer's default state has it.
        vertices = [static_vertex(p, normal, uv) for p, uv in zip(corners, uvs)]
        data += quad_triangles([vertices[i] for i in (0, 3, 2, 1)])
    body = STATIC_ELEMENTS + [f"vertices 40 {data.hex()}", matrix_line("matWVP", wvp),
                              matrix_line("matWorld", ROTATION)]
    body += mesh_params(quality=quality) + STATIC_VOXEL_PARAMS
    texture = Texture(0, 4, 4, 0, MESH_TEXTURE)

    def shade(s, t):
        x, y = 2 * s - 1, 2 * t - 1
        for normal, corners in cube_faces():
            world_normal = apply(ROTATION, normal)
            if world_normal[2] <= 0:
                continue
            world = [apply(ROTATION, c) for c in corners]
            screen = [(w[0] * VIEW_SCALE[0], w[1] * VIEW_SCALE[1]) for w in world]
            e1 = vsub(screen[1], screen[0])
            e2 = vsub(screen[3], screen[0])
            d = vsub((x, y), screen[0])
            det = e1[0] * e2[1] - e1[1] * e2[0]
            a = (d[0] * e2[1] - d[1] * e2[0]) / det
            b = (e1[0] * d[1] - e1[1] * d[0]) / det
            if not (0 < a < 1 and 0 < b < 1):
                continue
            position = vadd(vadd(world[0], smul(vsub(world[1], world[0]), a)), smul(vsub(world[3], world[0]), b))
            albedo = vmul(texture.sample(a, b), CUSTOM)
            colour = voxel_lit(ui_light(albedo[:3], world_normal, position, quality), albedo[:3])
            return mix(colour, MESH_FOG[1][:3], fog_at(position)) + (1.0,)
        return None
    mesh_case(lines, label, program, body, [image(shade, CLEAR)], cull="back")


# Two bones: bone 0 leaves the strip, bone 1 moves it right by 0.3 and up by nothing; the middle
# column weighs 0.2 bone 0 and 0.5 bone 1. Three influences, as the CPU skinning blends them, not
# normalised: weights summing to 0.7 pull that column towards the origin (the fourth index names
# bone 0 and must weigh nothing).
BONES = [[(1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0)], [(1, 0, 0, 0.3), (0, 1, 0, 0), (0, 0, 1, 0)]]
STRIP_COLUMNS = [(-1.0, 0.0, (0, 0, 0, 0), (1.0, 0.0, 0.0)), (0.2, 0.5, (0, 1, 1, 0), (0.2, 0.5, 0.0)),
                 (0.6, 1.0, (1, 1, 1, 1), (1.0, 0.0, 0.0))]
STRIP_TEXTURE = bytes(b for y in range(1) for x in range(16) for b in (x * 16, 255 - x * 16, 128, 255))


def skinned_vertex(x, y, u, bones, weights):
    return floats(x, y, 0.0, 0.0, 0.0, 1.0, u, (y + 1) / 2) + bytes(bones) + floats(*weights)


def blended(point, bones, weights):
    """Where the three influences move a point: x and y."""
    return tuple(sum(w * dot(BONES[b][row], point + (1.0,)) for b, w in zip(bones[:3], weights)) for row in (0, 1))


# The actor's voxel light: the scene light (half the albedo) scaled by the sky part, plus the block
# light on the albedo alone.
SKIN_VOXEL_LIGHT = (0.9, 0.6, 0.5, 2.0)
SKIN_BLOCK_LIGHT = (0.3, 0.1, 0.0, 1.0)
SKIN_VOXEL_SCALE = tuple(0.5 * (a - b) + b for a, b in zip(SKIN_VOXEL_LIGHT[:3], SKIN_BLOCK_LIGHT[:3]))


def skinned_case(lines):
    data = b""
    for left, right in ((0, 1), (1, 2)):
        corners = []
        for column, y in ((left, -1), (right, -1), (right, 1), (left, 1)):
            x, u, bones, weights = STRIP_COLUMNS[column]
            corners.append(skinned_vertex(x, y, u, bones, weights))
        data += quad_triangles(corners)
    rows = [v for bone in BONES for row in bone for v in row]
    body = SKINNED_ELEMENTS + [f"vertices 48 {data.hex()}", matrix_line("matWVP", IDENTITY),
                               matrix_line("matWorld", IDENTITY), param("boneMatRows", "vec4", *rows),
                               Texture(0, 16, 1, 0, STRIP_TEXTURE).line(), param("texSampler", "int", 0),
                               param("customColor", "vec4", 1, 1, 1, 1),
                               param("fogParam", "vec4", *[0.0] * 12), param("ambient", "vec4", 0.5, 0.5, 0.5, 1),
                               param("mainLightColor", "vec4", 0, 0, 0, 0), param("mainLightDir", "vec3", 0, 0, -1),
                               param("voxelLightColor", "vec4", *SKIN_VOXEL_LIGHT),
                               param("blockLightColor", "vec4", *SKIN_BLOCK_LIGHT)]
    # Each column moves to its x and half height; the quads between are symmetric trapezoids
    # whose u follows x alone.
    moved = [blended((x, 1.0, 0.0), bones, weights) + (u,) for x, u, bones, weights in STRIP_COLUMNS]
    texture = Texture(0, 16, 1, 0, STRIP_TEXTURE)

    def shade(s, t):
        x, y = 2 * s - 1, 2 * t - 1
        for (x0, h0, u0), (x1, h1, u1) in zip(moved, moved[1:]):
            if x0 < x < x1:
                along = (x - x0) / (x1 - x0)
                if abs(y) >= h0 + (h1 - h0) * along:
                    return None
                return vmul(texture.sample(u0 + (u1 - u0) * along, 0.5)[:3], SKIN_VOXEL_SCALE) + (1.0,)
        return None
    mesh_case(lines, "skinned-two-bone-strip", "SkinedMeshForActorLow", body, [image(shade, CLEAR)])


# Two part instances from one instanced draw: a quad of half the target's width, moved left and
# right, of different colour bytes and texture-array layers.
INSTANCE_ELEMENTS = [("matWorldRow1", 3, "RGBA32_FLOAT"), ("matWorldRow2", 4, "RGBA32_FLOAT"),
                     ("matWorldRow3", 5, "RGBA32_FLOAT"), ("matWorldRow4", 6, "RGBA32_FLOAT"),
                     ("texcoordScale", 7, "RGB32_FLOAT"), ("materialIndex", 8, "R32_FLOAT"), ("color", 9, "RGBA8_UINT")]
PART_LAYERS = bytes(b for layer in range(2) for y in range(4) for x in range(2)
                    for b in (100 + layer * 100, x * 120 + 60, y * 60 + 20, 255))
INSTANCES = [((-0.5, 0.0, 0.0), 0.0, (255, 128, 64, 255)), ((0.5, 0.0, 0.0), 1.0, (64, 200, 255, 255))]
PART_LIGHT = {"uLightDirection": normalize((0.0, -0.6, -0.8)), "uLightStrength": (0.6, 0.5, 0.4, 1.0),
              "uAmbientStrength": (0.5, 0.5, 0.6, 1.0), "uAmbientFactor": 0.8}


def instance_case(lines):
    corners = [((-0.5, -1, 0), (0, 0)), ((0.5, -1, 0), (1, 0)), ((0.5, 1, 0), (1, 1)), ((-0.5, 1, 0), (0, 1))]
    data = quad_triangles([floats(*p, 0, 0, 1, *uv) for p, uv in corners])
    records = b""
    for offset, layer, colour in INSTANCES:
        records += floats(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, *offset, 1) + floats(1, 1, 1, layer) + bytes(colour)
    body = [f"element {POSITION} RGB32_FLOAT", f"element {NORMAL} RGB32_FLOAT", f"element {TEXCOORD} RG32_FLOAT",
            f"vertices 32 {data.hex()}"]
    body += [f"instance {n} {loc} {f}" for n, loc, f in INSTANCE_ELEMENTS]
    body += [f"instances 2 {records.hex()}", Texture(0, 2, 4, 2, PART_LAYERS).line(),
             matrix_line("matViewProj", IDENTITY), param("isCube", "float", 0.0),
             param("fogParam", "vec4", *[v for f in MESH_FOG for v in f]),
             param("uLightDirection", "vec3", *PART_LIGHT["uLightDirection"]),
             param("uLightStrength", "vec4", *PART_LIGHT["uLightStrength"]),
             param("uAmbientStrength", "vec4", *PART_LIGHT["uAmbientStrength"]),
             param("uAmbientFactor", "float", PART_LIGHT["uAmbientFactor"]), param("uMaterialLayerTexture", "int", 0)]
    texture = Texture(0, 2, 4, 2, PART_LAYERS)

    def shade(s, t):
        x, y = 2 * s - 1, 2 * t - 1
        offset, layer, colour = INSTANCES[0 if x < 0 else 1]
        u, v = x - offset[0] + 0.5, (y + 1) / 2
        albedo = vmul(texture.sample(u, v, layer), tuple(c / 255.0 for c in colour))
        light = vadd(smul(PART_LIGHT["uAmbientStrength"][:3], PART_LIGHT["uAmbientFactor"]),
                     smul(PART_LIGHT["uLightStrength"][:3], facing((0, 0, 1), PART_LIGHT["uLightDirection"])))
        return mix(vmul(albedo[:3], light), MESH_FOG[1][:3], fog_at((x, y, 0.0))) + (1.0,)
    emit(lines, f"part-instances PartInstanceLowES3 3 2 none none 1", body + [f"clear {CLEAR.hex()}"],
         [image(shade, CLEAR)])


# Two mesh parts from one instanced mesh-part draw, each a 192-byte record: the same quad moved
# left and right in its own custom colour, the right one a sub-mesh tinted by its sub-mesh colour
# at half its sub-mesh alpha, over one diffuse texture.
MESH_PART_ELEMENTS = [(name, 3 + i, "RGBA32_FLOAT") for i, name in enumerate(
    ["matWorldRow0", "matWorldRow1", "matWorldRow2", "matWorldRow3", "naturalColor", "customColor", "subMeshColor",
     "multiCalColor", "parame0", "parame1", "parame2", "parame3"])]
MESH_PART_TEXTURE = bytes(b for y in range(4) for x in range(2) for b in (200 - y * 40, 90 + x * 120, 160, 255))
MESH_PARTS = [((-0.5, 0.0, 0.0), (1.0, 0.6, 0.3, 1.0), None), ((0.5, 0.0, 0.0), (0.4, 0.8, 1.0, 1.0), (0.5, 1.0, 0.5, 0.8))]


def mesh_part_instance_case(lines):
    corners = [((-0.5, -1, 0), (0, 0)), ((0.5, -1, 0), (1, 0)), ((0.5, 1, 0), (1, 1)), ((-0.5, 1, 0), (0, 1))]
    data = quad_triangles([floats(*p, 0, 0, 1, *uv) for p, uv in corners])
    records = b""
    for offset, custom, sub_mesh in MESH_PARTS:
        records += floats(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, *offset, 1) + floats(1, 1, 1, 1) + floats(*custom)
        records += floats(*(sub_mesh or (1, 1, 1, 1))) + floats(1, 1, 1, 1) + floats(1, 1, 1, 0) + floats(1, 1, 1, 1)
        records += floats(1.0 if sub_mesh else 0.0, 0, 1, 0.5) + floats(1, 1, 1, 0)
    texture = Texture(0, 2, 4, 0, MESH_PART_TEXTURE)
    body = [f"element {POSITION} RGB32_FLOAT", f"element {NORMAL} RGB32_FLOAT", f"element {TEXCOORD} RG32_FLOAT",
            f"vertices 32 {data.hex()}"]
    body += [f"instance {n} {loc} {f}" for n, loc, f in MESH_PART_ELEMENTS]
    body += [f"instances 2 {records.hex()}", texture.line(), matrix_line("matViewProj", IDENTITY),
             param("fogParam", "vec4", *[v for f in MESH_FOG for v in f]),
             param("uLightDirection", "vec3", *PART_LIGHT["uLightDirection"]),
             param("uLightStrength", "vec4", *PART_LIGHT["uLightStrength"]),
             param("uAmbientStrength", "vec4", *PART_LIGHT["uAmbientStrength"]),
             param("uAmbientFactor", "float", PART_LIGHT["uAmbientFactor"]), param("uDiffuseMap", "int", 0)]

    def shade(s, t):
        x, y = 2 * s - 1, 2 * t - 1
        offset, custom, sub_mesh = MESH_PARTS[0 if x < 0 else 1]
        u, v = x - offset[0] + 0.5, (y + 1) / 2
        albedo = vmul(texture.sample(u, v), custom)
        if sub_mesh:
            albedo = vmul(albedo, sub_mesh[:3] + (sub_mesh[3] * 0.5,))
        light = vadd(smul(PART_LIGHT["uAmbientStrength"][:3], PART_LIGHT["uAmbientFactor"]),
                     smul(PART_LIGHT["uLightStrength"][:3], facing((0, 0, 1), PART_LIGHT["uLightDirection"])))
        return mix(vmul(albedo[:3], light), MESH_FOG[1][:3], fog_at((x, y, 0.0))) + (1.0,)
    emit(lines, f"mesh-part-instances MeshPartOpaqueInstanceLowES3 3 2 none none 1", body + [f"clear {CLEAR.hex()}"],
         [image(shade, CLEAR)])


def variant_cases(lines):
    """One small fixture a switch, on a quad over the whole target facing the camera."""
    texture = Texture(0, 4, 4, 0, MESH_TEXTURE)
    base = STATIC_ELEMENTS + [f"vertices 40 {screen_quad().hex()}", matrix_line("matWVP", IDENTITY),
                              matrix_line("matWorld", IDENTITY)]

    def albedo(s, t):
        return vmul(texture.sample(s, t), CUSTOM)

    def lit(s, t):
        world = (2 * s - 1, 2 * t - 1, 0.0)
        colour = voxel_lit(ui_light(albedo(s, t)[:3], (0, 0, 1), world, "high"), albedo(s, t)[:3])
        return mix(colour, MESH_FOG[1][:3], fog_at(world))
    threshold = 0.5
    mesh_case(lines, "alpha-test", "StaticMeshForActorHighAlphaTest",
              base + mesh_params() + STATIC_VOXEL_PARAMS + [param("discardAlpha", "float", threshold)],
              [image(lambda s, t: lit(s, t) + (1.0,) if albedo(s, t)[3] >= threshold else None, CLEAR)])

    def over(s, t):
        a = albedo(s, t)[3]
        return tuple(c * a + d / 255.0 * (1 - a) for c, d in zip(lit(s, t), CLEAR[:3])) + (1.0 * a + 0 * (1 - a),)
    mesh_case(lines, "transparent", "StaticMeshForActorTransparent", base + mesh_params() + STATIC_VOXEL_PARAMS,
              [image(over, CLEAR)], blend="alpha")
    depth_base = STATIC_ELEMENTS + [f"vertices 40 {screen_quad(-0.5, 0.5).hex()}", matrix_line("matWVP", IDENTITY),
                                    matrix_line("matWorld", IDENTITY)]
    window_depth = lambda s, t: (-0.5 + s) * 0.5 + 0.5
    mesh_case(lines, "depth-only", "StaticMeshForActor_WriteZ", depth_base,
              [image(lambda s, t: (window_depth(s, t), 0.0, 0.0, 1.0), CLEAR)],
              depth=image(lambda s, t: (window_depth(s, t), 0.0, 0.0, 1.0), CLEAR))
    roughness, metalness = 0.35, 0.65
    deferred = base + mesh_params(lights=False) + [param("material.roughness", "float", roughness),
                                                   param("material.metalness", "float", metalness)]
    mesh_case(lines, "deferred", "StaticMeshForActorHighDeferES3", deferred,
              [image(lambda s, t: (0.5, 0.5, 1.0, roughness), CLEAR),
               image(lambda s, t: albedo(s, t)[:3] + (metalness,), CLEAR)], attachments=2)
    mesh_case(lines, "sky", "StaticMeshForActorSky", base + mesh_params(), [image(albedo, CLEAR)])
    edge_colour = (0.1, 0.9, 0.3, 1.0)
    mesh_case(lines, "edge", "StaticMeshForActorEdge",
              base + [param("edgeColor", "vec4", *edge_colour), param("edgeParam", "float", 1.0)],
              [image(lambda s, t: edge_colour, CLEAR)])
    mesh_case(lines, "x-ray", "StaticMeshForActorXray", base + [param("customColor", "vec4", *CUSTOM)],
              [image(lambda s, t: CUSTOM, CLEAR)])


# A part: position, normal, three texture coordinates (the third unused), the second set (44 bytes).
PART_ELEMENTS = [f"element {POSITION} RGB32_FLOAT", f"element {NORMAL} RGB32_FLOAT",
                 f"element {TEXCOORD} RGB32_FLOAT", f"element {TEXCOORD1} RG32_FLOAT"]


def part_cases(lines):
    """The transparent part program over the checkered alpha of the mesh texture: the part's own
    alpha fades the output, discardAlpha cuts the surface before that, and with its texture alpha
    off the texture counts as opaque. Then a decal drawn by the same program: its own texture
    placed by its tiling and offset, with the texture's alpha whatever useTextureAlpha says,
    tinted by its colour and faded by its alpha once, not again by the part's."""
    corners = [((-1, -1, 0), (0, 0)), ((1, -1, 0), (1, 0)), ((1, 1, 0), (1, 1)), ((-1, 1, 0), (0, 1))]
    quad = quad_triangles([floats(*p, 0, 0, 1, *uv, 0.0, *uv) for p, uv in corners])
    base = PART_ELEMENTS + [f"vertices 44 {quad.hex()}", matrix_line("matWVP", IDENTITY),
                            matrix_line("matWorld", IDENTITY), param("tillScale", "float", 1.0),
                            param("uvParam", "vec3", 0, 0, 0)] + mesh_params()
    texture = Texture(0, 4, 4, 0, MESH_TEXTURE)

    def blended(albedo, s, t, a):
        world = (2 * s - 1, 2 * t - 1, 0.0)
        lit = mix(ui_light(albedo[:3], (0, 0, 1), world, "high"), MESH_FOG[1][:3], fog_at(world))
        return tuple(c * a + d / 255.0 * (1 - a) for c, d in zip(lit, CLEAR[:3])) + (a,)
    for label, alpha, discard, texture_alpha in (("part-faded", 0.5, 0.0, 1.0), ("part-cut", 1.0, 0.5, 1.0),
                                                 ("part-texture-alpha-off", 0.6, 0.5, 0.0)):
        def over(s, t, alpha=alpha, discard=discard, texture_alpha=texture_alpha):
            texel = texture.sample(s, t)
            albedo = vmul(texel[:3] + (texel[3] if texture_alpha > 0.5 else 1.0,), CUSTOM)
            if albedo[3] < discard:
                return None
            return blended(albedo, s, t, albedo[3] * alpha)
        mesh_case(lines, label, "StaticMeshForPartTransparent",
                  base + [param("alpha", "float", alpha), param("discardAlpha", "float", discard),
                          param("useTextureAlpha", "float", texture_alpha), param("isSubMesh", "float", -1.0)],
                  [image(over, CLEAR)], blend="alpha")

    tint, decal_alpha, tiling, offset = (0.6, 1.0, 0.8, 0.75), 0.8, (2.0, 1.0), (0.125, 0.25)

    def decal(s, t):
        texel = texture.sample(s * tiling[0] + offset[0], t * tiling[1] + offset[1])
        albedo = vmul(texel, tint[:3] + (tint[3] * decal_alpha,))
        return blended(albedo, s, t, albedo[3])
    # The decal's material points the part's alpha at the decal's own, as the model entity does.
    mesh_case(lines, "part-decal", "StaticMeshForPartTransparent",
              base + [param("alpha", "float", decal_alpha), param("discardAlpha", "float", 0.0),
                      param("useTextureAlpha", "float", 0.0), param("isSubMesh", "float", 4.0),
                      param("subMeshColor", "vec4", *tint), param("subMeshAlpha", "float", decal_alpha),
                      param("subMeshUVParam", "vec3", *tiling, 1.0), param("subMeshOffsetParam", "vec3", *offset, 0.0)],
              [image(decal, CLEAR)], blend="alpha")


def mesh_cases(lines):
    instance_case(lines)
    mesh_part_instance_case(lines)
    skinned_case(lines)
    cube_case(lines, "cube-high", "StaticMeshForActorHigh", "high")
    cube_case(lines, "cube-low", "StaticMeshForActorLow", "low")
    variant_cases(lines)
    part_cases(lines)


def main():
    lines = []
    block_cases(lines)
    water_cases(lines)
    mesh_cases(lines)
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
