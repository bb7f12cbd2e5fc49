/*
 * Checks that addBarrier blocks the tiles under an object's body and that delBarrier frees them
 * again, except where another body still stands. SetUp builds room 1 and clears its tiles, so that
 * blocked tiles come from the calls under test. Expected results are computed from flat footprints
 * and tile centres, independently of the physics query. Barriers only mark tiles: the bodies stay
 * in the physics world throughout, which is what lets delBarrier find the neighbours.
 */
#include "tests/logic/world/pathfind/PathFindTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace PathFindTest;
using QUADRON::TileMap2d;

namespace
{
constexpr float kTileRadius = 0.5f;

struct FlatBox
{
    float minX, maxX, minZ, maxZ;

    // Distance in X and Z from the point to the box's footprint.
    float distance(const ZEPH::Vector3& c) const
    {
        // At most one of the two differences is positive, and between the edges the result is 0.
        // For the range 0.2 to 2.4, a point at x = 3.0 gives dx = 0.6.
        const float dx = std::max({minX - c.x, 0.0f, c.x - maxX});
        const float dz = std::max({minZ - c.z, 0.0f, c.z - maxZ});
        return std::hypot(dx, dz);
    }
};
}

class BarrierTest : public PathFindFixture
{
protected:
    void SetUp() override
    {
        PathFindFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test uses a null room.
        ASSERT_TRUE(finder().buildRoomPathMapRect(1, ZEPH::Vector3(0, 0, 0), 10, 10, kTileRadius, 1, false));
        room = finder().getPathMap(1);
        std::memset(room->getTiles(), 0, std::size_t(room->getTileCount()));
    }

    // A static box body resting on y = 0 over the footprint.
    btRigidBody* boxOver(const FlatBox& f)
    {
        // Centre and half height are both 0.5, so the box spans y from 0 to 1. In X, a footprint
        // from 0.2 to 2.4 gives centre 1.3 and half width 1.1.
        return staticBox(btVector3((f.minX + f.maxX) / 2, 0.5f, (f.minZ + f.maxZ) / 2),
                         btVector3((f.maxX - f.minX) / 2, 0.5f, (f.maxZ - f.minZ) / 2));
    }

    std::vector<std::uint8_t> tiles() const
    {
        return std::vector<std::uint8_t>(room->getTiles(), room->getTiles() + room->getTileCount());
    }

    // Tiles plainly under the footprint (sphere centre within r of it) are blocked, plainly
    // clear ones free; those within a hair of the edge go either way.
    void expectBlockedUnder(const std::vector<FlatBox>& boxes)
    {
        int blocked = 0;
        for (int y = 0; y < room->getHeight(); ++y)
            for (int x = 0; x < room->getWidth(); ++x)
            {
                // With no boxes this large start value remains, so every tile is expected to be
                // free.
                float nearest = 1e9f;
                for (const FlatBox& f : boxes)
                    nearest = std::min(nearest, f.distance(room->posToWorld(PosT(x, y))));
                // With a radius of 0.5, tiles nearer than 0.48 must be blocked and those beyond
                // 0.52 free.
                if (nearest < kTileRadius - 0.02f)
                {
                    EXPECT_FALSE(room->isFree(PosT(x, y))) << x << "," << y;
                    ++blocked;
                }
                else if (nearest > kTileRadius + 0.02f)
                {
                    EXPECT_TRUE(room->isFree(PosT(x, y))) << x << "," << y;
                }
            }
        if (!boxes.empty())
        {
            // Without this, a footprint that covers no tile centre would pass with nothing
            // blocked.
            EXPECT_GT(blocked, 0);
        }
    }

    TileMap2d* room = nullptr;
};

