#include "client/block/BlockConfigClient.h"
#include "client/render/section/GlobalStudMeshRenderer.h"
#include "client/render/section/SectionStuds.h"
#include "engine/math/Matrix4.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

using QUADRON::BlockRenderConfig;
using QUADRON::GlobalStudMeshRenderer;
using QUADRON::SectionStuds;

TEST(SectionStuds, DensityHashKeysAndChoices)
{
    EXPECT_EQ(SectionStuds::densityKey(-1, 255, -1), 0xFFFFFFFFu);
    EXPECT_EQ(SectionStuds::densityKey(1, 2, 3), (1u << 20) | (2u << 12) | 3u);
    for (const float density : {1e-6f, 0.3f, 1.0f})
        EXPECT_TRUE(SectionStuds::hasStudsAt(0, 0, 0, density)) << density;
    int chosen = 0;
    for (int x = -20; x < 20; ++x)
        for (int z = -20; z < 20; ++z)
        {
            EXPECT_TRUE(SectionStuds::hasStudsAt(x, 64, z, 1.0f));
            const bool first = SectionStuds::hasStudsAt(x, 64, z, 0.5f);
            EXPECT_EQ(first, SectionStuds::hasStudsAt(x, 64, z, 0.5f));
            chosen += first ? 1 : 0;
        }
    // About half of 1600 positions at density 0.5.
    EXPECT_GT(chosen, 600);
    EXPECT_LT(chosen, 1000);
}

TEST(SectionStuds, BlockGetsTopBaseSquaresAndFourCameraFacingRectangles)
{
    BlockRenderConfig config;
    config.studDensity = 1.0f;
    config.studYOffset = 0.0f;
    config.studTopColor = {1.0f, 0.5f, 0.2f, 0.3f};
    config.studSideColor = {0.1f, 0.998f, 0.0f, 1.0f};
    SectionStuds studs;
    studs.addBlockStuds(10, 64, -3, config, {1.0f, 1.0f, 1.0f, 1.0f});

    const auto& circles = studs.getCircleVertices();
    ASSERT_EQ(circles.size(), 8u);
    const float squareX[4] = {10, 10, 11, 11};
    const float squareZ[4] = {-3, -2, -2, -3};
    const std::uint8_t codeU[4] = {0, 0, 255, 255};
    const std::uint8_t codeV[4] = {0, 255, 255, 0};
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(circles[k].y, k < 4 ? 64.1f : 64.0f);
        EXPECT_EQ(circles[k].x, squareX[k % 4]);
        EXPECT_EQ(circles[k].z, squareZ[k % 4]);
        EXPECT_EQ(circles[k].colour.code, codeU[k % 4]);
        EXPECT_EQ(circles[k].colour1.code, codeV[k % 4]);
    }
    // roundf of the channels: 127.5 rounds up, 254.49 down.
    EXPECT_EQ(circles[0].colour.r, 255);
    EXPECT_EQ(circles[0].colour.g, 128);
    EXPECT_EQ(circles[0].colour.b, 51);
    EXPECT_EQ(circles[4].colour.r, 26);
    EXPECT_EQ(circles[4].colour.g, 254);

    const auto& rectangles = studs.getRectangleVertices();
    ASSERT_EQ(rectangles.size(), 16u);
    const float centreX[4] = {10.75f, 10.25f, 10.75f, 10.25f};
    const float centreZ[4] = {-2.25f, -2.25f, -2.75f, -2.75f};
    for (int k = 0; k < 16; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(rectangles[k].y, 64.05f);
        EXPECT_FLOAT_EQ(rectangles[k].x, centreX[k / 4]);
        EXPECT_FLOAT_EQ(rectangles[k].z, centreZ[k / 4]);
    }
    EXPECT_EQ(rectangles[1].colour.code, 255);
    EXPECT_EQ(rectangles[1].colour1.code, 0);
}

TEST(SectionStuds, DensityZeroLeavesAlmostEveryBlockBare)
{
    BlockRenderConfig config;
    config.studDensity = 0.0f;
    SectionStuds studs;
    for (int x = 1; x < 30; ++x)
        studs.addBlockStuds(x, 70, x * 3, config, {1, 1, 1, 1});
    EXPECT_TRUE(studs.getCircleVertices().empty());
    EXPECT_TRUE(studs.getRectangleVertices().empty());
}

TEST(GlobalStudMeshRenderer, BlockAddsFourPrismsTopsFirstInTruncatedColours)
{
    BlockRenderConfig config;
    config.studTopColor = {0.999f, 0.5f, 0.0f, 1.0f};
    config.studSideColor = {0.2f, 0.2f, 0.2f, 1.0f};
    config.studYOffset = 1.0f;
    GlobalStudMeshRenderer renderer("Tessellator", "FPV");
    ZEPH::Matrix4 matrix;
    matrix.makeTranslation({100.0f, 0.0f, 0.0f});
    renderer.addStudMesh(config, matrix, 1);
    EXPECT_TRUE(renderer.getPass(0).getVertices().empty());
    EXPECT_EQ(renderer.getPass(1).getRenderQueueName(), "FPV");
    const auto& vertices = renderer.getPass(1).getVertices();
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
            const auto& side = vertices[80 + (k * 12 + i) * 4];
            sx += side.x - 100.0f;
            sz += side.z;
        }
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
    renderer.addStudMesh(config, ZEPH::Matrix4::IDENTITY, 0);
    EXPECT_EQ(renderer.getPass(0).getVertices().size(), 272u);
}

TEST(SectionStuds, StudImageIsWhatItsGeneratorWrites)
{
    const std::string written = std::string(::testing::TempDir()) + "stud_4_generated.png";
    const std::string command = std::string("python3 '") + PELORIN_STUD_PNG_SCRIPT + "' '" + written + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string shipped = bytesOf(PELORIN_STUD_PNG);
    EXPECT_FALSE(shipped.empty());
    EXPECT_EQ(shipped, bytesOf(written));
    std::remove(written.c_str());
}

TEST(SectionStuds, FlushEmptiesTheListsAndWithoutARendererLeavesNothingToSubmit)
{
    BlockRenderConfig config;
    config.studDensity = 1.0f;
    SectionStuds studs;
    studs.addBlockStuds(1, 2, 3, config, {1, 1, 1, 1});
    studs.flush();
    EXPECT_TRUE(studs.getCircleVertices().empty());
    EXPECT_TRUE(studs.getRectangleVertices().empty());
    EXPECT_TRUE(studs.getCircleList().isMaterialReady());
    EXPECT_FALSE(studs.getCircleList().hasGeometry());
    EXPECT_FALSE(studs.getRectangleList().hasGeometry());
    studs.submit();
}
