#!/usr/bin/env python3
"""Model of the window golden of GUIWindowGoldenTest.cpp on a 64 x 64 target, drawn by the GUI
render manager through the GUI camera (content at z = 0 scaled about the centre as
gui_golden_model.py describes), over the clear colour: a root without background and three
children, each a background of the white pixel:
- (4, 4)-(28, 28) red at half alpha;
- a clipping window (36, 4)-(60, 28) whose child (44, 12)-(76, 44) is green, its quad cut to the
  clipping window;
- (20, 40)-(44, 52) yellow, turned a quarter about its centre (32, 46) by an action.
Writes golden/windows.png (RGB rows from the top). Run it by hand after changing a case:
  python3 tests/engine/guiwindow/gui_window_golden_model.py tests/engine/guiwindow/golden
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "guirender"))
import gui_golden_model  # noqa: E402

SIZE = 64
BG = (64, 128, 192, 255)
HALF_RED = (1.0, 0.0, 0.0, 0.5)
GREEN = (0.0, 1.0, 0.0, 1.0)
YELLOW = (1.0, 1.0, 0.0, 1.0)


def turned_back(x, y, centre, degrees):
    """The point of the unturned rectangle that the turn carries to (x, y)."""
    angle = math.radians(-degrees)
    dx, dy = x - centre[0], y - centre[1]
    return (centre[0] + dx * math.cos(angle) - dy * math.sin(angle),
            centre[1] + dx * math.sin(angle) + dy * math.cos(angle))


def windows():
    inside = gui_golden_model.inside

    def colours_at(gx, gy):
        layers = []
        if inside((4, 4, 28, 28), gx, gy):
            layers.append(HALF_RED)
        if inside((44, 12, 76, 44), gx, gy) and inside((36, 4, 60, 28), gx, gy):
            layers.append(GREEN)
        if inside((20, 40, 44, 52), *turned_back(gx, gy, (32, 46), 90)):
            layers.append(YELLOW)
        return layers

    return gui_golden_model.layered_picture(SIZE, BG, colours_at)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "golden")
    gui_golden_model.write_png(os.path.join(folder, "windows.png"), windows())


if __name__ == "__main__":
    main()
