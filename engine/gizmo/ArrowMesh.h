#pragma once

#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>

namespace ZEPH
{
// The 12-sided arrow of the move handles, along local +Z: a shaft tube from shaftStart to
// shaftEnd and a head cone standing on the shaft's end with its tip headLength further on.
struct ArrowMesh
{
    static constexpr int Sides = 12;
    using Quad = std::array<std::int32_t, 4>;

    struct Sizes
    {
        float shaftRadius;
        float shaftStart;
        float shaftEnd;
        float headRadius;
        float headLength;
    };

    // Shaft vertex 2i on the start ring, 2i + 1 on the end ring, both with the ring's outward
    // normal; head vertices 0..11 on the rim, 12 the tip with normal +Z. The head's quads are
    // triangles (tip, rim k, rim k + 1, tip).
    static void build(const Sizes& sizes, std::array<Vector3, 24>& shaftVertices, std::array<Vector3, 24>& shaftNormals,
                      std::array<Quad, 12>& shaftQuads, std::array<Vector3, 13>& headVertices,
                      std::array<Vector3, 13>& headNormals, std::array<Quad, 12>* headQuads = nullptr);
};
}
