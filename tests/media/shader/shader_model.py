#!/usr/bin/env python3
"""Model of the engine's copy, GUI, text and two post-processing programs: what each computes, as
their headers say in one line, over small inputs written byte by byte. Writes the cases the golden
test draws and the pixels it must read back from a 4 x 4 RGBA8 target.

Case file, one record a line, hex bytes without separators:
  case <label> <program> <layout> <tolerance>   layout: quad, gui, irregular, standard
  clear <rgba>                                   the target's colour before the draw
  texture <unit> <sampler> <rgba8|a8|r32f> <w> <h> <point|linear> <bytes, bottom row first>
                                                 (r32f: one little-endian float a texel)
  corners <rgba TL><rgba TR><rgba BL><rgba BR>   vertex colours
  brightness <same>                              brightness colours (gui)
  vec4 <name> <a> <b> <c> <d> / float <name> <v> uniforms
  expect <bytes of the 4 x 4 target, bottom row first>
  end
"""
import math
import struct
import sys

SIZE = 4
REC601 = (0.299, 0.587, 0.114)
ALPHA_TEST = 0.5

# 4 x 4 RGBA, bottom row first: the texture of the GUI and standard cases.
TEXTURE = bytes([
    255, 0, 0, 255,    0, 255, 0, 255,    0, 0, 255, 255,    255, 255, 255, 255,
    200, 100, 50, 128, 10, 20, 30, 64,    128, 128, 128, 200, 250, 200, 150, 32,
    0, 0, 0, 255,      90, 180, 45, 0,    33, 66, 99, 160,    170, 85, 255, 220,
    64, 128, 192, 96,  255, 128, 0, 144,  16, 240, 16, 250,   120, 60, 30, 180,
])
# 4 x 4 RGBA mask; only its alpha is read.
MASK = bytes(b for i in range(16) for b in (255, 0, 255, (i * 17) & 0xFF))
# 4 x 4 A8 glyph page: the coverage.
GLYPHS = bytes([0, 64, 128, 255, 255, 192, 32, 0, 10, 100, 200, 250, 255, 255, 0, 77])
CORNERS = bytes([255, 255, 255, 255,  255, 128, 64, 200,  64, 200, 255, 160,  0, 255, 128, 255])
BRIGHTNESS = bytes([40, 0, 0, 0,  0, 30, 0, 0,  0, 0, 50, 0,  20, 20, 20, 0])
WHITE_CORNERS = bytes([255] * 16)
NO_BRIGHTNESS = bytes(16)
# Render targets clear their alpha to 0 whatever the colour asks.
CLEAR = bytes([10, 20, 30, 0])
# Alphas one step either side of the alpha test's threshold, in a checker.
THRESHOLD = bytes(b for y in range(4) for x in range(4)
                  for b in (200, 150, 100, 127 if (x + y) % 2 == 0 else 128))
THRESHOLD_GLYPHS = bytes(127 if (x + y) % 2 == 0 else 128 for y in range(4) for x in range(4))

