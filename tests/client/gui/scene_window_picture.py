#!/usr/bin/env python3
"""The frame a scene window's quad should draw: its texture, read back from its target, mapped
onto the quad's corners as scene_window_model.py places them, seen through a view-projection
and blended over a clear colour.

usage: scene_window_picture.py texture.rgba tw th frame_w frame_h r g b m00 .. m33 out.ppm
                               mask.pgm -- <scene_window_model.py arguments>
The texture's rows come bottom first, as the driver reads them back; the matrix acts on row
vectors (x, y, z, 1). Writes the expected frame (rows from the top) and a mask that is white
where a pixel is judged: pixels within a pixel and a half of the quad's edge may go either way.
"""
import subprocess
import sys
from pathlib import Path


def row_times(point, m):
    return [sum(point[r] * m[r * 4 + c] for r in range(4)) for c in range(4)]


def texel(data, tw, th, x, y):
    x = min(max(x, 0), tw - 1)
    y = min(max(y, 0), th - 1)
    at = (y * tw + x) * 4
    return data[at:at + 4]


def sample(data, tw, th, u, v):
    # Linear filtering with the edges clamped, texel centres at half steps.
    fx, fy = u * tw - 0.5, v * th - 0.5
    x0, y0 = int(fx // 1), int(fy // 1)
    ax, ay = fx - x0, fy - y0
    out = [0.0] * 4
    for dx, dy, w in ((0, 0, (1 - ax) * (1 - ay)), (1, 0, ax * (1 - ay)), (0, 1, (1 - ax) * ay), (1, 1, ax * ay)):
        t = texel(data, tw, th, x0 + dx, y0 + dy)
        for k in range(4):
            out[k] += t[k] * w
    return out


def main(argv):
    split = argv.index("--")
    args, model_args = argv[:split], argv[split + 1:]
    texture, tw, th, fw, fh = args[0], int(args[1]), int(args[2]), int(args[3]), int(args[4])
    clear = [float(v) for v in args[5:8]]
    m = [float(v) for v in args[8:24]]
    out_ppm, out_mask = args[24], args[25]
    data = Path(texture).read_bytes()

    corners_text = subprocess.run([sys.executable, str(Path(__file__).with_name("scene_window_model.py"))] + model_args,
                                  capture_output=True, text=True, check=True).stdout.split("\n")
    pixels = bytearray()
    mask = bytearray()
    if corners_text[0].strip() == "skipped":
        quad = None
    else:
        corners = {}
        for line in corners_text[:4]:
            x, y, z, u, v = line.split()
            corners[(int(u), int(v))] = [float(x), float(y), float(z)]
        origin = corners[(0, 0)]
        along_u = [corners[(1, 0)][k] - origin[k] for k in range(3)]
        along_v = [corners[(0, 1)][k] - origin[k] for k in range(3)]
        k0 = row_times(origin + [1.0], m)
        ku = row_times(along_u + [0.0], m)
        kv = row_times(along_v + [0.0], m)
        quad = (k0, ku, kv)
        margin_u, margin_v = 1.5, 1.5

    clear_colour = [c * 255 for c in clear]
    rows = []
    for row in range(fh):
        line, line_mask = bytearray(), bytearray()
        ny = (row + 0.5) / fh * 2 - 1
        for column in range(fw):
            nx = (column + 0.5) / fw * 2 - 1
            colour, judged = list(clear_colour), True
            if quad is not None:
                k0, ku, kv = quad
                # (k0 + u ku + v kv).xy = n (k0 + u ku + v kv).w
                a1, b1, c1 = ku[0] - nx * ku[3], kv[0] - nx * kv[3], -(k0[0] - nx * k0[3])
                a2, b2, c2 = ku[1] - ny * ku[3], kv[1] - ny * kv[3], -(k0[1] - ny * k0[3])
                det = a1 * b2 - a2 * b1
                if abs(det) > 1e-12:
                    u = (c1 * b2 - c2 * b1) / det
                    v = (a1 * c2 - a2 * c1) / det
                    w = k0[3] + u * ku[3] + v * kv[3]
                    # How far inside, in frame pixels, measured along each texture direction.
                    du = 1.0 / max(1e-9, pixel_span(quad, u, v, fw, fh, "u"))
                    dv = 1.0 / max(1e-9, pixel_span(quad, u, v, fw, fh, "v"))
                    inside = w > 0 and 0 <= u <= 1 and 0 <= v <= 1
                    near_edge = (min(abs(u), abs(1 - u)) < margin_u * du) or (min(abs(v), abs(1 - v)) < margin_v * dv)
                    if near_edge:
                        judged = False
                    elif inside:
                        t = sample(data, tw, th, u, v)
                        alpha = t[3] / 255.0
                        colour = [t[k] * alpha + clear_colour[k] * (1 - alpha) for k in range(3)]
            line += bytes(int(min(255, max(0, round(c)))) for c in colour[:3])
            line_mask.append(255 if judged else 0)
        rows.append((line, line_mask))
    # Rows were made bottom first.
    for line, line_mask in reversed(rows):
        pixels += line
        mask += line_mask
    Path(out_ppm).write_bytes(b"P6\n%d %d\n255\n" % (fw, fh) + bytes(pixels))
    Path(out_mask).write_bytes(b"P5\n%d %d\n255\n" % (fw, fh) + bytes(mask))


def pixel_span(quad, u, v, fw, fh, direction):
    """Frame pixels covered by one whole unit of u (or v) at (u, v)."""
    k0, ku, kv = quad

    def screen(uu, vv):
        c = [k0[k] + uu * ku[k] + vv * kv[k] for k in range(4)]
        if c[3] <= 1e-9:
            return None
        return (c[0] / c[3] * fw / 2, c[1] / c[3] * fh / 2)

    step = 1e-3
    a = screen(u, v)
    b = screen(u + step, v) if direction == "u" else screen(u, v + step)
    if a is None or b is None:
        return 1e-9
    return ((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2) ** 0.5 / step


if __name__ == "__main__":
    main(sys.argv[1:])
