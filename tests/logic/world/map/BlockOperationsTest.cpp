/*
 * Tests the block operations of a map: single changes and their Lua event, falling blocks, saving,
 * loading, filling, querying and clearing boxes, the same calls made from Lua, and a map closed in
 * the middle of its own walk. The fixture gives the world two block configurations and a Lua
 * handler that collects its arguments, which tests read back by evaluating Lua expressions. Events
 * stay off until a test sets enableMapEvent on the world.
 */
#include "logic/world/BlockConfigManager.h"
#include "logic/world/Entity.h"
#include "engine/script/LuaValue.h"
#include "tests/logic/world/map/MapTestSupport.h"
#include "tests/logic/world/object/TestEntity.h"

#include <string>

namespace MapTest
{
namespace
{
using QUADRON::BlockPos;

// A world with configurations 5 (falls, saved) and 6 (neither) and a "map_event" that records
// its arguments in the global "events".
class BlockOperations : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManager>(world.get()));
        L = world->getLuaState();
        define(5, "{fall = true, needSave = true}");
        define(6, "{}");
        ASSERT_EQ(luaL_dostring(L, R"(
            events = {}
            function map_event(map, name, pos, chunk, new, old)
                events[#events + 1] = {map = map, name = name, pos = pos, chunk = chunk, new = new, old = old}
            end)"), 0);
        map = std::make_unique<TestMap>(3, world.get());
    }
    void TearDown() override
    {
        // The map was built with a pointer to the world, so it goes before the base fixture is
        // torn down.
        map.reset();
        MapFixture::TearDown();
    }

    // Needs L and the configuration manager, so SetUp calls it after setting both. A failed ASSERT
    // returns from this helper only: the test is marked as failed, but the caller carries on.
    void define(std::int64_t id, const char* table)
    {
        ASSERT_EQ(luaL_dostring(L, (std::string("return ") + table).c_str()), 0);
        ASSERT_TRUE(world->getBlockConfigManager()->loadBlockConfig(L, id, -1, false));
        lua_pop(L, 1);
    }

    // The tostring call turns nil into the text "nil", so lua_tostring has a string to return. If
    // the expression fails, the text is Lua's error message.
    std::string evaluate(const char* expression)
    {
        EXPECT_EQ(luaL_dostring(L, (std::string("return tostring(") + expression + ")").c_str()), 0);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    lua_State* L = nullptr;
    std::unique_ptr<TestMap> map;
};

TEST_F(BlockOperations, UnchangedIdAnswersFalseWithoutEventButMarksTheEntity)
{
    world->enableMapEvent = true;
    ObjectTestKinds::TestEntity standing(world.get(), 9);
    standing.setPosition({2.5f, 9.9995f, 3.5f}); // +0.001 lifts it into block y 10
    map->joinObject(&standing);
    // The position is empty, so 0 replaces 0 and nothing changes. The entity is in that block all
    // the same: 9.9995 + 0.001 = 10.0005 gives y 10, and x 2.5 and z 3.5 give 2 and 3.
    EXPECT_FALSE(map->setBlockId({2, 10, 3}, 0));
    EXPECT_TRUE(standing.recheckTouch);
    EXPECT_EQ(evaluate("#events"), "0");
    // The entity is a local and dies before the map, which lives until TearDown, so it has to
    // leave first.
    map->leaveObject(&standing);
}

TEST_F(BlockOperations, MapEventCarriesTheChangeAndCanBeSwitchedOff)
{
    EXPECT_TRUE(map->setBlockId({17, 4, -1}, 6));
    EXPECT_EQ(evaluate("#events"), "0");
    world->enableMapEvent = true;
    EXPECT_TRUE(map->setBlockId({17, 4, -1}, 5));
    EXPECT_EQ(evaluate("#events"), "1");
    EXPECT_EQ(evaluate("events[1].map .. events[1].name"), "3mapBlockChange");
    EXPECT_EQ(evaluate("events[1].pos.x .. ',' .. events[1].pos.y .. ',' .. events[1].pos.z"), "17,4,-1");
    // Chunk coordinates round down: x = 17 lies in chunk 1, and z = -1 in chunk -1, not 0.
    EXPECT_EQ(evaluate("events[1].chunk.x .. ',' .. events[1].chunk.y .. ',' .. events[1].chunk.z"), "1,0,-1");
    EXPECT_EQ(evaluate("events[1].new .. ',' .. events[1].old"), "5,6");
    EXPECT_EQ(map->getBlockId({17, 4, -1}), 5u);

    map->sendMapEvent("probe", {1, 2, 3}, QUADRON::MapInstance::kNoChunkPos, 1, 0);
    // The kNoChunkPos value reaches the handler as nil instead of a table of coordinates.
    EXPECT_EQ(evaluate("events[2].chunk"), "nil");
}

TEST_F(BlockOperations, CheckBlockFall)
{
    struct Case
    {
        const char* what;
        std::int32_t y;
        std::int32_t blockBelowY; // -1: none
        std::uint32_t id;
        std::int32_t landing;
    };
    // A falling block lands one above the first block below it, or at 0 if there is none: a block
    // at 3 stops the fall from 8 at 4. Id 6 lacks the fall flag and stays at 8 over air.
    const Case cases[] = {
        {"at the bottom", 0, -1, 5, 0},
        {"block directly below", 8, 7, 5, 8},
        {"air below", 8, -1, 5, 0},
        {"onto a block further down", 8, 3, 5, 4},
        {"a block that does not fall", 8, -1, 6, 8},
    };
    std::int32_t x = 0;
    for (const Case& c : cases)
    {
        // Each case has a column of its own, so blocks left by an earlier case cannot stop a later
        // fall.
        ++x;
        if (c.blockBelowY >= 0)
            map->setBlockId({x, c.blockBelowY, 0}, 6);
        map->setBlockId({x, c.y, 0}, c.id);
        const BlockPos landed = map->checkBlockFall({x, c.y, 0});
        EXPECT_EQ(landed, (BlockPos{x, c.landing, 0})) << c.what;
        EXPECT_EQ(map->getBlockId({x, c.landing, 0}), c.id) << c.what;
        if (c.landing != c.y)
        {
            // A fall moves the block and does not copy it, so the start must be empty afterwards.
            EXPECT_EQ(map->getBlockId({x, c.y, 0}), 0u) << c.what;
        }
    }
}

TEST_F(BlockOperations, SaveBlocksWritesIdsInXyzOrder)
{
    const BlockPos min{-1, 10, 30}, max{0, 12, 33}; // 2 x 3 x 4, across a chunk border in x
    std::string expected;
    std::uint32_t next = 1;
    for (std::int32_t x = min.x; x <= max.x; ++x)
        for (std::int32_t y = min.y; y <= max.y; ++y)
            for (std::int32_t z = min.z; z <= max.z; ++z)
            {
                // Every third block is 6 while a run along z has four blocks, so the first two
                // rows read 5 5 6 5 and 5 6 5 5. Swapping y and z in the walk would therefore
                // change the bytes.
                const std::uint32_t id = (next++ % 3 == 0) ? 6 : 5;
                map->setBlockId({x, y, z}, id);
                // all = false keeps only "needSave" blocks: 6 is saved as 0.
                expected += static_cast<char>(id == 5 ? 5 : 0);
                // An id takes two bytes, the low one first, so the 24 blocks of the box make 48
                // bytes.
                expected += '\0';
            }
    const std::string saved = map->saveBlocks(min, max, false);
    ASSERT_EQ(saved.size(), 48u);
    EXPECT_EQ(saved, expected);
    // Swapped corners describe no box and give empty text.
    EXPECT_EQ(map->saveBlocks(max, min, true), "");

    map->clearBlocks(min, max, true);
    EXPECT_EQ(map->getBlockId(min), 0u);
    // Text one byte too short or too long is refused before anything is written: the box was just
    // cleared, so a partial load would leave a block at min.
    EXPECT_FALSE(map->loadBlocks(min, max, std::string(47, '\1')));
    EXPECT_FALSE(map->loadBlocks(min, max, std::string(49, '\1')));
    EXPECT_EQ(map->getBlockId(min), 0u);
    ASSERT_TRUE(map->loadBlocks(min, max, saved));
    // The positions that held 6 were saved as 0 and come back empty, so saving again gives the
    // same text.
    EXPECT_EQ(map->saveBlocks(min, max, false), saved);
}

TEST_F(BlockOperations, OversizedBoxIsRefused)
{
    // Each horizontal side is 4000000001 blocks, past a signed 32-bit integer, and the two
    // multiplied are about 1.6e19, past a signed 64-bit one. A count worked out in those types
    // would overflow before it could be compared with the limit.
    const BlockPos min{-2000000000, 0, -2000000000}, max{2000000000, 255, 2000000000};
    EXPECT_EQ(map->saveBlocks(min, max, true), "");
    EXPECT_FALSE(map->loadBlocks(min, max, ""));
    map->fillBlocks(min, max, 5);
    // The refusal comes before the walk, so no chunk is made for any of the three calls.
    EXPECT_EQ(map->created, 0);
    EXPECT_GE(LogCapture::countContaining("exceeds the limit of 16777216 blocks"), 3u);
}

TEST_F(BlockOperations, BoxQueriesAndClears)
{
    map->fillBlocks({0, 0, 0}, {1, 1, 1}, 6);
    map->setBlockId({1, 1, 1}, 5);
    EXPECT_EQ(map->getPosArrayWithIdsInArea({0, 0, 0}, {1, 1, 1}, {5}), (std::vector<BlockPos>{{1, 1, 1}}));
    // An empty list of ids matches nothing; it does not mean every id.
    EXPECT_EQ(map->getPosArrayWithIdsInArea({0, 0, 0}, {1, 1, 1}, {}).size(), 0u);
    // Seven of the eight blocks are 6, since one corner was changed to 5 above.
    map->clearBlocksWithIds({0, 0, 0}, {1, 1, 1}, {6});
    EXPECT_EQ(map->getPosArrayWithIdsInArea({0, 0, 0}, {1, 1, 1}, {6}).size(), 0u);
    map->clearBlocks({0, 0, 0}, {1, 1, 1}, false); // 5 is "needSave"
    EXPECT_EQ(map->getBlockId({1, 1, 1}), 0u);
}
}
}

