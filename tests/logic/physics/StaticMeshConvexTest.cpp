/*
 * Tests how StaticMeshConvex turns a mesh name into a convex file name, loads that file and puts a
 * collider into the map. The fixture writes one real file, a tetrahedron for trees/oak, so the
 * other meshes loaded here take the path without a shape. Tests that load call prepare() first,
 * then addToMap(), and read the outcome from the collider id and the map's list of added objects.
 */
#include "logic/world/StaticMeshConvex.h"

#include "engine/resource/FileResourceManager.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/physics/ConvexHullFileBytes.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

#include <string>

namespace PhysicsTest
{
namespace
{
using QUADRON::StaticMeshConvex;

// A game folder that holds the convex pieces of "trees/oak.mesh" only.
class StaticMeshConvexTest : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        const std::vector<std::uint8_t> bytes = ConvexHullFileTest::tetrahedron().bytes;
        // The iterator range keeps zero bytes in the string, where a C string would end at the
        // first one.
        m_tree.write("game/trees/oak.convex.editor", std::string(bytes.begin(), bytes.end()));
    }

    // m_roots takes its paths from m_tree in its initialiser, so m_tree must stay declared before
    // it.
    TempFolder m_tree;
    TestRootPaths m_roots{m_tree.str("game"), m_tree.str("root/"), m_tree.str("cache")};
    ZEPH::FileResourceManager m_files{"convexgame"};
};

TEST_F(StaticMeshConvexTest, TheConvexFileIsNamedAfterTheMesh)
{
    struct Case
    {
        const char* mesh;
        const char* file;
    };
    // Backslashes become slashes, and a name without an extension just gets the suffix appended.
    const Case cases[] = {
        {"trees/oak.mesh", "trees/oak.convex.editor"},
        {"trees\\oak.mesh", "trees/oak.convex.editor"},
        {"oak", "oak.convex.editor"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mesh);
        EXPECT_EQ(StaticMeshConvex::convexFileName(c.mesh), ZEPH::String(c.file));
    }
}

TEST_F(StaticMeshConvexTest, MissingFilesAreReportedOnceForAllMeshes)
{
    for (const char* mesh : {"rock.mesh", "bush.mesh"})
    {
        StaticMeshConvex convex(mesh);
        convex.prepare();
        EXPECT_FALSE(convex.getCollider().hasShape());
        convex.addToMap(map.get(), ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(1, 1, 1), ZEPH::Quaternion::IDENTITY);
        // The id stays -1 when there was no shape to place.
        EXPECT_EQ(convex.getColliderId(), -1);
    }
    EXPECT_EQ(LogCapture::countContainingInProcess("not found collision file: xxxxxx.convex.editor"), 1u);
    EXPECT_EQ(map->getAddedCollisionObjects().size(), 0u);
}

TEST_F(StaticMeshConvexTest, OneBlueStaticColliderIsPlacedOnce)
{
    StaticMeshConvex convex("trees/oak.mesh");
    convex.prepare();
    ASSERT_TRUE(convex.getCollider().hasShape());
    // The first call uses up the shape, so hasShape() is false afterwards and the second call must
    // add nothing.
    for (int call = 0; call < 2; ++call)
        convex.addToMap(map.get(), ZEPH::Vector3(1, 2, 3), ZEPH::Vector3(2, 2, 2), ZEPH::Quaternion::IDENTITY);
    EXPECT_EQ(convex.getColliderId(), 0);
    EXPECT_FALSE(convex.getCollider().hasShape());
    ASSERT_EQ(map->getAddedCollisionObjects().size(), 1u);
    const btCollisionObject& collider = *map->getAddedCollisionObjects().front();
    EXPECT_EQ(collider.getUserIndex(), 0);
    EXPECT_EQ(collider.getWorldTransform().getOrigin(), btVector3(1, 2, 3));
    EXPECT_EQ(collider.getCollisionShape()->getLocalScaling(), btVector3(2, 2, 2));
    btVector3 colour;
    EXPECT_TRUE(collider.getCustomDebugColor(colour));
    EXPECT_EQ(colour, btVector3(0, 0, 1));
    ASSERT_NE(collider.getBroadphaseHandle(), nullptr);
    // 256 & 129 is 0, so by Bullet's usual group and mask test two such colliders do not pair.
    EXPECT_EQ(collider.getBroadphaseHandle()->m_collisionFilterGroup, 256);
    EXPECT_EQ(collider.getBroadphaseHandle()->m_collisionFilterMask, 129);
}
}
}
