#include "engine/stream/MemoryDataStream.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainBatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ZEPH
{
namespace
{
constexpr std::uint16_t kFour = 0x4400;  // 4.0 as a half float

// A 32 x 16-cell terrain of grid size g whose samples are all zero but those set.
struct HeightFixture
{
    explicit HeightFixture(float grid = 1.0f, float offset = 0.0f) : terrain(nullptr, 2, 1, grid, 16, offset) {}

    void load(const std::vector<std::pair<std::int32_t, std::int32_t>>& fours)
    {
        std::vector<std::uint16_t> samples(terrain.getSampleCount(), 0);
        for (const auto& [x, z] : fours)
            samples[std::size_t(z) * 33 + std::size_t(x)] = kFour;
        MemoryDataStream stream(samples.data(), samples.size() * 2, false, true);
        terrain.importData(stream);
    }
    float at(float x, float z) const { return terrain.getHeight(Vector3(x, 100.0f, z)); }

    Terrain terrain;
};
}

TEST(TerrainHeight, FollowsTheTwoTrianglesOfTheDrawnDiagonal)
{
    const float grids[] = {1.0f, 2.5f};
    for (const float g : grids)
    {
        SCOPED_TRACE(g);
        HeightFixture f(g, 0.0f);
        f.load({{6, 4}});
        // Cell (5, 3): only its corner (c + 1, r + 1) is 4.
        EXPECT_FLOAT_EQ(f.at((5.75f) * g, (3.25f) * g), 1.0f);
        EXPECT_FLOAT_EQ(f.at((5.25f) * g, (3.75f) * g), 1.0f);
        EXPECT_FLOAT_EQ(f.at(5.5f * g, 3.5f * g), 2.0f);
        EXPECT_FLOAT_EQ(f.at(6.0f * g, 4.0f * g), 4.0f);
        EXPECT_FLOAT_EQ(f.at(5.0f * g, 3.0f * g), 0.0f);
    }
    // Cell (0, 0) with (1, 0) raised: the two halves differ across the diagonal.
    HeightFixture f;
    f.load({{1, 0}});
    EXPECT_FLOAT_EQ(f.at(0.75f, 0.25f), 2.0f);
    EXPECT_FLOAT_EQ(f.at(0.25f, 0.75f), 0.0f);
}

TEST(TerrainHeight, EdgesAndOutside)
{
    HeightFixture f(2.0f, 1.5f);
    f.load({{32, 7}, {10, 16}});
    // The last column and row give sample (c, r) without interpolation, c and r truncated.
    EXPECT_FLOAT_EQ(f.at(64.0f, 7.5f * 2.0f), 5.5f);
    EXPECT_FLOAT_EQ(f.at(20.0f, 32.0f), 5.5f);
    EXPECT_FLOAT_EQ(f.at(21.0f, 32.0f), 5.5f);
    EXPECT_FLOAT_EQ(f.at(22.0f, 32.0f), 1.5f);
    // Outside: the minimum height, 0 before the loader thread's pass and what it sets after.
    for (const Vector3 p : {Vector3(-0.001f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, -0.001f), Vector3(64.01f, 0.0f, 1.0f),
                            Vector3(1.0f, 0.0f, 32.01f), Vector3(NAN, 0.0f, 1.0f)})
        EXPECT_EQ(f.terrain.getHeight(p), 0.0f);
    f.terrain.setMinHeight(3.402823e+38f);
    EXPECT_EQ(f.at(-0.001f, 1.0f), 3.402823e+38f);
}

TEST(TerrainHeight, SampleNormalsLeanAwayFromTheSlope)
{
    HeightFixture flat;
    flat.load({});
    const float* up = flat.terrain.getSampleNormals();
    ASSERT_NE(up, nullptr);
    EXPECT_FLOAT_EQ(up[0], 0.0f);
    EXPECT_FLOAT_EQ(up[1], 1.0f);
    EXPECT_FLOAT_EQ(up[2], 0.0f);

    // A single raised sample: its right neighbour leans towards +x, its front one towards +z.
    HeightFixture peak;
    peak.load({{6, 4}});
    const float* normals = peak.terrain.getSampleNormals();
    const float* right = normals + (4 * 33 + 7) * 3;
    const float* front = normals + (5 * 33 + 6) * 3;
    const float* top = normals + (4 * 33 + 6) * 3;
    EXPECT_GT(right[0], 0.1f);
    EXPECT_GT(front[2], 0.1f);
    EXPECT_NEAR(std::sqrt(right[0] * right[0] + right[1] * right[1] + right[2] * right[2]), 1.0f, 1e-5f);
    // The peak itself stays level along the diagonal's symmetry.
    EXPECT_NEAR(top[0], top[2], 1e-5f);
}

TEST(TerrainHeight, UnloadFreesEverythingAndQueriesGiveTheMinimum)
{
    HeightFixture f;
    f.load({{1, 1}});
    ASSERT_NE(f.terrain.getCollisionShape(), nullptr);
    f.terrain.unload();
    EXPECT_TRUE(f.terrain.isReleased());
    EXPECT_EQ(f.terrain.getCollisionShape(), nullptr);
    EXPECT_TRUE(f.terrain.getBatches().empty());
    EXPECT_EQ(f.terrain.getXExtent(), 0);
    EXPECT_EQ(f.terrain.getLeafSize(), 0);
    EXPECT_EQ(f.at(1.0f, 1.0f), 0.0f);
}
}