TEST_F(BarrierTest, TilesUnderABodyAreBlockedAndFreedWhereNothingElseStands)
{
    const FlatBox crate{0.2f, 2.4f, -0.6f, 1.0f};
    const FlatBox neighbour{2.4f, 3.2f, -0.6f, 1.0f};
    BoxObject object(world.get(), 7, boxOver(crate));
    // This body stands in the world but is never added as a barrier, so its own tiles must stay
    // free after the crate is added.
    boxOver(neighbour);

    finder().addBarrier(1, &object);
    expectBlockedUnder({crate});

    finder().delBarrier(1, &object, 1);
    // The neighbour's tiles, those it shares with the crate among them, stay blocked.
    for (int y = 0; y < room->getHeight(); ++y)
        for (int x = 0; x < room->getWidth(); ++x)
        {
            const ZEPH::Vector3 c = room->posToWorld(PosT(x, y));
            // Shared tiles have their centres near the common edge at x = 2.4: a centre at x = 2.3
            // within the Z range is 0 from the crate and 0.1 from the neighbour. Tiles near the
            // neighbour alone are not checked, since addBarrier never blocked them.
            if (crate.distance(c) < kTileRadius - 0.02f && neighbour.distance(c) < kTileRadius - 0.02f)
            {
                EXPECT_FALSE(room->isFree(PosT(x, y))) << x << "," << y;
            }
            if (neighbour.distance(c) > kTileRadius + 0.02f)
            {
                EXPECT_TRUE(room->isFree(PosT(x, y))) << x << "," << y;
            }
        }
}

TEST_F(BarrierTest, DelBarrierLooksOnlyWithinTheMaskOfItsGroup)
{
    ASSERT_TRUE(ZEPH::WorldConfig::Load(R"({"useNewCollisionFiltering": true})"));
    const FlatBox crate{0.2f, 2.4f, -0.6f, 1.0f};
    BoxObject object(world.get(), 7, boxOver(crate));
    // The same footprint again, in group 4 only.
    auto shape = box(btVector3(1.1f, 0.5f, 0.8f));
    auto other = QUADRON::InstanceRigidBody::create(nullptr, 0, shape, btVector3(0, 0, 0));
    other->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(1.3f, 0.5f, 0.2f)));
    // The physics call below receives a bare pointer, so the fixture's list keeps the body alive
    // after this test's local pointer is gone.
    objects.push_back(other);
    physics().addRigidBody(other.get(), 4, -1);

    finder().addBarrier(1, &object);
    const auto blocked = tiles();
    // The last argument is the group used for the look. Group 4 finds the second body and keeps
    // the tiles blocked; group 2 does not see it, so the second call frees them.
    finder().delBarrier(1, &object, 4);
    EXPECT_EQ(tiles(), blocked) << "group 4 still stands there";
    finder().delBarrier(1, &object, 2);
    expectBlockedUnder({});
}

TEST_F(BarrierTest, ObjectsOutsideTheRoomWithoutABodyOrWithoutARoomChangeNothing)
{
    const auto before = tiles();
    // The room reaches about 10 from the origin on each axis, so a box at 40 lies wholly outside.
    BoxObject far(world.get(), 8, boxOver({40, 41, 40, 41}));
    finder().addBarrier(1, &far);
    EXPECT_EQ(tiles(), before);
    EXPECT_GE(LogCapture::countContaining("object not in room 1"), 1u);

    BoxObject bodiless(world.get(), 9, nullptr);
    finder().addBarrier(1, &bodiless);
    finder().delBarrier(1, &bodiless, 1);
    finder().addBarrier(1, nullptr);
    finder().delBarrier(1, nullptr, 1);
    EXPECT_EQ(tiles(), before);

    BoxObject near(world.get(), 10, boxOver({0, 1, 0, 1}));
    // This box does overlap room 1, which shows that a call for an unknown room does not touch
    // another one. Adding and deleting each log the missing room, hence at least 2 messages.
    finder().addBarrier(2, &near);
    finder().delBarrier(2, &near, 1);
    EXPECT_EQ(tiles(), before);
    EXPECT_GE(LogCapture::countContaining("no room 2"), 2u);
}
