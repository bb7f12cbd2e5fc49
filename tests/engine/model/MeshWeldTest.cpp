/*
 * Checks that welding merges vertices with equal keys into the first of them, records in remap
 * where each old vertex went, and rewrites the triangles to match. Small hand-made inputs have
 * their results spelled out, and the mode decides whether the normal is part of the key. Where
 * meshoptimizer is available, a larger generated set is compared with that library's remap over
 * the same key bytes.
 */
#include "engine/model/MeshWeld.h"

#include <gtest/gtest.h>

#include <cstring>

#ifdef PELORIN_HAVE_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

namespace ZEPH
{
namespace
{
// Writes the position at byte 0, the normal at 12, one colour byte at 24 and the first UV pair at
// 28. The braces zero the remaining bytes, so vertices made from equal arguments are equal byte
// for byte.
MeshWeldVertex weldVertex(float x, float y, float u, float v, float nz = 1.0f, std::uint8_t colour = 0)
{
    MeshWeldVertex vertex{};
    const float position[3] = {x, y, 0.0f};
    const float normal[3] = {0.0f, 0.0f, nz};
    const float uv[2] = {u, v};
    std::memcpy(vertex.bytes, position, 12);
    std::memcpy(vertex.bytes + 12, normal, 12);
    vertex.bytes[24] = colour;
    std::memcpy(vertex.bytes + 28, uv, 8);
    return vertex;
}

// A quad as two triangles of six vertices whose shared corners are equal.
MeshWeldWork sixVertexQuad()
{
    MeshWeldWork work;
    work.vertices = {weldVertex(0, 0, 0, 0), weldVertex(1, 0, 1, 0), weldVertex(1, 1, 1, 1),
                     weldVertex(0, 0, 0, 0), weldVertex(1, 1, 1, 1), weldVertex(0, 1, 0, 1)};
    work.triangles = {{0, 1, 2}, {3, 4, 5}};
    return work;
}
}

TEST(MeshWeld, AQuadOfSixVerticesBecomesFourAndARepeatedTriangleIsKeptOnce)
{
    MeshWeldWork work = sixVertexQuad();
    // Added in turn: an exact repeat, the same corners in reverse order, and a triangle with a
    // single corner. Five triangles go in and four come out, in their first-seen order.
    work.triangles.push_back({0, 1, 2});
    work.triangles.push_back({2, 1, 0});
    work.triangles.push_back({0, 0, 0});
    work.weld(MeshWeldMode::PositionAndUV);
    EXPECT_EQ(work.vertices.size(), 4u);
    // Old vertices 3 and 4 equal 0 and 2, and old vertex 5 becomes the fourth kept one, so
    // triangle {3, 4, 5} turns into {0, 2, 3}.
    EXPECT_EQ(work.remap, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    // The reversed triangle faces the other way and the degenerate one stays.
    const std::vector<std::array<std::uint32_t, 3>> expected{{0, 1, 2}, {0, 2, 3}, {2, 1, 0}, {0, 0, 0}};
    EXPECT_EQ(work.triangles, expected);
}

TEST(MeshWeld, TheModesDifferInWhetherNormalsCountColoursNever)
{
    for (MeshWeldMode mode : {MeshWeldMode::PositionAndUV, MeshWeldMode::PositionNormalAndUV})
    {
        MeshWeldWork work;
        // Position and UV agree in all three, so the normals alone can split them: +1, -1, +1
        // gives two keys, with the third vertex joining the first. The colours all differ and must
        // split nothing.
        work.vertices = {weldVertex(0, 0, 0, 0, 1.0f, 10), weldVertex(0, 0, 0, 0, -1.0f, 20),
                         weldVertex(0, 0, 0, 0, 1.0f, 30)};
        work.triangles = {{0, 1, 2}};
        work.weld(mode);
        const bool byNormal = mode == MeshWeldMode::PositionNormalAndUV;
        EXPECT_EQ(work.vertices.size(), byNormal ? 2u : 1u);
        EXPECT_EQ(work.remap, byNormal ? (std::vector<std::uint32_t>{0, 1, 0}) : (std::vector<std::uint32_t>{0, 0, 0}));
        EXPECT_EQ(work.vertices[0].bytes[24], 10) << "the first vertex of a key is kept";
    }
}

#ifdef PELORIN_HAVE_MESHOPTIMIZER
TEST(MeshWeld, TheRemapEqualsMeshoptimizersOverTheKeyBytes)
{
    MeshWeldWork base;
    // Since 7 and 500 share no factor, the 3000 steps visit each of the 500 cells six times. The
    // normal's period of 3 does not divide 500, so both signs occur in each cell: 500 unique
    // vertices without normals, 1000 with them.
    for (int i = 0; i < 3000; ++i)
    {
        // Repeats of a small grid, with normals flipping on a different period.
        const int cell = (i * 7) % 500;
        base.vertices.push_back(weldVertex(float(cell % 25), float(cell / 25), float(cell % 3), 0.5f,
                                           (i % 3) == 0 ? 1.0f : -1.0f, std::uint8_t(i)));
        const float uv2[2] = {float(i % 2), 0.0f};
        std::memcpy(base.vertices.back().bytes + 40, uv2, 8);
    }
    for (MeshWeldMode mode : {MeshWeldMode::PositionAndUV, MeshWeldMode::PositionNormalAndUV})
    {
        std::vector<std::uint8_t> keys;
        std::uint32_t keySize = 0;
        for (const MeshWeldVertex& vertex : base.vertices)
        {
            std::uint8_t key[48];
            // The keys are packed without gaps and the last size returned serves as the stride for
            // all, so a mode must give the same key size for every vertex.
            keySize = meshWeldKey(vertex, mode, key);
            keys.insert(keys.end(), key, key + keySize);
        }
        std::vector<unsigned int> expected(base.vertices.size());
        const std::size_t unique =
            meshopt_generateVertexRemap(expected.data(), nullptr, base.vertices.size(), keys.data(),
                                        base.vertices.size(), keySize);
        // Welding changes its input, so each mode starts from a fresh copy.
        MeshWeldWork work = base;
        work.weld(mode);
        EXPECT_EQ(work.vertices.size(), unique);
        EXPECT_EQ(std::vector<unsigned int>(work.remap.begin(), work.remap.end()), expected);
    }
}
#endif
}
