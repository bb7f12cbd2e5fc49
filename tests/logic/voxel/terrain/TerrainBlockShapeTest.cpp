/*
 * Builds a collision shape from a small terrain sub-mesh and checks its box against the one Bullet
 * computes for the same whole triangles. Both boxes are read through boxCorner under an identity
 * transform, so they are compared in the shape's own space, axis by axis. Two sides are then held
 * to fixed numbers, so an error shared by both shapes would still show.
 */
#include "logic/voxel/terrain/TerrainBlockShape.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <gtest/gtest.h>

namespace
{
using QUADRON::TerrainBlockShape;
using QUADRON::TerrainSubMesh;

btVector3 boxCorner(const btCollisionShape& shape, bool high)
{
    btVector3 low;
    btVector3 top;
    btTransform identity;
    identity.setIdentity();
    shape.getAabb(identity, low, top);
    return high ? top : low;
}

// The shape's box is the one Bullet finds over the triangles itself: a vertex no triangle uses
// lies outside it, and an unfinished last triangle is left out.
TEST(TerrainBlockShape, TheBoxHoldsTheTrianglesCornersOnly)
{
    TerrainSubMesh mesh;
    mesh.positions = {{0, 0, 0}, {4, 1, 0}, {0, 2, 3}, {-1, 5, 2}, {100, 100, 100}};
    mesh.normals.assign(mesh.positions.size(), ZEPH::Vector3(0, 1, 0));
    mesh.indices = {0, 1, 2, 0, 2, 3, 4, 4};
    const TerrainBlockShape made = TerrainBlockShape::create(mesh, false);
    ASSERT_TRUE(made.shape);

    // The first six of the eight indices make two whole triangles; the left-over 4, 4 would
    // stretch the box to 100.
    std::vector<std::int32_t> whole(mesh.indices.begin(), mesh.indices.begin() + 6);
    // Bullet keeps pointers into these arrays, so whole and mesh must outlive the shape. Both
    // strides are 12 bytes: three 4-byte values.
    btTriangleIndexVertexArray reference(2, whole.data(), 12, 5, const_cast<btScalar*>(&mesh.positions[0].x), 12);
    btBvhTriangleMeshShape bullet(&reference, true, true);
    for (const bool high : {false, true})
    {
        const btVector3 ours = boxCorner(*made.shape, high);
        const btVector3 theirs = boxCorner(bullet, high);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(ours[axis], theirs[axis]) << high << axis;
    }
    EXPECT_FLOAT_EQ(boxCorner(*made.shape, true).x(), 4.0f);
    EXPECT_FLOAT_EQ(boxCorner(*made.shape, false).x(), -1.0f);
}
}
