// The stud meshes of single blocks: four prisms a block in clip space, in the world or the
// first-person pass.
#include "client/block/BlockConfigClient.h"
#include "client/blockrender/GlobalStudMeshRenderer.h"
#include "engine/math/Matrix4.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using QUADRON::BlockRenderConfig;
using QUADRON::GlobalStudMeshRenderer;

TEST(GlobalStudMeshRenderer, BlockAddsFourPrismsTopsFirstInTruncatedColours)
{
    BlockRenderConfig config;
    // These values tell truncation from rounding: 0.999 * 255 = 254.745 becomes 254 and 0.5 * 255
    // = 127.5 becomes 127, where rounding to nearest would turn the first into 255.
    config.studTopColor = {0.999f, 0.5f, 0.0f, 1.0f};
    config.studSideColor = {0.2f, 0.2f, 0.2f, 1.0f};
    config.studYOffset = 1.0f;
    GlobalStudMeshRenderer renderer("Tessellator", "FPV");
    ZEPH::Matrix4 matrix;
    // The shift puts each x between 100 and 101, which shows that the matrix is applied to the
    // vertices.
    matrix.makeTranslation({100.0f, 0.0f, 0.0f});
    renderer.addStudMesh(config, matrix, 1);
    EXPECT_TRUE(renderer.getPass(0).getVertices().empty());
    EXPECT_EQ(renderer.getPass(1).getRenderQueueName(), "FPV");
    const auto& vertices = renderer.getPass(1).getVertices();
    // Each prism has 20 vertices for its top and 12 sides of 4, so 68, and four prisms make 272.
    // The tops of all four come first, 80 vertices, and then the 192 of the sides.
    ASSERT_EQ(vertices.size(), 272u);
    const auto isTop = [](const QUADRON::StudMeshVertex& v) { return v.colour.r == 254 && v.colour.g == 127; };
    EXPECT_TRUE(std::all_of(vertices.begin(), vertices.begin() + 80, isTop));
    EXPECT_TRUE(std::none_of(vertices.begin() + 80, vertices.end(), isTop));
    EXPECT_EQ(vertices[80].colour.r, 51);
    for (const auto& v : vertices)
    {
        EXPECT_EQ(v.w, 1.0f);
        EXPECT_GT(v.x, 100.0f);
        EXPECT_LT(v.x, 101.0f);
        EXPECT_TRUE(v.y == 1.0f || std::fabs(v.y - 1.1f) < 1e-6f);
    }
    // Stud centres at the block's quarter points, tops 0.1 above the bases.
    std::set<std::pair<int, int>> centres;
    for (std::size_t k = 0; k < 4; ++k)
    {
        float sx = 0.0f, sz = 0.0f;
        for (std::size_t i = 0; i < 12; ++i)
        {
            // The first vertex of each of a stud's twelve sides; their mean is the stud's centre,
            // with the shift of 100 taken off x.
            const auto& side = vertices[80 + (k * 12 + i) * 4];
            sx += side.x - 100.0f;
            sz += side.z;
        }
        // Whole hundredths make the centres exact to compare, and the set leaves the order of the
        // studs open.
        centres.insert({int(std::lround(sx / 12 * 100)), int(std::lround(sz / 12 * 100))});
    }
    EXPECT_EQ(centres, (std::set<std::pair<int, int>>{{25, 25}, {25, 75}, {75, 25}, {75, 75}}));
}

TEST(GlobalStudMeshRenderer, UnknownPassIsLoggedAndDropped)
{
    LogCapture::install();
    BlockRenderConfig config;
    GlobalStudMeshRenderer renderer("Tessellator", "FPV");
    renderer.addStudMesh(config, ZEPH::Matrix4::IDENTITY, 2);
    EXPECT_TRUE(renderer.getPass(0).getVertices().empty());
    EXPECT_TRUE(renderer.getPass(1).getVertices().empty());
    EXPECT_EQ(LogCapture::countContaining("Unknown StudRenderPass: 2"), 1u);
    // The refused pass leaves the renderer usable: the next valid call adds its full 272 vertices.
    renderer.addStudMesh(config, ZEPH::Matrix4::IDENTITY, 0);
    EXPECT_EQ(renderer.getPass(0).getVertices().size(), 272u);
}
