#!/usr/bin/env python3
"""Model of the irregular window's golden of GUIIrregularGoldenTest.cpp on a 256 x 256 target,
drawn by the irregular renderer through the GUI camera as gui_image_golden_model.py describes:
- diamond: a 100 x 50 window at (78, 103) with the ratio points (1, 0), (0, 1), (-1, 0), (0, -1),
  a diamond touching the middle of each edge, (178, 128), (128, 153), (78, 128), (128, 103),
  filled in its draw colour (1, 0.5, 0, 0.75).
Writes golden/irregular_diamond.png (RGB rows from the top). Run it by hand after changing it:
  python3 tests/engine/guiwidget/gui_irregular_golden_model.py tests/engine/guiwidget/golden
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "guiimage"))
sys.path.insert(0, os.path.join(HERE, "..", "guirender"))
import gui_golden_model  # noqa: E402
import gui_image_golden_model as image_model  # noqa: E402

DIAMOND = [(178, 128), (128, 153), (78, 128), (128, 103)]
COLOUR = (1.0, 0.5, 0.0, 0.75)


def diamond():
    return image_model.filled_polygon(DIAMOND, [gui_golden_model.byte(c) / 255.0 for c in COLOUR])

def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "golden")
    gui_golden_model.write_png(os.path.join(folder, "irregular_diamond.png"), diamond())


if __name__ == "__main__":
    main()
