#!/usr/bin/env python3
"""Layout files for the window layout tests, and the judge of the JSON the writer makes.

  layout_files.py binary FOLDER   writes the binary layouts (struct, little-endian) and the
                                  JSON twins the tests compare them with
  layout_files.py judge FILE      exit 0 when FILE is byte for byte what json.dumps(indent=4,
                                  ensure_ascii=False) makes of its own parse
"""
import json
import os
import struct
import sys

TYPE_IDS = {"DefaultWindow": 1}
PROPERTY_IDS = {"Area": 7, "Text": 14, "DrawColor": 5, "BackgroundColor": 23, "Level": 21}
LONG_TEXT = "long " * 1000  # past 4096 bytes: any length a 2-byte field holds is read

# Three levels with text, colour and area properties; one child of a type id nobody registered.
TREE = {
    "Type": "DefaultWindow", "Name": "root",
    "Property": [("Area", "{{0,0},{0,0},{0,200},{0,100}}"), ("DrawColor", "1 0 0 1"), ("Text", "h\u00e9llo")],
    "Window": [
        {"Type": "DefaultWindow", "Name": "panel",
         "Property": [("Area", "{{0.5,0},{0,10},{1,0},{0,90}}"), ("BackgroundColor", "0 0 1 0.5")],
         "Window": [
             {"Type": "DefaultWindow", "Name": "label", "Property": [("Text", LONG_TEXT), ("Level", "7")]},
         ]},
        {"TypeId": 99, "Type": "DefaultWindow", "Name": "stranger", "Property": [("Text", "odd")]},
    ],
}


def string(text):
    data = text.encode("utf-8") if isinstance(text, str) else text
    return struct.pack("<H", len(data)) + data


def record(window):
    out = struct.pack("<H", len(window["Property"]))
    for name, value in window["Property"]:
        out += struct.pack("<H", PROPERTY_IDS[name]) + string(value)
    children = window.get("Window", [])
    out += struct.pack("<H", len(children))
    for child in children:
        out += struct.pack("<H", child.get("TypeId", TYPE_IDS[child["Type"]])) + string(child["Name"]) + record(child)
    return out


def layout(window, name=None):
    name = window["Name"] if name is None else name
    return struct.pack("<HH", 0, TYPE_IDS[window["Type"]]) + string(name) + record(window)


def json_record(window):
    out = {"Type": window["Type"], "Name": window["Name"],
           "Property": [{"Name": n, "Value": v} for n, v in window["Property"]]}
    if window.get("Window"):
        out["Window"] = [json_record(child) for child in window["Window"]]
    return out


def nested(depth):
    """A layout whose windows nest depth levels, each but the last with one child "n"."""
    level = struct.pack("<HHH", 0, 1, 1) + string("n")
    return struct.pack("<HH", 0, 1) + string("deep") + level * (depth - 1) + struct.pack("<HH", 0, 0)


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def binary(folder):
    os.makedirs(folder, exist_ok=True)
    tree = layout(TREE)
    write(folder, "tree.binary", tree)
    write(folder, "tree.json", json.dumps({"Dialog": {"Window": json_record(TREE)}}).encode("utf-8"))
    # A name cut at its zero byte.
    write(folder, "zero.binary", struct.pack("<HH", 0, 1) + string(b"cut\0here") + struct.pack("<HH", 0, 0))
    # a.json and a.binary differ in the root's name, so the test sees which was read.
    plain = {"Type": "DefaultWindow", "Name": "from-json", "Property": []}
    write(folder, "a.json", json.dumps({"Dialog": {"Window": plain}}).encode("utf-8"))
    write(folder, "a.binary", layout(plain, "from-binary"))
    write(folder, "b.txt", json.dumps({"Dialog": {"Window": plain}}).encode("utf-8"))
    write(folder, "c.binary", layout(plain, "no-extension"))
    # Cut short: inside the header, inside the root's name, inside a property value, inside a
    # child's record, and before the root's child count.
    write(folder, "cut_header.binary", tree[:3])
    write(folder, "cut_name.binary", tree[:7])
    value_end = tree.index("h\u00e9llo".encode("utf-8"))
    write(folder, "cut_string.binary", tree[:value_end + 2])
    write(folder, "cut_child.binary", tree[:tree.index(b"label") + 5])
    write(folder, "cut_count.binary", layout(plain)[:-2])
    write(folder, "deep_ok.binary", nested(256))
    write(folder, "deep.binary", nested(257))
    write(folder, "very_deep.binary", nested(100000))


def judge(path):
    with open(path, "rb") as f:
        data = f.read()
    expected = json.dumps(json.loads(data.decode("utf-8")), indent=4, ensure_ascii=False).encode("utf-8")
    if data != expected:
        sys.stderr.write("written:\n%s\njson.dumps:\n%s\n" % (data.decode("utf-8"), expected.decode("utf-8")))
        return 1
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "binary":
        binary(sys.argv[2])
        sys.exit(0)
    sys.exit(judge(sys.argv[2]))
