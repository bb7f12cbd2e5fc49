/*
 * Gives a block quad its normal and lights its vertices. The normal bytes must be in place before
 * the scene light is applied, because the light pass reads them from each vertex.
 */
#include "client/render/block/RenderBlock.h"
#include "client/render/block/SceneLightPass.h"

#include <array>
#include <cmath>
#include <cstring>

namespace QUADRON
{
void RenderBlock::computeQuadNormal(BlockQuad& quad, ZEPH::BlockVertexLayout layout)
{
    // Decoded positions are exact (codes over a power of two) and so are their differences:
    // the normal is a function of the two integer edges alone, and a mesh has few of them.
    struct Known
    {
        std::int32_t edges[6];
        std::uint8_t normal[3];
        bool set;
    };
    // One table per thread, so no locking is needed. Quads that share a slot overwrite each other,
    // which costs only a recomputation, since the full edges are compared.
    thread_local std::array<Known, 16> known{};
    const BlockVertex& v0 = quad.vertices[0];
    const BlockVertex& v1 = quad.vertices[1];
    const BlockVertex& v2 = quad.vertices[2];
    const std::int32_t edges[6] = {v1.x - v0.x, v1.y - v0.y, v1.z - v0.z, v2.x - v0.x, v2.y - v0.y, v2.z - v0.z};
    // The sum is made unsigned before the division, so negative edges still give a valid slot.
    // Edges (2048, 0, 0) and (0, 2048, 0) sum to 16 * 2048, which is slot 0.
    const std::uint32_t slot =
        std::uint32_t(edges[0] * 3 + edges[1] * 5 + edges[2] * 7 + edges[3] * 11 + edges[4] * 13 + edges[5] * 17) /
            2048u % known.size();
    Known& memo = known[slot];
    // The set flag matters for a quad with all edges zero, which would otherwise match an
    // untouched entry.
    if (!memo.set || std::memcmp(memo.edges, edges, sizeof edges) != 0)
    {
        const auto decoded = [&quad](int c, float (&p)[3]) {
            const BlockVertex& v = quad.vertices[c];
            p[0] = float(v.x) / 2048.0f;
            p[1] = float(v.y) / 2048.0f;
            p[2] = float(v.z) / 2048.0f;
        };
        float p0[3];
        float p1[3];
        float p2[3];
        decoded(0, p0);
        decoded(1, p1);
        decoded(2, p2);
        const float a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const float b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A quad without area keeps its tiny or zero vector instead of dividing by it.
        if (length > 1e-8f)
            for (float& component : n)
                component /= length;
        std::memcpy(memo.edges, edges, sizeof edges);
        for (int axis = 0; axis < 3; ++axis)
            memo.normal[axis] = BlockVertexCodes::normalByte(n[axis]);
        memo.set = true;
    }
    for (BlockVertex& vertex : quad.vertices)
        std::memcpy(vertex.normal(layout), memo.normal, 3);
}

void RenderBlock::applySceneLight(BlockQuad& quad, const RenderBlock& context, ZEPH::BlockVertexLayout layout)
{
    // One pass for the whole quad: vertices with equal normal bytes share one light computation.
    SceneLightPass pass(context);
    for (BlockVertex& vertex : quad.vertices)
        pass.apply(vertex, layout);
}
}
