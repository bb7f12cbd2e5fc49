"""Skinned boxes: a sub-mesh of a skinned description may list boxes instead of vertices.

  "boxes": [{"bone": 3, "min": [x, y, z], "max": [x, y, z]}]

Each box becomes 24 vertices (four a face, with the face's normal and a unit square of texture
coordinates) and 12 triangles, clockwise seen from outside (the engine's front side, with back
faces culled), every vertex bound to its one bone with weight 1. The palette is
the sub-mesh's "palette" when given (every box's bone must be in it), else the boxes' bones in
ascending order; a vertex's blend index is its bone's place in the palette.
"""

from writer_bytes import MeshError

# Per face: the normal and the four corners as (x, y, z) picks of min (0) or max (1),
# counter-clockwise seen from outside.
BOX_FACES = [
    ((1, 0, 0), [(1, 0, 0), (1, 1, 0), (1, 1, 1), (1, 0, 1)]),
    ((-1, 0, 0), [(0, 0, 1), (0, 1, 1), (0, 1, 0), (0, 0, 0)]),
    ((0, 1, 0), [(0, 1, 1), (1, 1, 1), (1, 1, 0), (0, 1, 0)]),
    ((0, -1, 0), [(0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1)]),
    ((0, 0, 1), [(0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]),
    ((0, 0, -1), [(1, 0, 0), (0, 0, 0), (0, 1, 0), (1, 1, 0)]),
]
FACE_UVS = [(0, 1), (1, 1), (1, 0), (0, 0)]


def box_vertices(box, slot):
    low, high = box["min"], box["max"]
    if any(low[axis] > high[axis] for axis in range(3)):
        raise MeshError("a box's minimum %s lies above its maximum %s" % (low, high))
    vertices, triangles = [], []
    for normal, corners in BOX_FACES:
        first = len(vertices)
        for corner, uv in zip(corners, FACE_UVS):
            position = [high[axis] if corner[axis] else low[axis] for axis in range(3)]
            vertices.append({"position": position, "normal": list(normal), "uv": list(uv),
                             "blend_indices": [slot, 0, 0, 0], "blend_weights": [1, 0, 0]})
        # The corners run counter-clockwise: the triangles take them backwards.
        triangles += [[first, first + 2, first + 1], [first, first + 3, first + 2]]
    return vertices, triangles


def expand_boxes(sub_mesh):
    """A copy of the sub-mesh with its boxes turned into vertices, triangles and a palette."""
    boxes = sub_mesh.get("boxes")
    if boxes is None:
        return sub_mesh
    bones = sorted({int(box["bone"]) for box in boxes})
    palette = [int(bone) for bone in sub_mesh.get("palette", bones)]
    expanded = dict(sub_mesh)
    expanded["palette"] = palette
    vertices, triangles = [], []
    for box in boxes:
        bone = int(box["bone"])
        if bone not in palette:
            raise MeshError("box of bone %d: the bone is not in the palette %s" % (bone, palette))
        box_points, box_triangles = box_vertices(box, palette.index(bone))
        offset = len(vertices)
        vertices += box_points
        triangles += [[corner + offset for corner in triangle] for triangle in box_triangles]
    expanded["vertices"] = vertices
    expanded["triangles"] = triangles
    del expanded["boxes"]
    return expanded
