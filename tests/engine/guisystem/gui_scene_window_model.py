#!/usr/bin/env python3
"""Model of GUISceneWindowsRenderTest's window targets: a 64 x 64 target whose tree is laid out
in its own 64 x 64 pixels, the root over all of it and its orange child at (8, 16) .. (40, 48),
drawn over the target's clear (transparent black). A pixel shows the child when its centre,
taken through the GUI camera's scale about the target's centre, lies in it. Writes
golden/scene-window.png (RGB rows from the top). Run it by hand after changing the targets:
  python3 tests/engine/guisystem/gui_scene_window_model.py tests/engine/guisystem/golden
"""
import os
import sys

# The GUI camera's scale and the PNG writer of the GUI render manager's own model.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "guirender"))
from gui_golden_model import SCALE, write_png  # noqa: E402

SIDE = 64
AREA = (8, 16, 40, 48)
ORANGE = (255, 128, 0)
BLACK = (0, 0, 0)


def frame():
    left, top, right, bottom = AREA
    rows = []
    for py in range(SIDE):
        gy = SIDE / 2 + (py + 0.5 - SIDE / 2) / SCALE
        row = bytearray()
        for px in range(SIDE):
            gx = SIDE / 2 + (px + 0.5 - SIDE / 2) / SCALE
            row += bytes(ORANGE if left <= gx < right and top <= gy < bottom else BLACK)
        rows.append(bytes(row))
    return rows


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "scene-window.png"), frame())


if __name__ == "__main__":
    main()
