#include "tests/client/scene/StaticMeshObjectClientFixture.h"

namespace StaticMeshObjectClientTesting
{
namespace
{
using StaticMeshObjectClientTest = StaticMeshObjectClientFixture;
}

TEST_F(StaticMeshObjectClientTest, PreparedPiecesStandInTheMapsPhysicsWorldAtTheObjectsPlace)
{
    loadScene(MapId);
    QUADRON::RayTestResult hit;
    // The turned hull spans x 10 to 12 and z -2 to 0; unturned it would span z 0 to 2.
    EXPECT_FALSE(rayDown(10.3f, -0.3f, hit)) << "nothing stands before the preparation";

    for (const char* name : {"1", "2", "3", "4"})
        object(name).prepare();
    ASSERT_TRUE(rayDown(10.3f, -0.3f, hit));
    ASSERT_EQ(map->getAddedCollisionObjects().size(), 1u);
    EXPECT_EQ(hit.target.getObject(), map->getAddedCollisionObjects().front().get());
    // The slanted face x/2 + y/2 - z/2 = 1 around the object's place, within the hull's margin.
    EXPECT_NEAR(hit.position.y, 1.4f, 0.1f);
    EXPECT_FALSE(rayDown(10.3f, 0.3f, hit));
    EXPECT_FALSE(rayDown(9.7f, -0.3f, hit));
    ASSERT_NE(object("1").getConvex(), nullptr);
    EXPECT_EQ(object("1").getConvex()->getColliderId(), 0);

    // Meshes without pieces draw as before; the missing pieces are told of once for both.
    for (const char* name : {"2", "3"})
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(object(name).isPrepared());
        ASSERT_NE(object(name).getConvex(), nullptr);
        EXPECT_EQ(object(name).getConvex()->getColliderId(), -1);
    }
    EXPECT_EQ(ZEPH::countMessages(recorder, "not found collision file: xxxxxx.convex.editor"), 1);
    // A mesh that does not load gets no pieces, though they exist.
    EXPECT_FALSE(object("4").isPrepared());
    EXPECT_EQ(object("4").getConvex(), nullptr);
}

TEST_F(StaticMeshObjectClientTest, AMapUnknownOrReleasedGetsNoCollisionAndTheDrawingStays)
{
    struct Case
    {
        const char* what;
        std::int32_t mapId;
        bool release;
    };
    const Case cases[] = {{"unknown", 8, false}, {"released", MapId, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        loadScene(c.mapId);
        if (c.release)
            map->close();
        StaticMeshObjectClient& rock = object("1");
        rock.prepare();
        EXPECT_TRUE(rock.isPrepared());
        EXPECT_NE(rock.getMainEntity(), nullptr);
        ASSERT_NE(rock.getConvex(), nullptr);
        EXPECT_EQ(rock.getConvex()->getColliderId(), -1);
        EXPECT_TRUE(map->getAddedCollisionObjects().empty());
    }
}
}
