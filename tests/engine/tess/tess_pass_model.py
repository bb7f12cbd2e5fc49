#!/usr/bin/env python3
"""Model of what the tess passes draw into the test's 64 x 48 RGBA8 frame: block sections of
level 0 under GL ES 2 (an atlas texture), each a quad of one face, through endRender1 (the solid
kinds) and endRender2 (the translucent kinds), with the scene's defaults: brightness 1, no fog.
A vertex's light is its sky colour words (255 a unit) at colour scale 1 and no emission, so a
fragment is the texel times the vertex colour; kind 0 discards alpha below 0.1, kind 9 fades its
colour towards the neutral 0.5 by its alpha (a translucent program) and blends with SRC_ALPHA,
INV_SRC_ALPHA over what is drawn.

Case file, one record a line, hex bytes without separators:
  case <label>
  matrix <16 floats, column by column>         the view-projection the passes are given
  clear <rgba>
  section <kind> <origin x> <origin y> <origin z> <texture w> <texture h> <RGBA bytes, bottom row
          first> <the quad's four 32-byte vertices>
  expect <the frame's bytes, bottom row first>
  end
"""
import math
import struct
import sys

WIDTH, HEIGHT = 64, 48
# World x 0..16 and y 0..16 fill the frame; z 1 lies in front of z 0.
MATRIX = [(0.125, 0, 0, 0), (0, 0.125, 0, 0), (0, 0, -0.0625, 0), (-1, -1, 0, 1)]
CLEAR = (10, 20, 30, 255)
ALPHA_WORD = 255


def to_byte(c):
    return int(math.floor(min(max(c, 0.0), 1.0) * 255.0 + 0.5))


def vertex(x, y, z, u, v):
    data = struct.pack("<HHHBB", int(x * 2048), int(y * 2048), int(z * 2048), 20, 0)
    data += struct.pack("<HH", int(u * 2048), int(v * 2048))
    data += struct.pack("<HHHH", 255, 255, 255, ALPHA_WORD)
    data += struct.pack("<BBBB", 0, 0, 0, 0)
    return data + struct.pack("<BBBB", 127, 254, 127, 0) + bytes(4)


class Section:
    def __init__(self, kind, origin, size, z, texture):
        self.kind, self.origin, self.size, self.z, self.texture = kind, origin, size, z, texture

    def quad(self):
        # Corners counter-clockwise; the shared indices draw them as clockwise triangles, the
        # engine's front faces.
        w, h = self.size
        corners = [(0, 0), (w, 0), (w, h), (0, h)]
        return b"".join(vertex(x, y, self.z, x / w, y / h) for x, y in corners)

    def line(self):
        tw, th, data = self.texture
        return (f"section {self.kind} {self.origin[0]:g} {self.origin[1]:g} {self.origin[2]:g} {tw} {th} "
                f"{data.hex()} {self.quad().hex()}")

    def covers(self, wx, wy):
        s = (wx - self.origin[0]) / self.size[0]
        t = (wy - self.origin[1]) / self.size[1]
        return (s, t) if 0.0 <= s < 1.0 and 0.0 <= t < 1.0 else None

    def texel(self, s, t):
        tw, th, data = self.texture
        at = (int(t * th) * tw + int(s * tw)) * 4
        return tuple(c / 255.0 for c in data[at:at + 4])


def frame(sections):
    out = bytearray()
    for py in range(HEIGHT):
        for px in range(WIDTH):
            wx, wy = (px + 0.5) / WIDTH * 16.0, (py + 0.5) / HEIGHT * 16.0
            colour = tuple(c / 255.0 for c in CLEAR)
            # The solid kinds first (endRender1), then the translucent ones (endRender2).
            for section in sorted(sections, key=lambda s: s.kind == 9):
                at = section.covers(wx, wy)
                if at is None:
                    continue
                texel = section.texel(*at)
                fragment = texel[:3] + (texel[3] * ALPHA_WORD / 255.0,)
                if section.kind == 9:
                    a = fragment[3]
                    fragment = tuple(0.5 + (f - 0.5) * a for f in fragment[:3]) + (a,)
                    colour = tuple(f * a + c * (1.0 - a) for f, c in zip(fragment, colour))
                elif fragment[3] >= 0.1:
                    colour = fragment
            out += bytes(to_byte(c) for c in colour)
    return bytes(out)


def case(lines, label, sections):
    lines.append(f"case {label}")
    lines.append("matrix " + " ".join(f"{v:g}" for column in MATRIX for v in column))
    lines.append("clear " + bytes(CLEAR).hex())
    lines.extend(section.line() for section in sections)
    lines.append("expect " + frame(sections).hex())
    lines.append("end")


def main():
    four = (2, 2, bytes([200, 40, 40, 255, 40, 200, 40, 255, 40, 40, 200, 255, 220, 220, 60, 255]))
    glass = (2, 2, bytes([255, 255, 255, 128, 0, 0, 0, 64, 255, 0, 255, 192, 0, 255, 255, 32]))
    lines = []
    # One texture, two sections: each draws its own copy at its own origin.
    case(lines, "two-sections", [Section(0, (2, 2, 0), (4, 4), 0, four), Section(0, (9, 8, 0), (5, 6), 0, four)])
    case(lines, "glass-over-solid",
         [Section(0, (2, 2, 0), (8, 8), 0, four), Section(9, (6, 4, 0), (8, 8), 1, glass)])
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
