/*
 * Checks that quads are stored as byte-sized vertices, four to a quad, with corners rounded to the
 * nearest integer, and that reset empties the mesh.
 */
#include "engine/tessrasterize/TessRasterize.h"

#include <gtest/gtest.h>

#include <cstring>

using ZEPH::TessRasterize;

TEST(TessRasterize, QuadCornersRoundToNearestAndIndexTheirFirstVertex)
{
    TessRasterize mesh;
    mesh.addQuad({0.4f, 0.6f, 15.5f}, {16.0f, 1.49f, 2.51f}, {3, 3, 3}, {4, 4, 4}, TessRasterize::FacePosY);
    mesh.addQuad({1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, TessRasterize::FaceNegY);
    ASSERT_EQ(mesh.getVertices().size(), 8u);
    ASSERT_EQ(mesh.getQuads(), (std::vector<std::uint16_t>{0, 4}));
    // The first two corners: 0.4, 0.6, 15.5 become 0, 1, 16, and 16, 1.49, 2.51 become 16, 1, 3.
    const std::uint8_t expected[10] = {0, 1, 16, 0, 4, 16, 1, 3, 0, 4};
    EXPECT_EQ(std::memcmp(mesh.getVertices().data(), expected, sizeof(expected)), 0);
    EXPECT_EQ(mesh.getVertices()[4].faceType, TessRasterize::FaceNegY);

    mesh.setSectionPosition(-3, 2, 7);
    EXPECT_TRUE(mesh.isBuiltFor(-3, 2, 7));
    EXPECT_FALSE(mesh.isBuiltFor(-3, 2, 8));
    mesh.reset();
    EXPECT_TRUE(mesh.getVertices().empty());
    EXPECT_TRUE(mesh.getQuads().empty());
}
