#include "tests/engine/terrain/TerrainLodFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

namespace ZEPH
{
namespace
{
// Half floats of noise whose amplitude changes from region to region, so that roughness
// keeps some leaves fine and lets others go coarse.
std::vector<std::uint16_t> patchyNoise(std::int32_t side, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::uint16_t> mantissa(0, 0x3FF);
    std::vector<std::uint16_t> samples(std::size_t(side + 1) * std::size_t(side + 1));
    for (std::int32_t z = 0; z <= side; ++z)
        for (std::int32_t x = 0; x <= side; ++x)
        {
            // Exponent 15 is [1, 2); 10 is about 0.03: smooth regions where (x / 40 + z / 56) is even.
            const std::uint16_t exponent = ((x / 40 + z / 56) % 2) != 0 ? 15 : 10;
            samples[std::size_t(z) * std::size_t(side + 1) + std::size_t(x)] =
                std::uint16_t((exponent << 10) | mantissa(random));
        }
    return samples;
}
}

// Writes, for each terrain and view, the positions and triangles of every batch's build to the
// file PELORIN_TERRAIN_CRACKS names; terrain_cracks.py checks them for cracks.
TEST(TerrainLodCracks, WritesTheBuiltTrianglesOut)
{
    const char* dump = std::getenv("PELORIN_TERRAIN_CRACKS");
    std::ofstream out;
    if (dump != nullptr)
        out.open(dump);
    const Vector3 views[] = {Vector3(128.0f, 0.0f, 128.0f), Vector3(10.0f, 1.0f, 250.0f),
                             Vector3(-40.0f, 0.0f, 60.0f), Vector3(200.0f, 0.0f, 20.0f), Vector3(600.0f, 0.0f, 600.0f)};
    for (const std::int32_t batchSize : {32, 64})
    {
        TerrainLodFixture f(256 / batchSize, 256 / batchSize, batchSize, patchyNoise(256, 218));
        f.terrain.runFirstPass();
        for (const Vector3& view : views)
        {
            // Every view is more than 10 units from the one before.
            ASSERT_TRUE(f.terrain.checkView(view));
            std::uint32_t triangles = 0;
            for (TerrainBatch* batch : f.terrain.getBatches())
            {
                batch->takeGeometry();
                triangles += batch->getIndexCount() / 3;
                for (std::uint32_t k = 0; k < batch->getIndexCount(); ++k)
                    ASSERT_LT(batch->getIndices()[k], batch->getVertexCount());
            }
            EXPECT_GT(triangles, 0u);
            if (!out.is_open())
                continue;
            out << "view " << batchSize << ' ' << view.x << ' ' << view.z << ' ' << triangles << '\n';
            for (const TerrainBatch* batch : f.terrain.getBatches())
                for (std::uint32_t k = 0; k < batch->getIndexCount(); ++k)
                {
                    float position[3];
                    std::memcpy(position, batch->getVertices() + std::size_t(batch->getIndices()[k]) * 44, 12);
                    out << int(position[0]) << ' ' << int(position[2]) << (k % 3 == 2 ? '\n' : ' ');
                }
        }
    }
}
}