# Frame copies: scene colours are multiples of 5 and the filter and UI alphas multiples of 51,
# so that every product is a whole byte and the copies can be exact.
SCENE = bytes(((i * 37 + 11) % 52) * 5 for i in range(64))
FILTER = bytes((i * 7 % 6) * 51 for i in range(64))
UI_ALPHAS = [(i * 5 % 6) * 51 for i in range(16)]
# Premultiplied: no channel above the alpha.
UI = bytes(b for i, a in enumerate(UI_ALPHAS) for b in (a * (i % 3) // 2, a // 2 * (i % 2), a, a))
# Texels whose blend over themselves, or whose tint and mask by themselves, fall a step off
# when the texture is read through 16-bit floats.
STEPS = bytes([98, 91, 84, 105,    182, 175, 168, 189, 234, 227, 220, 241, 174, 167, 160, 181,
               110, 103, 96, 117,  138, 131, 124, 145, 194, 187, 180, 201, 186, 179, 172, 193,
               94, 87, 80, 101,    146, 139, 132, 153, 230, 223, 216, 237, 114, 107, 100, 121,
               222, 215, 208, 229, 250, 243, 236, 1,   246, 239, 232, 253, 46, 39, 32, 53])
TINT = bytes([200, 180, 160, 220] * 4)
# The post-processing passes' Strength in the step cases.
STRENGTH = 0.5
TINT_BRIGHTNESS = bytes([10, 20, 30, 0] * 4)
# Depths in the red channel of RGBA8 textures.
SOURCE_DEPTH = bytes(b for i in range(16) for b in ((i * 53) % 256, 0, 0, 255))
CURRENT_DEPTH = bytes(b for i in range(16) for b in ((i * 97 + 40) % 256 if i != 5 else (5 * 53) % 256, 0, 0, 255))
# Up-sampling: a 2 x 2 colour over a 4 x 4 depth made of two surfaces.
LOW = bytes([200, 40, 40, 255,  40, 200, 40, 255,  40, 40, 200, 255,  200, 200, 40, 255])
FULL_DEPTH = bytes(b for y in range(4) for x in range(4) for b in ((25 if x < 2 else 230), 0, 0, 255))
FAR_CLIP = 100.0
# Far depths in R32F textures, where 16 bits hold one step of 2^-11. Texel i of the copy lies in
# step STEP_BASE + i, a quarter step in: its source and current depths differ by less than a step,
# nearer in turn, so that a 16-bit read of both sees one depth.
STEP = 2.0 ** -11
STEP_BASE = 1024
FAR_SOURCE = [(STEP_BASE + i) * STEP + STEP / 4 + (i % 2) * STEP / 8 for i in range(16)]
FAR_CURRENT = [(STEP_BASE + i) * STEP + STEP / 4 + ((i + 1) % 2) * STEP / 8 for i in range(16)]
# Up-sampling over one far surface that slopes by less than a step across the 4 x 4 depth.
FAR_SURFACE = [1843 * STEP + STEP / 8 + (x * 0.1 + y * 0.05) * STEP for y in range(4) for x in range(4)]


def floats(values):
    return struct.pack("<%df" % len(values), *values)


def unorm(data):
    return [c / 255.0 for c in data]


class Texture:
    def __init__(self, unit, sampler, kind, w, h, filtering, data):
        self.unit, self.sampler, self.kind = unit, sampler, kind
        self.w, self.h, self.filtering, self.data = w, h, filtering, data

    def texel(self, x, y):
        x = min(max(x, 0), self.w - 1)
        y = min(max(y, 0), self.h - 1)
        if self.kind == "a8":
            return (0.0, 0.0, 0.0, self.data[y * self.w + x] / 255.0)
        if self.kind == "r32f":
            return (struct.unpack_from("<f", self.data, (y * self.w + x) * 4)[0], 0.0, 0.0, 1.0)
        return tuple(unorm(self.data[(y * self.w + x) * 4:(y * self.w + x) * 4 + 4]))

    def sample(self, u, v):
        if self.filtering == "point":
            return self.texel(math.floor(u * self.w), math.floor(v * self.h))
        x, y = u * self.w - 0.5, v * self.h - 0.5
        x0, y0 = math.floor(x), math.floor(y)
        fx, fy = x - x0, y - y0
        result = [0.0] * 4
        for dx, dy, weight in ((0, 0, (1 - fx) * (1 - fy)), (1, 0, fx * (1 - fy)),
                               (0, 1, (1 - fx) * fy), (1, 1, fx * fy)):
            t = self.texel(x0 + dx, y0 + dy)
            result = [r + weight * c for r, c in zip(result, t)]
        return tuple(result)


def corner_colour(corners, s, t):
    """Per-corner colours over the two triangles TL-BR-BL and TL-TR-BR, at (s, t) of the quad."""
    tl, tr, bl, br = (unorm(corners[i * 4:i * 4 + 4]) for i in range(4))
    if s + t <= 1.0:  # below the diagonal from TL (0, 1) to BR (1, 0): triangle TL, BR, BL
        w_tl, w_br = t, s
        w_bl = 1.0 - s - t
        return [w_tl * a + w_br * b + w_bl * c for a, b, c in zip(tl, br, bl)]
    w_tr = s + t - 1.0
    w_tl, w_br = 1.0 - s, 1.0 - t
    return [w_tl * a + w_tr * b + w_br * c for a, b, c in zip(tl, tr, br)]


def grey(rgb):
    return sum(w * c for w, c in zip(REC601, rgb))


def gui(switches, tex, vertex, bright, mask):
    if "font" in switches:
        c = [vertex[0], vertex[1], vertex[2], vertex[3] * tex[3]]
    elif "gray" in switches:
        g = grey(tex[:3])
        c = [g * vertex[0] + bright[0], g * vertex[1] + bright[1], g * vertex[2] + bright[2], tex[3] * vertex[3]]
    else:
        c = [tex[i] * vertex[i] + (bright[i] if i < 3 else 0.0) for i in range(4)]
    if "mask" in switches:
        c[3] *= mask[3]
    if "stack" in switches:
        c[:3] = [1.0 + (x - 1.0) * c[3] for x in c[:3]]
    elif "fade" in switches:
        c[:3] = [x * c[3] for x in c[:3]]
    elif "black" in switches:
        c[:3] = [0.0, 0.0, 0.0]
    elif "grey result" in switches:
        c[:3] = [grey(c[:3])] * 3
    if "alpha test" in switches and c[3] < ALPHA_TEST:
        return None
    return c


GUI_PROGRAMS = {
    "UI": set(), "UIMask": {"mask"}, "UIStack": {"stack"}, "UIFade": {"fade"}, "UIGray": {"gray"},
    "UIBlackMask": {"black"}, "UIDisable": {"grey result"}, "UIMaskDisable": {"mask", "grey result"},
    "Font": {"font"},
}


def over(top, bottom):
    return [t + b * (1.0 - top[3]) for t, b in zip(top, bottom)]


def upsample(colour, depth, u, v):
    texel = (1.0 / colour.w, 1.0 / colour.h)
    here = depth.sample(u, v)[0]
    px, py = u * colour.w - 0.5, v * colour.h - 0.5
    bx, by = math.floor(px), math.floor(py)
    fx, fy = px - bx, py - by
    total, result = 0.0, [0.0] * 4
    for cx, cy in ((0, 0), (1, 0), (0, 1), (1, 1)):
        su, sv = (bx + cx + 0.5) * texel[0], (by + cy + 0.5) * texel[1]
        along = (fx if cx else 1 - fx) * (fy if cy else 1 - fy)
        weight = along / (0.01 + FAR_CLIP * abs(depth.sample(su, sv)[0] - here))
        result = [r + weight * c for r, c in zip(result, colour.sample(su, sv))]
        total += weight
    return [r / total for r in result]


def shade(program, textures, corners, bright, s, t):
    unit = {tex.unit: tex for tex in textures}
    u, v = s, t
    if program == "UpdateRenderTarget":
        return list(unit[0].sample(u, v))
    if program == "FilterAdditional":
        return [a * b for a, b in zip(unit[0].sample(u, v), unit[1].sample(u, v))]
    if program == "UpdateRenderTargetWithDepth":
        if unit[1].sample(u, v)[0] >= unit[2].sample(u, v)[0]:
            return None
        return list(unit[0].sample(u, v))
    if program == "UpdateRenderTargetWithUpSample":
        return upsample(unit[0], unit[1], u, v)
    if program == "Blend_UI":
        return over(unit[1].sample(u, v), unit[0].sample(u, v))
    if program == "Vignette":
        scene, mask = unit[1].sample(u, v), unit[0].sample(u, v)
        return [c * (1.0 + (mask[0] - 1.0) * STRENGTH) for c in scene[:3]] + [scene[3]]
    if program == "DiffusionY":
        base, blur = unit[1].sample(u, v), unit[0].sample(u, v)
        screen = [1.0 - (1.0 - a) * (1.0 - b) for a, b in zip(base[:3], blur[:3])]
        return [a + (b - a) * STRENGTH for a, b in zip(base[:3], screen)] + [base[3]]
    vertex = corner_colour(corners, s, t)
    if program == "Irregular":
        return vertex
    if program in ("mcStandard", "mcStandardUI"):
        return [a * b for a, b in zip(unit[0].sample(u, v), vertex)]
    if program in ("mcFontOld", "mcFont"):
        glyph = vertex[:3] + [vertex[3] * unit[0].sample(u, v)[3]]
        if program == "mcFontOld":
            return glyph
        return over([c * glyph[3] for c in glyph[:3]] + [glyph[3]], unit[1].sample(u, v))
    alpha_test = program.endswith("AlphaTest")
    switches = set(GUI_PROGRAMS[program[:-len("AlphaTest")] if alpha_test else program])
    if alpha_test:
        switches.add("alpha test")
    mask = unit[1].sample(u, v) if 1 in unit else (0, 0, 0, 1)
    return gui(switches, unit[0].sample(u, v), vertex, corner_colour(bright, s, t), mask)


def to_byte(c):
    return int(math.floor(min(max(c, 0.0), 1.0) * 255.0 + 0.5))


def draw(program, textures, corners, bright):
    out = bytearray()
    for y in range(SIZE):
        for x in range(SIZE):
            colour = shade(program, textures, corners, bright, (x + 0.5) / SIZE, (y + 0.5) / SIZE)
            out += CLEAR if colour is None else bytes(to_byte(c) for c in colour)
    return bytes(out)


def case(lines, label, program, layout, tolerance, textures, corners=WHITE_CORNERS, bright=NO_BRIGHTNESS,
         uniforms=()):
    lines.append(f"case {label} {program} {layout} {tolerance}")
    lines.append(f"clear {CLEAR.hex()}")
    for tex in textures:
        lines.append(f"texture {tex.unit} {tex.sampler} {tex.kind} {tex.w} {tex.h} {tex.filtering} {tex.data.hex()}")
    lines.append(f"corners {corners.hex()}")
    lines.append(f"brightness {bright.hex()}")
    lines.extend(uniforms)
    lines.append(f"expect {draw(program, textures, corners, bright).hex()}")
    lines.append("end")


def main():
    lines = []
    rgba = lambda unit, sampler, data, filtering="point": Texture(unit, sampler, "rgba8", 4, 4, filtering, data)
    a8 = lambda unit, sampler, data: Texture(unit, sampler, "a8", 4, 4, "point", data)
    case(lines, "copy", "UpdateRenderTarget", "quad", 0, [rgba(0, "texSampler", TEXTURE)])
    case(lines, "filter", "FilterAdditional", "quad", 0,
         [rgba(0, "sceneColorSampler", SCENE), rgba(1, "FilterAdditionalSampler", FILTER)])
    case(lines, "depth", "UpdateRenderTargetWithDepth", "quad", 0,
         [rgba(0, "texSampler", TEXTURE), rgba(1, "depthSampler", SOURCE_DEPTH),
          rgba(2, "currDepthSampler", CURRENT_DEPTH)])
    case(lines, "upsample", "UpdateRenderTargetWithUpSample", "quad", 2,
         [Texture(0, "texSampler", "rgba8", 2, 2, "linear", LOW), rgba(1, "depthSampler", FULL_DEPTH, "linear")],
         uniforms=["vec4 texelSize 0.5 0.5 2 2", f"float farClip {FAR_CLIP}"])
    r32f = lambda unit, sampler, values, filtering="point": Texture(unit, sampler, "r32f", 4, 4, filtering,
                                                                    floats(values))
    case(lines, "depth-far", "UpdateRenderTargetWithDepth", "quad", 0,
         [rgba(0, "texSampler", TEXTURE), r32f(1, "depthSampler", FAR_SOURCE),
          r32f(2, "currDepthSampler", FAR_CURRENT)])
    case(lines, "upsample-far", "UpdateRenderTargetWithUpSample", "quad", 2,
         [Texture(0, "texSampler", "rgba8", 2, 2, "linear", LOW), r32f(1, "depthSampler", FAR_SURFACE, "linear")],
         uniforms=["vec4 texelSize 0.5 0.5 2 2", f"float farClip {FAR_CLIP}"])
    case(lines, "blend-ui", "Blend_UI", "quad", 0,
         [rgba(0, "texSampler0", SCENE), rgba(1, "texSampler1", UI, "linear")])
    case(lines, "blend-ui-steps", "Blend_UI", "quad", 0,
         [rgba(0, "texSampler0", STEPS), rgba(1, "texSampler1", STEPS)])
    case(lines, "mask-steps", "UIMask", "gui", 0, [rgba(0, "texSampler", STEPS), rgba(1, "texMaskSampler", STEPS)],
         TINT, TINT_BRIGHTNESS)
    strength = [f"float Strength {STRENGTH}"]
    case(lines, "vignette-steps", "Vignette", "quad", 0, [rgba(0, "Mask", STEPS), rgba(1, "ScnSamp", STEPS)],
         uniforms=strength)
    case(lines, "diffusion-steps", "DiffusionY", "quad", 0, [rgba(0, "ScnSamp", STEPS), rgba(1, "ScnSamp2", STEPS)],
         uniforms=strength)
    for program, switches in GUI_PROGRAMS.items():
        page = a8(0, "texSampler", GLYPHS) if "font" in switches else rgba(0, "texSampler", TEXTURE)
        textures = [page] + ([rgba(1, "texMaskSampler", MASK)] if "mask" in switches else [])
        case(lines, program, program, "gui", 2, textures, CORNERS, BRIGHTNESS)
        threshold = [a8(0, "texSampler", THRESHOLD_GLYPHS) if "font" in switches
                     else rgba(0, "texSampler", THRESHOLD)]
        threshold += [rgba(1, "texMaskSampler", bytes([255] * 64))] if "mask" in switches else []
        case(lines, program + "-threshold", program + "AlphaTest", "gui", 2, threshold)
    case(lines, "irregular", "Irregular", "irregular", 2, [], CORNERS)
    for program in ("mcStandard", "mcStandardUI"):
        case(lines, program, program, "standard", 2, [rgba(0, "texSampler_texture", TEXTURE)], CORNERS)
    case(lines, "mcStandard-steps", "mcStandard", "standard", 0, [rgba(0, "texSampler_texture", STEPS)], TINT)
    case(lines, "mcFontOld", "mcFontOld", "standard", 2, [a8(0, "texSampler_texture", GLYPHS)], CORNERS)
    case(lines, "mcFont", "mcFont", "standard", 2,
         [a8(0, "texSampler_texture", GLYPHS), rgba(1, "texSampler_texture_background", TEXTURE)], CORNERS)
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
