/*
 * Exercises the Lua forms of the map and scene manager methods: how positions, block dumps,
 * batches, plane objects and node lists are read from scripts, and what is refused. The fixture
 * publishes the map and the scene manager as Lua globals; tests set up state with run, check
 * expressions as text with eval, and confirm the effect on the C++ side. Scripts pass values from
 * one call to the next through globals, since eval clears the stack.
 */
#include "logic/world/BlockConfigManager.h"
#include "engine/planeobject/PlaneObject.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ProxyPush.h"
#include "tests/logic/world/map/MapTestSupport.h"

#include <string>

namespace MapTest
{
namespace
{
// The table forms of the map's and the scenes' script methods, on a map with block
// configurations 5 and 6, reached as "map", the scene manager as "sm".
class MapSceneScriptForms : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManager>(world.get()));
        L = world->getLuaState();
        // The Vector3 global has to exist because returned positions use it as their metatable.
        // The returned table stays at stack index 1, where both loadBlockConfig calls read it, so
        // the stack must be empty before this line and is cleared only after them.
        run("Vector3 = {} return {needSave = true}");
        ASSERT_TRUE(world->getBlockConfigManager()->loadBlockConfig(L, 5, 1, false));
        ASSERT_TRUE(world->getBlockConfigManager()->loadBlockConfig(L, 6, 1, false));
        lua_settop(L, 0);
        map = std::make_unique<TestMap>(3, world.get());
        LUA_REGISTER::LuaValue<QUADRON::MapInstance*>::push(L, map.get());
        lua_setglobal(L, "map");
        LUA_REGISTER::LuaValue<QUADRON::SceneManager*>::push(L, world->getSceneManager());
        lua_setglobal(L, "sm");
    }
    void TearDown() override
    {
        // Scenes go first, while the map they point to still exists; the map then goes before the
        // world it was built on.
        if (world->getSceneManager() != nullptr)
            world->getSceneManager()->releaseAllScenes();
        map.reset();
        MapFixture::TearDown();
    }

    // Leaves whatever the chunk returns on the stack, which SetUp relies on.
    void run(const char* chunk)
    {
        ASSERT_EQ(luaL_dostring(L, chunk), LUA_OK) << lua_tostring(L, -1);
    }

    // Gives the value as text, or the Lua error behind "error: ", so a script failure shows up in
    // the comparison instead of stopping the test. Clearing the stack first drops what an earlier
    // run or failed eval left.
    std::string eval(const std::string& expression)
    {
        lua_settop(L, 0);
        if (luaL_dostring(L, ("return tostring(" + expression + ")").c_str()) != LUA_OK)
            return std::string("error: ") + lua_tostring(L, -1);
        std::string text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }

    lua_State* L = nullptr;
    std::unique_ptr<TestMap> map;
};

TEST_F(MapSceneScriptForms, BlockPositionsAreReadAsIntegersAndReturnedAsVector3Tables)
{
    // 1.5 has no integer form, so Lua's integer conversion gives 0 rather than rounding to 1; the
    // block lands at x 0.
    EXPECT_EQ(eval("map:setBlockConfigId({x = 1.5, y = 2, z = 3}, 6)"), "true");
    EXPECT_EQ(map->getBlockId({0, 2, 3}), 6u);
    EXPECT_EQ(map->getBlockId({1, 2, 3}), 0u);
    for (const char* position : {"nil", "5", "true"})
    {
        const std::string error = eval(std::string("select(2, pcall(map.setBlockConfigId, map, ") + position + ", 6))");
        EXPECT_NE(error.find("attempt to index a"), std::string::npos) << position << ": " << error;
    }
    EXPECT_EQ(eval("getmetatable(map:checkBlockFall({x = 0, y = 2, z = 3})) == Vector3"), "true");
    // Components come back as Lua integers, not as floats that merely hold whole numbers.
    EXPECT_EQ(eval("math.type(map:checkBlockFall({x = 0, y = 2, z = 3}).z)"), "integer");
}

TEST_F(MapSceneScriptForms, ABlockDumpIsTwoLittleEndianBytesABlockInBoxOrder)
{
    // The box 2 x 1 x 3 from (4, 10, 4): x outermost, z innermost.
    map->setBlockId({4, 10, 4}, 5);
    map->setBlockId({4, 10, 6}, 6);
    map->setBlockId({5, 10, 5}, 5);
    run(R"(
        a, b = {x = 4, y = 10, z = 4}, {x = 5, y = 10, z = 6}
        dump = map:saveBlocks(a, b, true)
        expected = string.char(5, 0, 0, 0, 6, 0, 0, 0, 5, 0, 0, 0))");
    // 2 x 1 x 3 = 6 blocks of two bytes. For x 4 the ids along z are 5, 0, 6, and for x 5 they are
    // 0, 5, 0.
    EXPECT_EQ(eval("#dump"), "12");
    EXPECT_EQ(eval("dump == expected"), "true");
    map->clearBlocks({4, 10, 4}, {5, 10, 6}, true);
    // One byte short must be refused before anything is written. Block (5, 10, 5) is fifth in
    // order, at bytes 9 and 10, so a load that wrote until the data ran out would have set it.
    EXPECT_EQ(eval("map:loadBlocks(a, b, dump:sub(1, 11))"), "false");
    EXPECT_EQ(map->getBlockId({5, 10, 5}), 0u);
    EXPECT_EQ(eval("map:loadBlocks(a, b, dump)"), "true");
    EXPECT_EQ(eval("map:saveBlocks(a, b, true) == expected"), "true");
}

