#!/usr/bin/env python3
"""Reads the atlas description fixtures with the standard library's XML and property-list
readers and checks that they give the records the engine's readers are expected to give.

    atlas_records_model.py FIXTURE_DIR
"""
import pathlib
import plistlib
import re
import sys
import xml.etree.ElementTree as ElementTree


def halve(value):
    return int(value / 2)


def xml_records(path):
    atlas = ElementTree.parse(path).getroot()
    assert atlas.tag == "TextureAtlas"
    width, height = int(atlas.get("width", 0)), int(atlas.get("height", 0))
    records = {}
    for sprite in atlas.iter("sprite"):
        w, h = int(sprite.get("w", 0)), int(sprite.get("h", 0))
        source_w, source_h = int(sprite.get("oW", w)), int(sprite.get("oH", h))
        offset_x = halve(w) - halve(source_w) + int(sprite.get("oX", 0))
        offset_y = halve(h) - halve(source_h) + int(sprite.get("oY", 0))
        key = sprite.get("n", "").rsplit("/", 1)[-1]
        records[key] = (offset_x, offset_y, w, h, source_w, source_h, int(sprite.get("x", 0)),
                        int(sprite.get("y", 0)), width, height)
    return records


def numbers(text):
    return [int(n) for n in re.findall(r"-?\d+", text)]


def plist_records(path):
    with open(path, "rb") as stream:
        root = plistlib.load(stream)
    width, height = numbers(root["metadata"]["size"])
    records = {}
    for name, frame in root["frames"].items():
        x, y, rect_w, rect_h = numbers(frame["textureRect"])
        w, h = numbers(frame["spriteSize"])
        assert (rect_w, rect_h) == (w, h), name
        records[name] = tuple(numbers(frame["spriteOffset"]) + [w, h] + numbers(frame["spriteSourceSize"]) +
                              [x, y, width, height])
    return records


def main():
    folder = pathlib.Path(sys.argv[1])
    expected = {}
    for line in (folder / "records.txt").read_text().splitlines():
        if line and not line.startswith("#"):
            file, name, *values = line.split()
            expected.setdefault(file, {})[name] = tuple(int(v) for v in values)
    read = {"page.xml": xml_records(folder / "page.xml"), "page.plist": plist_records(folder / "page.plist")}
    failed = False
    for file, records in expected.items():
        if read[file] != records:
            print(f"{file}: read {read[file]}, expected {records}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
