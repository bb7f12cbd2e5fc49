#!/usr/bin/env python3
"""Writes ".mesh" / ".skin" files (versions 1 to 4), ".matl" material lists, and the skeleton
(".skel") and animation (".anim") files of skinned figures (described in anim_files.py).

Usage: mesh_writer.py INPUT OUTPUT [--version N]

INPUT is a JSON description or a Wavefront OBJ file; OUTPUT ends with ".mesh", ".skin", ".skel"
or ".anim". The mesh layout is the engine's (engine/model/MeshStream.cpp), little-endian and
packed. A mesh description:

  {"version": 2, "skinned": false,
   "sub_meshes": [{"name": "body", "texture": "body.png",
                   "normal_texture": "", "extra_texture": "", "specular_texture": "",
                   "palette": [0, 3],
                   "vertices": [{"position": [x, y, z], "normal": [x, y, z],
                                 "color": [r, g, b, a], "uv": [u, v], "uv2": [u, v],
                                 "blend_indices": [i, j, k, l], "blend_weights": [a, b, c]}],
                   "triangles": [[0, 1, 2]],
                   "box": [[min x, y, z], [max x, y, z]]}],
   "material": {"name": "Stone", "params": {"tint": {"type": "vec4", "value": "1,1,1,1"}}}}

A vertex attribute is written when every vertex of its sub-mesh has it (position and "uv" are
always written, missing ones as zeros); blend indices and weights when "skinned" is true. The
box defaults to the vertices' box. A skinned sub-mesh may give "boxes" instead of vertices
(skinned_boxes.py): one bone each, weight 1. The three extra texture names are written by version 4
only, the palette by skinned files of version 3 and later, and version 1 holds exactly one
sub-mesh. With "material" the ".matl" list is written beside OUTPUT.

An OBJ gives one sub-mesh per material group ("usemtl"), named after the material, its texture
the group's "map_Kd" of the OBJ's material library when there is one; polygons are split into
fans; the version comes from --version (default 2).

Refused (exit status 1, nothing written): names of 260 bytes or more, sub-meshes of more than
65536 vertices and indices at or past their sub-mesh's vertex count.
"""

import json
import os
import sys

from anim_files import animation_bytes, read_description, skeleton_bytes
from skinned_boxes import expand_boxes
from writer_bytes import MeshError, Out

MAX_VERTICES = 65536


def flags_of(sub_mesh):
    vertices = sub_mesh.get("vertices", [])
    has = lambda key: bool(vertices) and all(key in vertex for vertex in vertices)
    return has("normal"), has("color"), has("uv2")


def box_of(sub_mesh):
    if "box" in sub_mesh:
        return sub_mesh["box"]
    positions = [vertex.get("position", [0, 0, 0]) for vertex in sub_mesh.get("vertices", [])]
    if not positions:
        return [[0, 0, 0], [0, 0, 0]]
    return [[min(p[axis] for p in positions) for axis in range(3)],
            [max(p[axis] for p in positions) for axis in range(3)]]


def check_sub_mesh(sub_mesh, index):
    vertices = sub_mesh.get("vertices", [])
    if len(vertices) > MAX_VERTICES:
        raise MeshError("sub-mesh %d has %d vertices, more than %d" % (index, len(vertices), MAX_VERTICES))
    for triangle in sub_mesh.get("triangles", []):
        if len(triangle) != 3:
            raise MeshError("sub-mesh %d: a triangle has %d corners" % (index, len(triangle)))
        for corner in triangle:
            if not 0 <= corner < len(vertices):
                raise MeshError("sub-mesh %d: index %d is not below its %d vertices" % (index, corner, len(vertices)))


def write_vertices(out, sub_mesh, flags, skinned):
    normal, color, uv2 = flags
    vertices = sub_mesh.get("vertices", [])
    out.u32(len(vertices))
    for vertex in vertices:
        out.f32(*vertex.get("position", [0, 0, 0]))
        if normal:
            out.f32(*vertex["normal"])
        if color:
            for channel in vertex["color"]:
                out.u8(channel)
        out.f32(*vertex.get("uv", [0, 0]))
        if uv2:
            out.f32(*vertex["uv2"])
        if skinned:
            for index in vertex.get("blend_indices", [0, 0, 0, 0]):
                out.u8(index)
            out.f32(*vertex.get("blend_weights", [1, 0, 0]))


def write_triangles_and_box(out, sub_mesh):
    triangles = sub_mesh.get("triangles", [])
    out.u32(len(triangles))
    for triangle in triangles:
        for corner in triangle:
            out.u16(corner)
    low, high = box_of(sub_mesh)
    out.f32(*low)
    out.f32(*high)