TEST_F(MapSceneScriptForms, ABatchStopsAtTheFirstElementThatIsNoTable)
{
    // The number 7 and the nil each end their batch at the third element: what came before stays
    // set, and the fourth element is not reached.
    run(R"(
        local function at(x) return {pos = {x = x, y = 1, z = 0}, id = 5} end
        map:batchSetBlockConfigs({at(1), at(2), 7, at(4)})
        map:batchSetBlockConfigs({at(11), at(12), nil, at(14)})
        map:batchSetBlockConfigs({{id = 6}}))");
    for (const std::int32_t x : {1, 2, 11, 12})
        EXPECT_EQ(map->getBlockId({x, 1, 0}), 5u) << x;
    EXPECT_EQ(map->getBlockId({4, 1, 0}), 0u);
    EXPECT_EQ(map->getBlockId({14, 1, 0}), 0u);
    // An element without "pos" is placed at 0, 0, 0.
    EXPECT_EQ(map->getBlockId({0, 0, 0}), 6u);
}

TEST_F(MapSceneScriptForms, PlaneObjectsAreTakenAsSharedObjectsOrNil)
{
    const auto plane = std::make_shared<ZEPH::PlaneObject>();
    // The same plane is published twice, once with shared ownership and once as a bare pointer.
    // Only the first form is accepted, because a bare pointer carries no ownership to share.
    LUA_REGISTER::LuaValue<std::shared_ptr<ZEPH::PlaneObject>>::push(L, plane);
    lua_setglobal(L, "plane");
    LUA_REGISTER::pushPtrProxy(L, plane.get());
    lua_setglobal(L, "pointer");
    // An explicit nil does nothing, and spawning the same plane twice counts once: the single
    // remove at the end is enough to hide it.
    run("map:spawnPlaneObject(nil) map:removePlaneObject(nil) map:spawnPlaneObject(plane) map:spawnPlaneObject(plane)");
    EXPECT_TRUE(map->showsPlaneObject(*plane));
    const struct
    {
        const char* call;
        const char* error;
    } refusals[] = {
        {"map:spawnPlaneObject(pointer)", "ProxyDataToCpp error: need shared_ptr get pure ptr"},
        {"map:removePlaneObject(pointer)", "ProxyDataToCpp error: need shared_ptr get pure ptr"},
        {"map:spawnPlaneObject(5)", "\n no class at first argument. (forgot ':' expression ?)\nstack traceback"},
        {"map:spawnPlaneObject()", "\n no class at first argument. (forgot ':' expression ?)\nstack traceback"},
    };
    for (const auto& r : refusals)
    {
        const std::string error = eval(std::string("select(2, pcall(function() ") + r.call + " end))");
        EXPECT_NE(error.find(r.error), std::string::npos) << r.call << ": " << error;
    }
    // The refused removal through the bare pointer must not have taken the plane away.
    EXPECT_TRUE(map->showsPlaneObject(*plane));
    run("map:removePlaneObject(plane)");
    EXPECT_FALSE(map->showsPlaneObject(*plane));
    EXPECT_EQ(plane->getManager(), nullptr);
}

TEST_F(MapSceneScriptForms, ScenesAndTheirNodeLists)
{
    // The first case accepts either the same Lua value or an equal id. The lists that mix the root
    // with a number or a string must be read without raising an error.
    run("scene = sm:getOrCreateScene(map)");
    const struct
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"sm:getOrCreateScene(map) == scene or sm:getOrCreateScene(map):getID() == scene:getID()", "true"},
        {"Scene.getWorldAABB({})", "nil"},
        {"Scene.getWorldOBB({})", "nil"},
        {"Scene.getWorldAABB({scene:getRoot(), 5, 'x'}, true)", "nil"},
        {"Scene.getWorldOBB({scene:getRoot(), 5}, nil)", "nil"},
        {"getmetatable(scene:getMap()) == MapInstance", "true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    EXPECT_EQ(world->getSceneManager()->getAllScene().size(), 1u);
}

TEST_F(MapSceneScriptForms, ReleasingAnUnknownSceneOnlyLogs)
{
    // The id is 2^33 + 1, beyond 32 bits; cut to 32 bits it would be logged as 1.
    run("scene = sm:getOrCreateScene(map) sm:releaseSceneByID(8589934593)");
    EXPECT_EQ(LogCapture::countContaining("SceneManager release scene cannot get scene by id:8589934593"), 1u);
    EXPECT_EQ(world->getSceneManager()->getAllScene().size(), 1u);
}
}
}
