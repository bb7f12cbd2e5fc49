#!/usr/bin/env python3
"""Model of GUISystemFrameTest's fit frames: the logic space of 1280 x 720 (the design size) shown
on a screen of W x H, the root window over all of it and its orange child at (200, 100) .. (600,
400) in logic units, drawn in the "UI" queue's turn over a black target. A screen pixel shows the area when its centre, taken back
into logic units (x / W * 1280, y / H * 720) and through the GUI camera's scale about the
centre, lies in it. Writes golden/fit-<W>x<H>.png (RGB rows from the top). Run it by hand after
changing the frames:
  python3 tests/engine/guisystem/gui_system_fit_model.py tests/engine/guisystem/golden
"""
import os
import sys

# The GUI camera's scale and the PNG writer of the GUI render manager's own model.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "guirender"))
from gui_golden_model import SCALE, write_png  # noqa: E402

LOGIC = (1280, 720)
AREA = (200, 100, 600, 400)
ORANGE = (255, 128, 0)
BLACK = (0, 0, 0)
SCREENS = [(1280, 720), (1920, 1080)]


def frame(width, height):
    lw, lh = LOGIC
    left, top, right, bottom = AREA
    rows = []
    for py in range(height):
        gy = lh / 2 + ((py + 0.5) / height * lh - lh / 2) / SCALE
        row = bytearray()
        for px in range(width):
            gx = lw / 2 + ((px + 0.5) / width * lw - lw / 2) / SCALE
            row += bytes(ORANGE if left <= gx < right and top <= gy < bottom else BLACK)
        rows.append(bytes(row))
    return rows


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")
    os.makedirs(folder, exist_ok=True)
    for width, height in SCREENS:
        write_png(os.path.join(folder, "fit-%dx%d.png" % (width, height)), frame(width, height))


if __name__ == "__main__":
    main()