def mesh_bytes(description):
    version = int(description.get("version", 2))
    skinned = bool(description.get("skinned", False))
    sub_meshes = [expand_boxes(sub_mesh) for sub_mesh in description.get("sub_meshes", [])]
    if not 1 <= version <= 4:
        raise MeshError("version %d: this writer writes versions 1 to 4" % version)
    for index, sub_mesh in enumerate(sub_meshes):
        check_sub_mesh(sub_mesh, index)
    out = Out()
    out.u32(version)
    if version == 1:
        if len(sub_meshes) != 1:
            raise MeshError("version 1 holds exactly one sub-mesh, not %d" % len(sub_meshes))
        sub_mesh = sub_meshes[0]
        normal, color, _ = flags_of(sub_mesh)
        out.name(sub_mesh.get("texture", ""), "texture name")
        out.u8(normal)
        out.u8(color)
        out.zeros(78)
        write_vertices(out, sub_mesh, (normal, color, False), skinned)
        write_triangles_and_box(out, sub_mesh)
        return bytes(out.data)
    out.u32(len(sub_meshes))
    out.zeros(72)
    for sub_mesh in sub_meshes:
        flags = flags_of(sub_mesh)
        out.name(sub_mesh.get("name", ""), "sub-mesh name")
        out.name(sub_mesh.get("texture", ""), "texture name")
        if version == 4:
            for key in ("normal_texture", "extra_texture", "specular_texture"):
                out.name(sub_mesh.get(key, ""), key.replace("_", " ") + " name")
        for flag in flags:
            out.u8(flag)
        out.u8(0)
        out.u32(0)
        out.zeros(72)
        if skinned and version >= 3:
            palette = sub_mesh.get("palette", [])
            out.u32(len(palette))
            for bone in palette:
                out.u32(bone)
        write_vertices(out, sub_mesh, flags, skinned)
        write_triangles_and_box(out, sub_mesh)
    return bytes(out.data)


def material_list_text(material):
    params = {name: {"type": str(param["type"]), "value": str(param["value"])}
              for name, param in material.get("params", {}).items()}
    return json.dumps({"MtlName": str(material["name"]), "Params": params}, indent=2) + "\n"


def material_list_path(output):
    for extension in (".mesh", ".skin"):
        if output.endswith(extension):
            return output.replace(extension, ".matl")
    raise MeshError("%s: the output must end with .mesh or .skin" % output)


def obj_material_textures(obj_path, library_names):
    textures = {}
    for library in library_names:
        path = os.path.join(os.path.dirname(obj_path), library)
        if not os.path.exists(path):
            continue
        current = None
        with open(path, encoding="utf-8") as lines:
            for line in lines:
                parts = line.split()
                if len(parts) >= 2 and parts[0] == "newmtl":
                    current = parts[1]
                elif len(parts) >= 2 and parts[0] == "map_Kd" and current is not None:
                    textures[current] = parts[-1]
    return textures


def obj_description(path, version):
    positions, uvs, normals = [], [], []
    groups, order = {}, []
    libraries = []
    current = "default"

    def resolve(table, text):
        index = int(text)
        return table[index - 1] if index > 0 else table[index]

    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            parts = line.split()
            if not parts or parts[0].startswith("#"):
                continue
            try:
                if parts[0] == "v":
                    positions.append([float(value) for value in parts[1:4]])
                elif parts[0] == "vt":
                    uvs.append([float(value) for value in parts[1:3]])
                elif parts[0] == "vn":
                    normals.append([float(value) for value in parts[1:4]])
                elif parts[0] == "usemtl":
                    current = parts[1] if len(parts) > 1 else "default"
                elif parts[0] == "mtllib":
                    libraries.extend(parts[1:])
                elif parts[0] == "f":
                    group = groups.get(current)
                    if group is None:
                        group = groups[current] = {"keys": {}, "vertices": [], "triangles": []}
                        order.append(current)
                    corners = []
                    for corner in parts[1:]:
                        fields = (corner.split("/") + ["", ""])[:3]
                        key = tuple(fields)
                        if key not in group["keys"]:
                            vertex = {"position": resolve(positions, fields[0])}
                            vertex["uv"] = resolve(uvs, fields[1]) if fields[1] else [0.0, 0.0]
                            if fields[2]:
                                vertex["normal"] = resolve(normals, fields[2])
                            group["keys"][key] = len(group["vertices"])
                            group["vertices"].append(vertex)
                        corners.append(group["keys"][key])
                    for i in range(1, len(corners) - 1):
                        group["triangles"].append([corners[0], corners[i], corners[i + 1]])
            except (ValueError, IndexError) as error:
                raise MeshError("%s:%d: %s" % (path, number, error))
    textures = obj_material_textures(path, libraries)
    sub_meshes = [{"name": name, "texture": textures.get(name, ""), "vertices": groups[name]["vertices"],
                   "triangles": groups[name]["triangles"]} for name in order]
    return {"version": version, "skinned": False, "sub_meshes": sub_meshes}


def main(arguments):
    version = 2
    if "--version" in arguments:
        at = arguments.index("--version")
        version = int(arguments[at + 1])
        del arguments[at:at + 2]
    if len(arguments) != 2:
        sys.stderr.write(__doc__)
        return 2
    source, output = arguments
    try:
        matl = None
        if source.lower().endswith(".obj"):
            description = obj_description(source, version)
        else:
            description = read_description(source)
        if output.endswith(".skel"):
            data = skeleton_bytes(description)
        elif output.endswith(".anim"):
            data = animation_bytes(description, os.path.dirname(os.path.abspath(source)))
        else:
            data = mesh_bytes(description)
            material = description.get("material")
            matl = material_list_text(material) if material is not None else None
            matl_path = material_list_path(output)
    except (MeshError, OSError, ValueError, KeyError, TypeError) as error:
        sys.stderr.write("mesh_writer: %s: %s\n" % (source, error))
        return 1
    with open(output, "wb") as out:
        out.write(data)
    if matl is not None:
        with open(matl_path, "w", encoding="utf-8") as out:
            out.write(matl)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
