/*
 * Fills the caller's arrays with an arrow: GizmoMeshParts makes the shaft, then twelve 30-degree
 * steps lay the head's rim, and the tip goes last.
 */
#include "engine/gizmo/ArrowMesh.h"

#include "engine/gizmo/GizmoMeshParts.h"

#include <cmath>

namespace ZEPH
{
void ArrowMesh::build(const Sizes& sizes, std::array<Vector3, 24>& shaftVertices, std::array<Vector3, 24>& shaftNormals,
                      std::array<Quad, 12>& shaftQuads, std::array<Vector3, 13>& headVertices,
                      std::array<Vector3, 13>& headNormals, std::array<Quad, 12>* headQuads)
{
    GizmoMeshParts::buildShaft(sizes.shaftRadius, sizes.shaftStart, sizes.shaftEnd, shaftVertices, shaftNormals,
                               shaftQuads);
    constexpr float kDegrees30 = 0.5235988f;
    for (int k = 0; k < Sides; ++k)
    {
        const float a = kDegrees30 * static_cast<float>(k);
        const Vector3 around(std::cos(a), std::sin(a), 0.0f);
        headVertices[k] = {sizes.headRadius * around.x, sizes.headRadius * around.y, sizes.shaftEnd};
        // The rim normals point straight out from the axis, without the cone's slope.
        headNormals[k] = around;
        // The modulo closes the cone: k = 11 gives {12, 11, 0, 12}.
        if (headQuads != nullptr)
            (*headQuads)[k] = {Sides, k, (k + 1) % Sides, Sides};
    }
    headVertices[Sides] = {0.0f, 0.0f, sizes.shaftEnd + sizes.headLength};
    headNormals[Sides] = Vector3::UNIT_Z;
}
}
