#include "client/gizmo/ArrowMesh.h"

#include <cmath>

namespace ZEPH
{
void ArrowMesh::build(const Sizes& sizes, std::array<Vector3, 24>& shaftVertices, std::array<Vector3, 24>& shaftNormals,
                      std::array<Quad, 12>& shaftQuads, std::array<Vector3, 13>& headVertices,
                      std::array<Vector3, 13>& headNormals, std::array<Quad, 12>* headQuads)
{
    constexpr float kDegrees30 = 0.5235988f;
    for (int k = 0; k < Sides; ++k)
    {
        const float a = kDegrees30 * static_cast<float>(k);
        const Vector3 around(std::cos(a), std::sin(a), 0.0f);
        shaftVertices[2 * k] = {sizes.shaftRadius * around.x, sizes.shaftRadius * around.y, sizes.shaftStart};
        shaftVertices[2 * k + 1] = {sizes.shaftRadius * around.x, sizes.shaftRadius * around.y, sizes.shaftEnd};
        shaftNormals[2 * k] = shaftNormals[2 * k + 1] = around;
        shaftQuads[k] = {2 * k, 2 * k + 1, 2 * k + 3, 2 * k + 2};
        headVertices[k] = {sizes.headRadius * around.x, sizes.headRadius * around.y, sizes.shaftEnd};
        headNormals[k] = around;
        if (headQuads != nullptr)
            (*headQuads)[k] = {Sides, k, (k + 1) % Sides, Sides};
    }
    shaftQuads[Sides - 1] = {22, 23, 1, 0};
    headVertices[Sides] = {0.0f, 0.0f, sizes.shaftEnd + sizes.headLength};
    headNormals[Sides] = Vector3::UNIT_Z;
}
}