namespace MapTest
{
namespace
{
TEST_F(BlockOperations, ScriptClassReachesTheBlockOperations)
{
    world->enableMapEvent = true;
    LUA_REGISTER::LuaValue<QUADRON::MapInstance*>::push(L, map.get());
    lua_setglobal(L, "map");
    // An entry without pos goes to 0,0,0, so {id = 5} lands there. The list ends at the nil: the
    // {id = 6} after it would also go to 0,0,0 and leave 6 where the script then finds 5.
    ASSERT_EQ(luaL_dostring(L, R"(
        map:batchSetBlockConfigs({{pos = {x = 1, y = 2, z = 3}, id = 6}, {id = 5}, nil, {id = 6}})
        assert(map:getBlockConfigId({x = 1, y = 2, z = 3}) == 6)
        assert(map:getBlockConfigId({}) == 5)
        assert(#map:getPosArrayWithIdsInArea({x = 0, y = 0, z = 0}, {x = 1, y = 2, z = 3}, {5, 6}) == 2)
        local saved = map:saveBlocks({x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 1}, true)
        assert(#saved == 8 and saved:byte(1) == 5)
        assert(map:loadBlocks({x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 1}, "x") == false)
        assert(map:setBlockConfigId({x = 0, y = 300, z = 0}, 5) == false)
        local landed = map:checkBlockFall({x = 7, y = 9, z = 7})
        assert(landed.y == 9)
        map:clearBlockIdChanges()
    )"), 0) << lua_tostring(L, -1);
    // Only the two blocks placed by the batch raise events. The load with 1 byte instead of 8, the
    // change at y = 300 and the fall of an empty position raise none.
    EXPECT_EQ(evaluate("#events"), "2");
}
}
}

namespace MapTest
{
namespace
{
// A handler of the events a map's walk raises may close that map (map:close()), which drops the
// world's share of it: the walk ends there, and the map goes once the walk is done with it.
TEST_F(BlockOperations, AMapClosedByAHandlerOfItsOwnWalkEndsTheWalk)
{
    struct Case
    {
        const char* name;
        const char* walk;
        const char* events; // the handler's events, as "name,name"
    };
    // Each walk has more than one step that could raise an event: three blocks for the fill, two
    // for the batch and the load, two entities for the region. A single name heard thus shows that
    // the walk stopped after the first.
    const Case cases[] = {
        {"fill", "closing:fillBlocksConfigId({x = 0, y = 1, z = 0}, {x = 2, y = 1, z = 0}, 5)", "mapBlockChange"},
        {"batch", "closing:batchSetBlockConfigs({{pos = {x = 0, y = 1, z = 0}, id = 5}, {pos = {x = 1, y = 1, z = 0}, "
                  "id = 5}})",
         "mapBlockChange"},
        {"load", "closing:loadBlocks({x = 0, y = 1, z = 0}, {x = 1, y = 1, z = 0}, '\\5\\0\\5\\0')", "mapBlockChange"},
        {"region", "closing:setRegion(3, {x = 0, y = 0, z = 0}, {x = 4, y = 9, z = 4}, true)", "enterRegion"},
    };
    world->setMapManager(std::make_unique<MakingMapManager>());
    world->enableMapEvent = true;
    ASSERT_EQ(luaL_dostring(L, R"(
        function map_event(map, name) heard[#heard + 1] = name closing:close() closing:close() end
        function entity_event(entity, name) heard[#heard + 1] = name closing:close() end
    )"), 0) << lua_tostring(L, -1);
    // Counted as a difference, since earlier lines may already be in the log. The map_event
    // handler closes twice, which adds one refusal each for fill, batch and load; the region case
    // goes through entity_event, which closes once and adds none.
    const std::size_t refusedBefore = LogCapture::countContaining("map[40] is already closed");
    std::int32_t nextId = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QUADRON::MapInstance* closing = world->createMap(40, "closing", false);
        ASSERT_NE(closing, nullptr);
        LUA_REGISTER::LuaValue<QUADRON::MapInstance*>::push(L, closing);
        lua_setglobal(L, "closing");
        // Both entities stand inside the region's box, so a walk that went on after the close
        // would report the second one too.
        std::vector<std::unique_ptr<ObjectTestKinds::TestEntity>> inside;
        for (float x : {1.5f, 2.5f})
        {
            inside.push_back(std::make_unique<ObjectTestKinds::TestEntity>(world.get(), nextId++));
            inside.back()->setPosition({x, 5.0f, 1.5f});
            closing->joinObject(inside.back().get());
        }
        ASSERT_EQ(luaL_dostring(L, (std::string("heard = {} ") + c.walk).c_str()), 0) << lua_tostring(L, -1);
        EXPECT_EQ(evaluate("table.concat(heard, ',')"), c.events);
        // The pointer in closing must not be followed after the walk, because the map may be gone
        // with its last holder; the world is asked by id instead.
        EXPECT_EQ(world->findMapInstance(40), nullptr);
        for (const auto& entity : inside)
            EXPECT_EQ(entity->getMap(), nullptr);
    }
    // The map a walk still holds is closed once: a second close would unregister another map
    // that took its id meanwhile.
    EXPECT_EQ(LogCapture::countContaining("map[40] is already closed"), refusedBefore + 3);
}
}
}
