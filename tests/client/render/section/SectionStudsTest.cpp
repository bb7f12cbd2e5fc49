/*
 * Checks how SectionStuds chooses blocks by density and turns each chosen one into vertices.
 * addBlockStuds takes a block position, its BlockRenderConfig and a tint, and appends flat squares
 * to the circle list and small rectangles to the rectangle list. flush then empties both vertex
 * lists, and submit comes after it. A separate test compares the stud image with what its
 * generator script writes.
 */
#include "client/block/BlockConfigClient.h"
#include "client/render/section/SectionStuds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

using QUADRON::BlockRenderConfig;
using QUADRON::SectionStuds;

TEST(SectionStuds, DensityHashKeysAndChoices)
{
    // The key packs 12 bits of x, 8 of y and 12 of z, so a negative coordinate keeps only its low
    // bits: x -1 gives 0xFFF, and with y 255 and z -1 all 32 bits are set.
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
            // Asking again must give the same answer, or a block could gain or lose its studs
            // between two rebuilds.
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
    // Two squares of four vertices: 0 to 3 are the top at 64.1 in the top colour, 4 to 7 the base
    // at 64.0 in the side colour.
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
    // Four rectangles of four vertices, centred a quarter block in from the edges: 10 + 0.75 and
    // -3 + 0.75 give the first. The four vertices of one share its centre, so only the codes tell
    // its corners apart.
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
    // Starts at x 1 because the origin carries studs even at density 1e-6.
    for (int x = 1; x < 30; ++x)
        studs.addBlockStuds(x, 70, x * 3, config, {1, 1, 1, 1});
    EXPECT_TRUE(studs.getCircleVertices().empty());
    EXPECT_TRUE(studs.getRectangleVertices().empty());
}

TEST(SectionStuds, StudImageIsWhatItsGeneratorWrites)
{
    const std::string written = std::string(::testing::TempDir()) + "stud_4_generated.png";
    // The single quotes keep a path with spaces in one shell argument.
    const std::string command = std::string("python3 '") + PELORIN_STUD_PNG_SCRIPT + "' '" + written + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // Two unreadable files would both come back as empty strings and compare equal, hence the
    // check that the shipped one has content.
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
