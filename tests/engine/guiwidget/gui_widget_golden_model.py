#!/usr/bin/env python3
"""Model of the widget golden of GUIWidgetGoldenTest.cpp on a 64 x 64 target, drawn by the GUI
render manager through the GUI camera (content at z = 0 scaled about the centre as
gui_golden_model.py describes), over the clear colour: a progress bar (8, 24)-(56, 40), filling
from the right, at 0.25, in green (its draw colour), without a back image, whose progress and
knob images are the white pixel (2 x 2):
- the fill, the right quarter (44, 24)-(56, 40);
- the knob, the image's own size centred at three quarters of the width: (43, 31)-(45, 33).
and a static image (8, 16)-(56, 48) whose texture, 16 x 1 texels red on the left half and blue
on the right, is clipped to its right half: blue over the whole window.
Writes golden/progress_reversed.png and golden/texture_right_half.png (RGB rows from the top). Run it by hand after changing a
case:
  python3 tests/engine/guiwidget/gui_widget_golden_model.py tests/engine/guiwidget/golden
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "guirender"))
import gui_golden_model  # noqa: E402

SIZE = 64
BG = (64, 128, 192, 255)
GREEN = (0.0, 1.0, 0.0, 1.0)
FILL = (44, 24, 56, 40)
KNOB = (43, 31, 45, 33)
BLUE = (0.0, 0.0, 1.0, 1.0)
PICTURE = (8, 16, 56, 48)


def picture(layers):
    """The clear colour under the layers, each a rectangle and its colour."""
    return gui_golden_model.layered_picture(
        SIZE, BG, lambda gx, gy: [colour for rect, colour in layers if gui_golden_model.inside(rect, gx, gy)])


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "golden")
    gui_golden_model.write_png(os.path.join(folder, "progress_reversed.png"), picture([(FILL, GREEN), (KNOB, GREEN)]))
    gui_golden_model.write_png(os.path.join(folder, "texture_right_half.png"), picture([(PICTURE, BLUE)]))


if __name__ == "__main__":
    main()
