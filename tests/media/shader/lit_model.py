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
  texture <unit> <w> <h> <layers, 0 for 2-D> <RGBA bytes, bottom row first, layer after layer>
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
FRAME_COLOUR = (0.5, 1.0, 0.25, 0.75)


def block_vertex(corner, uv, layer, gles):
    position = [int(c * 2048 + 0.5) for c in corner]
    data = struct.pack("<HHHBB", *position, SCALE_CODE, EMISSION_CODE)
    data += struct.pack("<HH", *(int(c * 2048 + 0.5) for c in uv))
    data += struct.pack("<HHHH", *SKY_WORDS, ALPHA_WORD)
    data += struct.pack("<BBBB", *BLOCK_LIGHT, 0)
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


def shadow_tap(u, v, depth):
    x, y = math.floor(u * SIZE) % SIZE, math.floor(v * SIZE) % SIZE
    return 1.0 if SHADOW_MAP[(y * SIZE + x) * 4] / 255.0 < depth else 0.0


def shadow_of(world, pcf):
    # The light sees the face as the camera does, at depth 0.5.
    u, v = 2 * (world[0] - 16) - 1, 2 * (world[2] - 32) - 1
    u, v, depth = u * 0.5 + 0.5, v * 0.5 + 0.5, 0.5 - 1.0 / SIZE
    if not pcf:
        return shadow_tap(u, v, depth)
    return sum(shadow_tap(u + dx / SIZE, v + dy / SIZE, depth) for dy in (-1, 0, 1) for dx in (-1, 0, 1)) / 9.0


def block_shade(kind, level, gles, texture, uv_rect, new_fog=False, shadow=None, uv_time=None):
    sky = tuple(w / 255.0 for w in SKY_WORDS)
    light = tuple(s + b / 255.0 + EMISSION_CODE / 20.0 for s, b in zip(sky, BLOCK_LIGHT))
    vertex = vmul(light + (ALPHA_WORD / 255.0,), BRIGHTNESS)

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
            lit = 1.0 - (shadow_of(world, shadow == "pcf") if shadow else 0.0)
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
        fog = fog_amount(distance, new_fog)
        return mix(colour[:3], FOG[1][:3], fog) + (colour[3],)
    return shade


def block_case(lines, label, program, level, gles, kind="solid", new_fog=False, shadow=None, uv_time=None):
    if uv_time is not None:
        texture = Texture(0, 4, 16, 2 if gles == 3 else 0, STRIP * (2 if gles == 3 else 1))
        uv_rect = (0.0, 0.0, 1.0, 1.0)
    elif gles == 3:
        texture, uv_rect = Texture(0, 4, 4, 2, LAYERS), (0.0, 0.0, 1.0, 1.0)
    else:
        texture, uv_rect = Texture(0, 8, 4, 0, ATLAS), (0.5, 0.0, 1.0, 1.0)
    uvs = [(mix(uv_rect[0], uv_rect[2], c[0]), mix(uv_rect[1], uv_rect[3], c[2])) for c in BLOCK_CORNERS]
    quad = [block_vertex(c, uv, 1, gles) for c, uv in zip(BLOCK_CORNERS, uvs)]
    triangles = b"".join(quad[i] for i in (0, 1, 2, 0, 2, 3))
    body = [f"macro {m}" for m in (["NEW_FOG"] if new_fog else []) + (["USE_SHADOW_PCF"] if shadow == "pcf" else [])]
    body += block_elements(gles)
    body.append(f"vertices 32 {triangles.hex()}")
    body.append(texture.line())
    body.append(matrix_line("matWVP", BLOCK_WVP))
    body.append(param("sectionPos", "vec4", *SECTION, 1.0))
    body.append(param("texSampler_texture", "int", 0))
    body.append(param("brightnessColor", "vec4", *BRIGHTNESS))
    body.append(param("fogParam", "vec4", *[v for f in FOG for v in f]))
    if uv_time is not None:
        body.append(param("uvTime", "vec4", *uv_time))
    if kind == "frame":
        body.append(param("frameColor", "vec4", *FRAME_COLOUR))
    if level >= 1:
        body.append(param("lightDir", "vec3", *LIGHT_DIR))
        body.append(param("useShadow", "float", 1.0 if shadow else 0.0))
        body.append(matrix_line("lightSpaceMatrix", BLOCK_WVP))
        if shadow:
            body.append(Texture(1, 4, 4, 0, SHADOW_MAP).line())
    if level == 2:
        body.append(param("lightColor", "vec4", *LIGHT_COLOUR))
        body.append(param("viewPos", "vec3", *VIEW_POS))
        body.append(param("useSpecularAndIntensity", "float", SPECULAR))
    clear = bytes([10, 20, 30, 40])
    body.append(f"clear {clear.hex()}")
    expect = image(block_shade(kind, level, gles, texture, uv_rect, new_fog, shadow, uv_time), clear)
    emit(lines, f"{label} {program} {gles} 2 none none 1", body, [expect])


def block_cases(lines):
    for gles in (2, 3):
        for level, suffix in enumerate(("_low", "_middle", "_high")):
            block_case(lines, f"block-face-es{gles}{suffix}", "Tess_Solid" + suffix, level, gles)
    block_case(lines, "block-new-fog", "Tess_Solid_low", 0, 3, new_fog=True)
    block_case(lines, "block-shadow", "Tess_Solid_middle", 1, 3, shadow="one")
    block_case(lines, "block-shadow-pcf", "Tess_Solid_middle", 1, 3, shadow="pcf")
    # The strip's frame 5 wraps to frame 1.
    block_case(lines, "block-uv-anim", "Tess_UV_Anim_low", 0, 3, kind="uv", uv_time=(0.0, 0.25, 0.0, 5.0))
    block_case(lines, "block-uv-anim-atlas", "Tess_UV_Anim_high", 2, 2, kind="uv", uv_time=(0.0, 0.25, 0.0, 2.0))
    block_case(lines, "block-frame-colour", "Tess_Frame_Color_middle", 1, 3, kind="frame")


def main():
    lines = []
    block_cases(lines)
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
