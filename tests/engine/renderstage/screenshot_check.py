#!/usr/bin/env python3
"""Runs the screenshot test into a folder of its own and lets Pillow judge what it wrote: each
file's size and mode, and its pixels against the frame the test draws (red in the bottom-left
quarter, green in the top-right one, black elsewhere), the scaled ones cropped to the centre."""
import os
import subprocess
import sys
import tempfile

from PIL import Image

W, H = 64, 48


def frame(x, y):
    """The test's frame, rows from the top."""
    left, top = x < W // 2, y < H // 2
    if left and not top:
        return (255, 0, 0)
    if not left and top:
        return (0, 255, 0)
    return (0, 0, 0)


def expected(width, height):
    """The centred crop of the frame's aspect, scaled; only texels away from the colour edges."""
    scale = min(W / width, H / height)
    crop_w, crop_h = width * scale, height * scale
    left, top = (W - crop_w) / 2, (H - crop_h) / 2
    for y in range(height):
        for x in range(width):
            sx, sy = left + (x + 0.5) * scale, top + (y + 0.5) * scale
            if abs(sx - W / 2) > scale + 1 and abs(sy - H / 2) > scale + 1:
                yield x, y, frame(int(sx), int(sy))


def main(binary):
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, PELORIN_SCREENSHOT_FOLDER=folder)
        run = subprocess.run([binary, "--gtest_filter=ScreenShotTaskTest.*"], env=env)
        if run.returncode != 0:
            return run.returncode
        for name, width, height, mode in [("whole.png", 64, 48, "RGB"), ("half.png", 32, 24, "RGB"),
                                          ("band.png", 64, 16, "RGB"), ("alpha.png", 64, 48, "RGBA")]:
            image = Image.open(os.path.join(folder, name))
            if image.size != (width, height) or image.mode != mode:
                failures.append("%s is %s %s, not %dx%d %s" % (name, image.size, image.mode, width, height, mode))
                continue
            rgb = image.convert("RGB")
            for x, y, colour in expected(width, height):
                actual = rgb.getpixel((x, y))
                if any(abs(a - e) > 2 for a, e in zip(actual, colour)):
                    failures.append("%s (%d, %d) is %s, the frame has %s" % (name, x, y, actual, colour))
                    break
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
