/*
 * Drives the path finder through its Lua bindings and checks the results against the C++ objects
 * behind them. The fixture registers the script classes, publishes the map as a Lua global and
 * takes its finder as pf. Each test then runs Lua chunks that build, query or remove room maps,
 * and reads the same rooms back through finder(). Lua globals carry values from one chunk to the
 * next within a test, so the order of the chunks matters.
 */
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "logic/world/bindings/MapInstanceScriptClass.h"
#include "logic/world/bindings/PathFind2DScriptClass.h"
#include "logic/world/bindings/TileMap2dHandle.h"
#include "tests/logic/world/pathfind/PathFindTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace PathFindTest;
using QUADRON::PathFind2D;
using QUADRON::TileMap2d;

class PathFind2DScriptTest : public PathFindFixture
{
protected:
    // The inherited set-up has to run first, because the Lua state and the map used here come from
    // the base classes. The classes are registered before the map is pushed, and pf can be fetched
    // once the map is a global.
    void SetUp() override
    {
        PathFindFixture::SetUp();
        QUADRON::openMapInstanceScriptClass(L);
        QUADRON::openPathFind2DScriptClasses(L);
        LUA_REGISTER::LuaValue<QUADRON::MapInstance*>::push(L, map.get());
        lua_setglobal(L, "map");
        run("pf = map:get2dPathFinder()");
    }

    // A failing ASSERT in here leaves run alone and not the calling test, so the test goes on
    // after a chunk that raised an error. The error message is then the value on top of the Lua
    // stack.
    void run(const std::string& chunk) { ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1); }

    // Reads a Lua global back as its C++ object. A script object whose map is gone gives null,
    // which the stale map test relies on. The value is popped, so the stack keeps its height.
    template <typename T>
    T* objectAt(const char* global)
    {
        lua_getglobal(L, global);
        T* object = LUA_REGISTER::ObjectConversion<T>::tryRead(L, -1);
        lua_pop(L, 1);
        return object;
    }
};

TEST_F(PathFind2DScriptTest, TheMapGivesItsOwnFinderAndTheBuildersReadTheirArgumentsInOrder)
{
    EXPECT_EQ(objectAt<PathFind2D>("pf"), &finder());
    EXPECT_EQ(eval("type(PathFind2D) .. type(TileMap2d)"), "tabletable");

    run("r = pf:buildRoomPathMapRect(1, {x = 4, y = 2}, 10, 6, 1, 2, false)");
    // Different half extents show a swap of the two. The X span is 20 + 12 / 1.732 = 26.9, or 13.5
    // steps of two radii, for 14 columns; the Z span of 12 is 6.9 steps of 1.732, for 8 rows. The
    // z left out of the centre reads as 0, hence the origin at -6.
    EXPECT_EQ(eval("r"), "true");
    const TileMap2d* rect = finder().getPathMap(1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->getWidth(), 14);
    EXPECT_EQ(rect->getHeight(), 8);
    EXPECT_FLOAT_EQ(rect->getRadius(), 1);
    EXPECT_FLOAT_EQ(rect->getOrigin().y, 2);
    EXPECT_FLOAT_EQ(rect->getOrigin().z, -6);
    EXPECT_EQ(rect->getCollisionMask(), TileMap2d::collisionMaskOf(2));

    // The last argument decides whether a room's present map may be replaced. Number 0 counts as
    // false here, although plain Lua takes 0 as true, and 1 lets the new mask in.
    EXPECT_EQ(eval("pf:buildRoomPathMapRect(1, {}, 5, 5, 1, 2, 0)"), "false");
    EXPECT_EQ(eval("pf:buildRoomPathMapRect(1, {}, 5, 5, 1, 3, 1)"), "true");
    EXPECT_EQ(finder().getPathMap(1)->getCollisionMask(), TileMap2d::collisionMaskOf(3));

    // The flood needs a floor below its start. Its arguments run radius, group, climb height, grid
    // limit; a limit of 3 reaches two tiles each way, hence 5 x 5.
    flatFloor();
    run("r = pf:buildRoomPathMap(2, {x = 0, y = 0, z = 0}, 0.1, 5, 2, 3, false)");
    EXPECT_EQ(eval("r"), "true");
    const TileMap2d* flood = finder().getPathMap(2);
    ASSERT_NE(flood, nullptr);
    EXPECT_EQ(flood->getWidth(), 5);
    EXPECT_EQ(flood->getHeight(), 5);
    EXPECT_FLOAT_EQ(flood->getRadius(), 0.1f);
    EXPECT_EQ(flood->getCollisionMask(), TileMap2d::collisionMaskOf(5));

    run("pf:removeRoomPathMap(2)");
    EXPECT_EQ(finder().getPathMap(2), nullptr);
}

TEST_F(PathFind2DScriptTest, GetPathMapGivesAMapThatGoesStaleWithItsRoom)
{
    run("pf:buildRoomPathMapRect(1, {}, 10, 10, 1, 1, false) m = pf:getPathMap(1) none = pf:getPathMap(9)");
    EXPECT_EQ(eval("none == nil"), "true");
    EXPECT_EQ(objectAt<TileMap2d>("m"), finder().getPathMap(1));
    // Room 1 has a map again after this, but m was taken from the replaced one and must not turn
    // into the new one.
    run("pf:buildRoomPathMapRect(1, {}, 4, 4, 1, 1, true)");
    EXPECT_EQ(objectAt<TileMap2d>("m"), nullptr);
    run("m2 = pf:getPathMap(1) pf:removeRoomPathMap(1)");
    EXPECT_EQ(objectAt<TileMap2d>("m2"), nullptr);
}

