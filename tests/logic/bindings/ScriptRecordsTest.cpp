/*
 * Fills a script state with records up to a fixed bound through each record class's Create, then
 * checks refusal, logging and release. Tests build a Lua chunk with fillToTheBound and run it
 * either in the fixture's state or in an engine of their own. The bound counts records that exist,
 * not the objects a script still holds, so collecting garbage makes no room.
 */
#include "logic/bindings/ScriptRecords.h"
#include "tests/logic/bindings/EngineLogicScriptFixture.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ScriptRecordsTest
{
using ScriptRecords = EngineLogicScriptFixture;

// Read from one kind but used to fill all three, so the tests hold only while the kinds share one
// bound.
constexpr std::size_t Bound = QUADRON::ScriptRecords<ZEPH::CurveCfg>::MaxLivePerState;

// Makes records up to the bound, where the state holds made already, keeping none of their
// objects: the script memory limit sees none of them.
std::string fillToTheBound(const std::string& recordClass, std::size_t made = 0)
{
    // With made = 1 the loop starts at 2 and makes Bound - 1 records; the assert turns an early
    // refusal into an error text.
    return "for i = " + std::to_string(made + 1) + ", " + std::to_string(Bound) + " do assert(" + recordClass +
           ".Create()) end collectgarbage()";
}

class ScriptRecordsOfEachKind : public EngineLogicScriptFixture, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ScriptRecordsOfEachKind, CreateIsRefusedOnceTheStateHoldsTheBound)
{
    const std::string name = GetParam();
    EXPECT_EQ(run(fillToTheBound(name)), "");
    EXPECT_EQ(eval(name + ".Create()"), "nil");
    EXPECT_EQ(eval(name + ".Create()"), "nil");
    // Two refusals in a row leave one log line.
    EXPECT_EQ(LogCapture::countContaining(name + ".Create refused"), 1u);
    // The other kinds have bounds of their own.
    const std::string other = name == "CurveCfg" ? "BulletCfg" : "CurveCfg";
    EXPECT_EQ(eval("type(" + other + ".Create())"), "userdata");
}

INSTANTIATE_TEST_SUITE_P(ScriptRecords, ScriptRecordsOfEachKind,
                         ::testing::Values("paramEveryFrame", "BulletCfg", "CurveCfg"));

TEST_F(ScriptRecords, ADestroyedRecordMakesRoomAndTheNextRefusalIsLoggedAgain)
{
    // The global keeps one object for Destroy, and its record counts as the first, hence made = 1.
    EXPECT_EQ(run("first = BulletCfg.Create() " + fillToTheBound("BulletCfg", 1)), "");
    EXPECT_EQ(eval("BulletCfg.Create()"), "nil");
    run("BulletCfg.Destroy(first)");
    EXPECT_EQ(eval("type(BulletCfg.Create())"), "userdata");
    EXPECT_EQ(eval("BulletCfg.Create()"), "nil");
    EXPECT_EQ(LogCapture::countContaining("BulletCfg.Create refused"), 2u);
}

TEST(ScriptRecordsOfAGame, GoWhenItsStateClosesAndTheNextGameHasTheWholeBound)
{
    QUADRON::addEngineLogicScriptEntries();
    std::uint32_t handle = 0;
    {
        LUA_REGISTER::LuaEngine game;
        game.init();
        lua_State* L = game.getState();
        ASSERT_EQ(luaL_dostring(L, "return paramEveryFrame.Create()"), LUA_OK);
        const ZEPH::paramEveryFrame* record = LUA_REGISTER::ObjectConversion<ZEPH::paramEveryFrame>::tryRead(L, -1);
        ASSERT_NE(record, nullptr);
        // The handle is a plain number, so it can still be resolved after the record has gone with
        // its state.
        handle = QUADRON::ScriptRecords<ZEPH::paramEveryFrame>::handleOf(*record);
        lua_settop(L, 0);
        const std::string fill = fillToTheBound("paramEveryFrame", 1) + " return paramEveryFrame.Create() == nil";
        ASSERT_EQ(luaL_dostring(L, fill.c_str()), LUA_OK);
        EXPECT_TRUE(lua_toboolean(L, -1));
    }
    EXPECT_EQ(QUADRON::ScriptRecords<ZEPH::paramEveryFrame>::resolve(handle), nullptr);

    LUA_REGISTER::LuaEngine next;
    next.init();
    lua_State* L = next.getState();
    ASSERT_EQ(luaL_dostring(L, "return paramEveryFrame.Create() ~= nil"), LUA_OK);
    EXPECT_TRUE(lua_toboolean(L, -1));
}
}
