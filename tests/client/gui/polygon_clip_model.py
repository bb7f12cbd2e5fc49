#!/usr/bin/python3
"""Areas of polygon intersections, as GUIPolygonClipperTest.cpp asks (Debian's python3-shapely).
Reads one case a line from the file named by the only argument: the subject's coordinates, "|",
then the clip polygon's ("x y x y ..."); prints one area a line, in the same order."""
import sys

from shapely.geometry import Polygon


def polygon(text):
    values = [float(v) for v in text.split()]
    return Polygon(list(zip(values[0::2], values[1::2])))


with open(sys.argv[1]) as cases:
    for line in cases:
        subject, clip = line.split("|")
        print(repr(polygon(subject).intersection(polygon(clip)).area))
