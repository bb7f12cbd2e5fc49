/*
 * Adds vertices and triangles to a NavigationInputMesh and checks the arrays, counts and bounds.
 * The capacity is a variable the caller passes to each add and the mesh updates, so the tests also
 * pass values that disagree with the mesh.
 */
#include "engine/navigation/NavigationInputMesh.h"

#include <gtest/gtest.h>

namespace
{
using ZEPH::NavigationInputMesh;

TEST(NavigationInputMesh, CapacitiesDoubleFromEightAndTheBoundsWiden)
{
    NavigationInputMesh mesh;
    std::int32_t vertices = mesh.getVertexCapacity();
    std::int32_t triangles = mesh.getTriangleCapacity();
    EXPECT_EQ(vertices, 0);
    // The first add takes the capacity from 0 to 8, and the ninth, at i = 8, doubles it to 16.
    const std::int32_t expected[] = {8, 8, 8, 8, 8, 8, 8, 8, 16, 16};
    for (std::int32_t i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        mesh.addVertex(float(i), float(-i), 2.0f, vertices);
        mesh.addTriangle(i, i + 1, i + 2, triangles);
        EXPECT_EQ(vertices, expected[i]);
        EXPECT_EQ(triangles, expected[i]);
    }
    EXPECT_EQ(mesh.getVertexCount(), 10);
    EXPECT_EQ(mesh.getTriangleCount(), 10);
    EXPECT_GE(mesh.getVertexCapacity(), 16);
    EXPECT_EQ(mesh.getVertices()[27], 9.0f);
    // Index 29 is 9 * 3 + 2, the last corner of the tenth triangle: 9 + 2 = 11. Only ten vertices
    // exist, so corners are stored without a check against the vertex count.
    EXPECT_EQ(mesh.getTriangles()[29], 11);
    EXPECT_EQ(mesh.getBounds().vMin, ZEPH::Vector3(0, -9, 2));
    EXPECT_EQ(mesh.getBounds().vMax, ZEPH::Vector3(9, 0, 2));
}

// A caller's capacity below the count (it did not start at the mesh's own) grows past the count,
// and one above the array's never lets a vertex go past it.
TEST(NavigationInputMesh, AStaleCapacityLosesNothing)
{
    NavigationInputMesh mesh;
    std::int32_t capacity = 0;
    for (int i = 0; i < 20; ++i)
        mesh.addVertex(1, 2, float(i), capacity);
    std::int32_t stale = 1;
    mesh.addVertex(5, 5, 5, stale);
    EXPECT_GE(stale, 21);
    std::int32_t inflated = 1000;
    for (int i = 0; i < 100; ++i)
        mesh.addVertex(0, 0, float(-i), inflated);
    EXPECT_EQ(inflated, 1000);
    // 20 + 1 + 100 vertices. The one added with the stale capacity is number 20, the last is
    // number 120 with z = -99.
    ASSERT_EQ(mesh.getVertexCount(), 121);
    EXPECT_EQ(mesh.getVertices()[20 * 3 + 2], 5.0f);
    EXPECT_EQ(mesh.getVertices()[120 * 3 + 2], -99.0f);
}
}
