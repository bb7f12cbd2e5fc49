#include "platform/decomposition/WeldedMesh.h"

#include <gtest/gtest.h>

TEST(WeldedMesh, CornersOnEitherSideOfACellBorderBecomeOne)
{
    // With a tolerance of 0.01 the cells change at x = 0.005: the two copies of the shared
    // corner (2 and 3) lie either side of that border; corner 5 lies just beyond the tolerance.
    const float points[] = {0, 0, 0, 1, 0, 0, 0.00499f, 1, 0, 0.00501f, 1, 0, 2, 1, 0, 0.016f, 1, 0};
    const std::uint32_t triangles[] = {0, 1, 2, 1, 4, 3, 1, 5, 4};
    const Platform::WeldedMesh mesh = Platform::weldVertices(points, 6, triangles, 3, 0.01);
    EXPECT_EQ(mesh.points.size() / 3, 5u);
    ASSERT_EQ(mesh.triangles.size(), 9u);
    EXPECT_EQ(mesh.triangles[2], mesh.triangles[5]);
    EXPECT_NE(mesh.triangles[7], mesh.triangles[5]);
}
