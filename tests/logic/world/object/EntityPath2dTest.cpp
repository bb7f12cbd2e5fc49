/*
 * Tests walking paths over a tile map that the map's 2D path finder builds for one room. A search
 * fills the entity's path2d with tile indices, the goal first and the next step last, and
 * get2dNexPathMotion turns the end of that list into a motion. Searches toward a target also keep
 * a shared record, which is reused while room and target tile stay the same.
 */
#include "logic/world/MapInstance.h"
#include "logic/world/NavTarget2d.h"
#include "logic/world/PathFind2D.h"
#include "tests/logic/world/object/EntityMovementSupport.h"

#include <memory>

namespace EntityMovementTest
{
namespace
{
using ObjectTestKinds::TestEntity;
using QUADRON::TileMap2d;
using ZEPH::Vector3;

constexpr std::int32_t Room = 3;

// A room flooded over the open floor around x 2.5, z 7.5, tiles a block apart.
class EntityPath2d : public MovementWorld
{
protected:
    // The room is flooded from the blocks, so the base SetUp has to lay them first. The tile map
    // is borrowed from the path finder; the fixture does not own it.
    void SetUp() override
    {
        MovementWorld::SetUp();
        ASSERT_TRUE(map->get2dPathFinder()->buildRoomPathMap(Room, Vector3(2.5f, 1.0f, 7.5f), 0.5f, 1, 0.6f, 4, false));
        tiles = map->get2dPathFinder()->getPathMap(Room);
        ASSERT_NE(tiles, nullptr);
    }

    Vector3 tileCentre(std::int16_t index) const { return tiles->posToWorld(tiles->posOf(index)); }

    const TileMap2d* tiles = nullptr;
};

// Start and goal lie off the tile centres on purpose, so the path must snap both ends to tiles.
TEST_F(EntityPath2d, PathToAPositionRunsBetweenSnappedTiles)
{
    TestEntity* walker = entityAt("", Vector3(2.6f, 1.02f, 7.4f));
    // An unknown room yields 0 here, while the searches toward a target answer -1.
    EXPECT_EQ(walker->searchPathTo(Room + 1, Vector3(4.5f, 1.0f, 7.5f), 100), 0) << "no such room";

    const std::int32_t found = walker->searchPathTo(Room, Vector3(4.6f, 1.0f, 7.5f), 100);
    // The look-ahead check further down reads the entry before the last, so the path needs at
    // least two.
    ASSERT_GE(found, 2);
    EXPECT_EQ(walker->pathSize(), found);
    EXPECT_EQ(walker->path2dMapId, Room);
    EXPECT_EQ(walker->getTestExcludedGroups(), tiles->getCollisionMask());
    // The first entry is the target's tile, the last the one next to the walker's.
    TileMap2d::PosT goal;
    ASSERT_TRUE(tiles->worldToPos(Vector3(4.6f, 1.0f, 7.5f), goal));
    EXPECT_EQ(walker->path2d.front(), tiles->indexOf(goal));
    EXPECT_LT((tileCentre(walker->path2d.back()) - walker->getPosition()).length(), 1.2f);

    // A tick's move that reaches past the next tile aims at the one after it.
    const Vector3 next = tileCentre(walker->path2d.back()) - walker->getPosition();
    EXPECT_EQ(walker->get2dNexPathMotion(), next);
    // Just over the distance to the next tile, so one tick's move would overshoot it.
    walker->prop.moveSpeed = next.length() + 0.01f;
    EXPECT_EQ(walker->get2dNexPathMotion(), tileCentre(walker->path2d[walker->path2d.size() - 2]) - walker->getPosition());

    walker->clearPath();
    EXPECT_EQ(walker->pathSize(), 0);
    EXPECT_EQ(walker->get2dNexPathMotion(), Vector3::ZERO);
}

TEST_F(EntityPath2d, PathTowardsKeepsItsRecordWhileTheTargetTileStays)
{
    TestEntity* walker = entityAt("", Vector3(2.5f, 1.02f, 7.5f));
    TestEntity* target = entityAt("", Vector3(4.5f, 1.02f, 6.5f));
    // Gives the walker a path first, so that the failed search below can show that it clears the
    // old one.
    walker->searchPathTo(Room, Vector3(4.5f, 1.0f, 7.5f), 100);
    ASSERT_GT(walker->pathSize(), 0);

    EXPECT_EQ(walker->searchPathTowards(Room, 4711, 100), -1);
    EXPECT_EQ(walker->pathSize(), 0);
    EXPECT_EQ(walker->navTarget2d, nullptr);

    EXPECT_GT(walker->searchPathTowards(Room, target->getObjID(), 100), 0);
    // Holding the old record keeps it alive, so a new one cannot get the same address and the
    // pointer comparisons below stay meaningful.
    const std::shared_ptr<QUADRON::NavTarget2d> kept = walker->navTarget2d;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->objectId, target->getObjID());
    EXPECT_EQ(kept->roomId, Room);
    // One entry for each tile of the room.
    EXPECT_EQ(kept->revisitBits.size(), static_cast<std::size_t>(tiles->getTileCount()));
    EXPECT_GT(walker->searchPathTowards(Room, target->getObjID(), 100), 0);
    EXPECT_EQ(walker->navTarget2d, kept);

    // The target on another tile, or a search of another room, makes a new record.
    target->setPosition(Vector3(0.5f, 1.02f, 6.5f));
    // The move from x 4.5 to 0.5 is four tiles, far beyond any snapping to the same tile.
    EXPECT_GT(walker->searchPathTowards(Room, target->getObjID(), 100), 0);
    EXPECT_NE(walker->navTarget2d, kept);
    const std::shared_ptr<QUADRON::NavTarget2d> second = walker->navTarget2d;
    EXPECT_GT(walker->searchPathTowardsPos(Room, target->getPosition(), 100), 0);
    EXPECT_EQ(walker->navTarget2d, second) << "the same tile, found by position";
    EXPECT_EQ(walker->searchPathTowardsPos(Room + 1, target->getPosition(), 100), -1);
}
}
}
