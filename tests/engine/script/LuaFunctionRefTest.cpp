/*
 * Checks how a C++ reference to a Lua value shares, compares, looks up and releases its registry
 * slot, and how an engine runs its close callbacks. refOf turns a Lua expression into a reference
 * and textOf reads one back through push(), both leaving the stack as they found it. The tests
 * that end a state build a LuaEngine of their own, so the fixture's state stays open meanwhile.
 */
#include "engine/script/LuaFunctionRef.h"

#include "ScriptTestSupport.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using LUA_REGISTER::LuaFunctionRef;

class LuaFunctionRefTest : public ScriptTest::EngineTest
{
protected:
    LuaFunctionRef refOf(const char* expression)
    {
        EXPECT_EQ(luaL_dostring(L, (std::string("return ") + expression).c_str()), LUA_OK);
        // The reference takes its own hold on the value at the top, so popping the stack's copy
        // afterwards does not lose it.
        LuaFunctionRef ref(L, -1);
        lua_pop(L, 1);
        return ref;
    }

    // The referenced value through tostring, "" for none.
    std::string textOf(const LuaFunctionRef& ref)
    {
        lua_State* state = ref.push();
        if (state == nullptr)
            return "";
        std::string text = luaL_tolstring(state, -1, nullptr);
        // Two values go: the one push() left and the string that luaL_tolstring put above it. The
        // text is already copied, since Lua may free its string once popped.
        lua_pop(state, 2);
        return text;
    }
};
}

TEST_F(LuaFunctionRefTest, CopiesShareOneReferenceAndEqualityIsBySlotOrRawValue)
{
    ASSERT_EQ(luaL_dostring(L, "t = {inner = {name = 'x'}, list = {10, 'b'}, n = 3}"), LUA_OK);
    const LuaFunctionRef table = refOf("t");
    const LuaFunctionRef copy = table;
    // A second reference made from the same global has a slot of its own, so its equality with
    // table rests on the raw value; copy shares the slot instead.
    const LuaFunctionRef again = refOf("t");
    EXPECT_TRUE(table == copy);
    EXPECT_TRUE(table == again);
    EXPECT_FALSE(table == refOf("{}"));
    EXPECT_FALSE(table == LuaFunctionRef());
    EXPECT_TRUE(LuaFunctionRef() == LuaFunctionRef());

    LUA_REGISTER::LuaEngine other;
    other.init();
    lua_newtable(other.getState());
    EXPECT_FALSE(table == LuaFunctionRef(other.getState(), -1));
    lua_pop(other.getState(), 1);
}

TEST_F(LuaFunctionRefTest, FieldsAreReferencedOnlyWhenTablesAndElementsWhenPresent)
{
    const LuaFunctionRef table = refOf("{inner = {name = 'x'}, list = {10, 'b'}, n = 3}");
    EXPECT_FALSE(table.getField("inner").isEmpty());
    // The inner table does have a name, but it is a string, and getField gives an empty reference
    // for a field that is no table. getIndex below does accept a number and a string.
    EXPECT_TRUE(table.getField("inner").getField("name").isEmpty());
    EXPECT_TRUE(table.getField("n").isEmpty());
    EXPECT_TRUE(table.getField("missing").isEmpty());
    const LuaFunctionRef list = table.getField("list");
    EXPECT_EQ(textOf(list.getIndex(1)), "10");
    EXPECT_EQ(textOf(list.getIndex(2)), "b");
    EXPECT_TRUE(list.getIndex(3).isEmpty());
    EXPECT_TRUE(refOf("5").getField("x").isEmpty());
    EXPECT_TRUE(refOf("5").getIndex(1).isEmpty());
    EXPECT_TRUE(LuaFunctionRef().getField("x").isEmpty());
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaFunctionRefTest, TheLastCopyReleasesTheSlotAndAClosedStateIsNotTouched)
{
    auto engine = std::make_unique<LUA_REGISTER::LuaEngine>();
    engine->init();
    lua_State* state = engine->getState();
    lua_newtable(state);
    auto ref = std::make_unique<LuaFunctionRef>(state, -1);
    lua_pop(state, 1);
    lua_rawgeti(state, LUA_REGISTRYINDEX, 0); // the registry's free list
    // Read after the reference took its slot. Dropping one of two copies must leave this value
    // alone; giving the slot back changes it, because a freed slot becomes the list's new head.
    const lua_Integer freeBefore = lua_tointeger(state, -1);
    lua_pop(state, 1);
    {
        const LuaFunctionRef copy = *ref;
        ref.reset();
        lua_rawgeti(state, LUA_REGISTRYINDEX, 0);
        EXPECT_EQ(lua_tointeger(state, -1), freeBefore);
        lua_pop(state, 1);
    }
    lua_rawgeti(state, LUA_REGISTRYINDEX, 0);
    EXPECT_NE(lua_tointeger(state, -1), freeBefore);
    lua_pop(state, 1);

    lua_newtable(state);
    const LuaFunctionRef outlives(state, -1);
    engine.reset();
    EXPECT_EQ(outlives.push(), nullptr);
    EXPECT_TRUE(outlives.getField("x").isEmpty());
}

TEST_F(LuaFunctionRefTest, CloseCallbacksRunInOrderBeforeTheStateClosesAndAThrowingOneIsLogged)
{
    std::vector<std::string> calls;
    {
        LUA_REGISTER::LuaEngine engine;
        engine.init();
        lua_newtable(engine.getState());
        const LuaFunctionRef held(engine.getState(), -1);
        lua_pop(engine.getState(), 1);
        // held by copy: the callbacks run as the engine is destroyed, after held (declared later).
        engine.addCloseCallback([&, held](lua_State* state) {
            calls.push_back(state == engine.getState() && held.isStateOpen() ? "first, open" : "first, closed");
        });
        // This callback adds nothing to calls, so the two entries expected below show that its
        // exception did not stop the third.
        engine.addCloseCallback([](lua_State*) { throw std::runtime_error("callback failed"); });
        engine.addCloseCallback([&, held](lua_State*) { calls.push_back(held.push() != nullptr ? "third, open" : "third"); });
        EXPECT_TRUE(calls.empty());
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"first, open", "third, open"}));
    std::size_t logged = 0;
    for (const std::string& text : ScriptTest::LogCapture::texts())
        logged += text.find("Error occurred while closing lua state") != std::string::npos ? 1 : 0;
    EXPECT_EQ(logged, 1u);
}

TEST_F(LuaFunctionRefTest, StartingAnEngineOverRunsTheCallbacksOfTheOldState)
{
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    int calls = 0;
    engine.addCloseCallback([&](lua_State*) { ++calls; });
    engine.init();
    // Checked while the engine is still alive, so the one call can come only from the second
    // init().
    EXPECT_EQ(calls, 1);
}