TEST_F(PathFind2DScriptTest, GetPathInfoListsTheFreeCentresWithinRange)
{
    run("pf:buildRoomPathMapRect(1, {}, 40, 40, 1, 1, false)");
    TileMap2d* room = finder().getPathMap(1);
    std::memset(room->getTiles(), 0, std::size_t(room->getTileCount()));
    const PosT blocked(30, 34);
    room->setPosValue(blocked, 1);

    // The range counts tile steps of two radii: 3 steps at radius 1 reach 6 units, the 36 that the
    // reference count below compares squares with.
    run("list, radius = pf:getPathInfo(1, {x = 0.5, z = 0.2}, 3)");
    EXPECT_EQ(eval("radius"), "1.0");
    // The first pair is the centre of the position's own tile.
    PosT own;
    ASSERT_TRUE(room->worldToPos(ZEPH::Vector3(0.5f, 0, 0.2f), own));
    const ZEPH::Vector3 c = room->posToWorld(own);
    const std::string firstPair = "math.abs(list[1] - " + std::to_string(double(c.x)) + ") < 1e-4 and math.abs(list[2] - " +
                                  std::to_string(double(c.z)) + ") < 1e-4";
    EXPECT_EQ(eval(firstPair.c_str()), "true");
    int within = 0;
    for (int y = 0; y < room->getHeight(); ++y)
        for (int x = 0; x < room->getWidth(); ++x)
        {
            const ZEPH::Vector3 t = room->posToWorld(PosT(x, y));
            const float dx = t.x - 0.5f;
            const float dz = t.z - 0.2f;
            within += room->isFree(PosT(x, y)) && dx * dx + dz * dz <= 36.0f ? 1 : 0;
        }
    // The list is flat, an x and a z for each centre, so it holds twice as many numbers as tiles.
    EXPECT_EQ(eval("#list"), std::to_string(2 * within));
    EXPECT_GT(within, 20);

    // Range 100 lists as range 16 does, and so does the most negative range.
    run("b = pf:getPathInfo(1, {x = 0.5, z = 0.2}, 16) same = #b > 0 "
        "for _, range in ipairs({100, math.mininteger}) do "
        "  local a = pf:getPathInfo(1, {x = 0.5, z = 0.2}, range) "
        "  same = same and #a == #b for i = 1, #a do same = same and a[i] == b[i] end "
        "end");
    // The flag starts as #b > 0, so two empty lists can't pass for equal ones.
    EXPECT_EQ(eval("same"), "true");

    // A miss returns no values at all, not nil, which is why the results are counted with select.
    EXPECT_EQ(eval("select('#', pf:getPathInfo(1, 'here', 3))"), "0");
    EXPECT_EQ(eval("select('#', pf:getPathInfo(1, {x = 500, z = 0}, 3))"), "0");
    EXPECT_EQ(eval("select('#', pf:getPathInfo(4, {}, 3))"), "0");
    EXPECT_GE(LogCapture::countContaining("luaGetPathInfo no room 4"), 1u);
}

TEST_F(PathFind2DScriptTest, BarriersTakeRoomObjectAndGroupAndANonObjectIsNone)
{
    run("pf:buildRoomPathMapRect(1, {}, 10, 10, 0.5, 1, false)");
    TileMap2d* room = finder().getPathMap(1);
    // Clearing the tiles drops the blocked border that the builder leaves, so a change seen later
    // comes from a barrier.
    std::memset(room->getTiles(), 0, std::size_t(room->getTileCount()));
    const std::vector<std::uint8_t> open(room->getTiles(), room->getTiles() + room->getTileCount());
    const auto tiles = [&] { return std::vector<std::uint8_t>(room->getTiles(), room->getTiles() + room->getTileCount()); };

    BoxObject object(world.get(), 3, staticBox(btVector3(1, 0.5f, 1), btVector3(0.6f, 0.5f, 0.6f)));
    LUA_REGISTER::LuaValue<QUADRON::Object*>::push(L, &object);
    lua_setglobal(L, "crate");

    run("pf:addBarrier(1, 5) pf:addBarrier(1, {}) pf:addBarrier(1, nil)");
    EXPECT_EQ(tiles(), open);
    run("pf:addBarrier(1, crate)");
    PosT under;
    ASSERT_TRUE(room->worldToPos(ZEPH::Vector3(1, 0, 1), under));
    EXPECT_FALSE(room->isFree(under));
    // Removing the barrier must give back the exact bytes from before it, not just free the tile
    // under the crate.
    run("pf:delBarrier(1, crate, 1)");
    EXPECT_EQ(tiles(), open);

    // A search on a map of more tiles than the search holds gives -1.
    run("pf:buildRoomPathMapRect(2, {}, 150, 150, 1, 1, false)");
    // If MaxSearchTiles grows past this map's size, the test stops here and the room has to be
    // made larger.
    ASSERT_GT(finder().getPathMap(2)->getTileCount(), PathFind2D::MaxSearchTiles);
    PathFind2D::PathRecord record;
    EXPECT_EQ(finder().astarSearch(2, PosT(1, 1), PosT(30, 30), record, 100, nullptr), -1);
}
