/*
 * Builds a Bullet heightfield over a tiny terrain and compares what Bullet sees with heights
 * decoded by numpy. The fixture loads the half-float samples into TerrainData, wraps that in the
 * collision shape and keeps the expected floats beside it. The tests then go from the outside in:
 * bounds and raw samples, the triangles the shape emits, and finally a ray cast through a
 * collision world. Bullet centres the grid on its origin, so grid coordinates are shifted by 1 in
 * x and z.
 */
#include "engine/stream/MemoryDataStream.h"
#include "engine/terrain/QDTerrainCollishShape.h"
#include "engine/terrain/TerrainData.h"
#include "tests/engine/terrain/TerrainFixtureFiles.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace ZEPH
{
namespace
{
// A 2 x 2-cell grid of numpy's nine samples, and their values as numpy decodes them.
struct ShapeFixture
{
    ShapeFixture() : data(1, 1, 1.0f, 2, offset)
    {
        std::string samples = terrainFixture(PELORIN_TERRAIN_DATA, "shape.f16");
        const std::string values = terrainFixture(PELORIN_TERRAIN_DATA, "shape.f32");
        decoded.resize(values.size() / 4);
        std::memcpy(decoded.data(), values.data(), values.size());
        // The terrain adds its offset to every height, so the numpy values need it too: 300
        // becomes 300.5.
        for (float& v : decoded)
            v += offset;
        MemoryDataStream stream(samples.data(), samples.size(), false, true);
        data.importData(stream);
        shape = std::make_unique<QDTerrainCollishShape>(data);
    }
    // Rows of three samples follow each other along z: sample (2, 1) is element 1 * 3 + 2 = 5.
    float sample(int x, int z) const { return decoded[std::size_t(z) * 3 + std::size_t(x)]; }

    // The order of members counts: offset is read while data is constructed, and shape, built from
    // data, is destroyed before it.
    const float offset = 0.5f;
    TerrainData data;
    std::vector<float> decoded;
    std::unique_ptr<QDTerrainCollishShape> shape;
};

struct Collected : btTriangleCallback
{
    // Copies the corners, since the array belongs to the caller and is not kept after the call.
    void processTriangle(btVector3* corners, int, int) override { triangles.push_back({corners[0], corners[1], corners[2]}); }
    std::vector<std::array<btVector3, 3>> triangles;
};
}

TEST(QDTerrainCollishShape, BoundsAndScalingAreBulletsOfTheDeclaredRange)
{
    ShapeFixture f;
    ASSERT_EQ(f.decoded.size(), 9u);
    btVector3 low, high;
    f.shape->getAabb(btTransform::getIdentity(), low, high);
    // The bounds come from the declared range, not from the samples. Being symmetric, the range
    // has its middle at 0, so Bullet's vertical centring does not shift the heights.
    EXPECT_NEAR(low.y(), -255.0f, 0.1f);
    EXPECT_NEAR(high.y(), 255.0f, 0.1f);
    EXPECT_NEAR(high.x() - low.x(), 2.0f, 0.1f);
    EXPECT_EQ(f.shape->getLocalScaling(), btVector3(1, 1, 1));
    EXPECT_STREQ(f.shape->getName(), "HEIGHTFIELD");
    // Sample (2, 1) is 300: beyond the range, it still comes back unchanged.
    EXPECT_EQ(f.shape->getRawHeightFieldValue(2, 1), 300.5f);
    EXPECT_EQ(f.shape->getRawHeightFieldValue(0, 2), f.sample(0, 2));
    // Bullet's vectors may be accessed with aligned SIMD instructions, so the heap object has to
    // start on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(f.shape.get()) % 16, 0u);
}

TEST(QDTerrainCollishShape, TrianglesCarryTheDecodedSamples)
{
    ShapeFixture f;
    Collected collected;
    f.shape->processAllTriangles(&collected, btVector3(-100, -300, -100), btVector3(100, 300, 100));
    // Four cells of two triangles each.
    ASSERT_EQ(collected.triangles.size(), 8u);
    // Bullet centres the grid: sample (x, z) sits at (x - 1, h, z - 1).
    for (const auto& triangle : collected.triangles)
        for (const btVector3& corner : triangle)
        {
            // Adding 1 undoes the centring, so corner x = -1 is column 0; rounding absorbs any
            // float error.
            const int x = int(std::lround(corner.x() + 1.0f));
            const int z = int(std::lround(corner.z() + 1.0f));
            // Checked before sample() uses the coordinates as an index.
            ASSERT_TRUE(x >= 0 && x <= 2 && z >= 0 && z <= 2);
            EXPECT_FLOAT_EQ(corner.y(), f.sample(x, z)) << x << ", " << z;
        }
}

TEST(QDTerrainCollishShape, ADownwardRayHitsAtTheDecodedHeight)
{
    ShapeFixture f;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btCollisionObject ground;
    ground.setCollisionShape(f.shape.get());
    world.addCollisionObject(&ground);
    // Midpoints of inner edges, which Bullet's triangles and the drawn ones share: the height
    // there is the mean of the two decoded samples.
    const struct
    {
        float x, z;
        int x0, z0, x1, z1;
    } edges[] = {{1.0f, 0.5f, 1, 0, 1, 1}, {0.5f, 1.0f, 0, 1, 1, 1}, {1.0f, 1.5f, 1, 1, 1, 2}};
    for (const auto& e : edges)
    {
        // Bullet centres the grid on its middle sample.
        const btVector3 at(e.x - 1.0f, 0.0f, e.z - 1.0f);
        // The ray starts at 400, above the 300.5 of the highest named sample. For the first edge,
        // grid point (1, 0.5) becomes (0, -0.5) in the world, between samples (1, 0) and (1, 1).
        btCollisionWorld::ClosestRayResultCallback hit(at + btVector3(0, 400, 0), at - btVector3(0, 100, 0));
        world.rayTest(hit.m_rayFromWorld, hit.m_rayToWorld, hit);
        ASSERT_TRUE(hit.hasHit()) << e.x << ", " << e.z;
        EXPECT_NEAR(hit.m_hitPointWorld.y(), 0.5f * (f.sample(e.x0, e.z0) + f.sample(e.x1, e.z1)), 1e-3f)
            << e.x << ", " << e.z;
    }
    // ground is declared after world and so is destroyed first; removing it leaves world without a
    // pointer to a dead object.
    world.removeCollisionObject(&ground);
}
}
