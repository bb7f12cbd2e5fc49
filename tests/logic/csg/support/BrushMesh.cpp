/*
 * Converts between brushes and judge meshes by swapping the last two corners of each triangle,
 * which turns one winding into the other.
 */
#include "tests/logic/csg/support/BrushMesh.h"

namespace CsgJudge
{
std::shared_ptr<QUADRON::CSGBrush> toBrush(const Mesh& mesh, int colourValue)
{
    std::vector<ZEPH::Vector3> vertices;
    std::vector<ZEPH::Vector2> uvs;
    // Shared points are written out again for each triangle, and coordinates narrow from double to
    // float.
    for (const auto& t : mesh.triangles)
        for (int corner : {t[0], t[2], t[1]})
        {
            const Point& p = mesh.points[std::size_t(corner)];
            vertices.emplace_back(float(p.x), float(p.y), float(p.z));
            uvs.emplace_back(float(p.x), float(p.z));
        }
    auto brush = QUADRON::CSGBrush::create();
    brush->build(vertices, uvs, std::vector<std::int32_t>(mesh.triangles.size(), colourValue), {}, {}, {});
    return brush;
}

Mesh toMesh(const QUADRON::CSGBrush& brush)
{
    Mesh mesh;
    for (const auto& face : brush.faces)
    {
        // Index of this face's first point: the second face starts at 3 and becomes {3, 5, 4}.
        // Equal points are not merged, so neighbouring faces share no indices.
        const int first = int(mesh.points.size());
        for (const ZEPH::Vector3& v : face.vertices)
            mesh.points.push_back({v.x, v.y, v.z});
        mesh.triangles.push_back({first, first + 2, first + 1});
    }
    return mesh;
}
}
