#include "engine/script/ScriptName.h"

#include "ScriptTestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace
{
using LUA_REGISTER::LuaEngine;
using LUA_REGISTER::ScriptName;

const ScriptName ShortName("short_name");
// Past the length Lua interns: a long string is made anew by every lua_pushstring.
const ScriptName LongName("a name longer than the forty bytes up to which Lua interns strings");

class ScriptNameTest : public ScriptTest::EngineTest
{
protected:
    // The text the name pushes in L; the push must add exactly one value.
    static std::string pushed(lua_State* L, const ScriptName& name)
    {
        const int top = lua_gettop(L);
        name.push(L);
        EXPECT_EQ(lua_gettop(L), top + 1);
        std::string text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(not a string)";
        lua_settop(L, top);
        return text;
    }
    void expectBothNames(lua_State* state)
    {
        // The first push makes the string, the second reads the kept one.
        for (int push = 0; push < 2; ++push)
        {
            SCOPED_TRACE(push);
            EXPECT_EQ(pushed(state, ShortName), ShortName.text());
            EXPECT_EQ(pushed(state, LongName), LongName.text());
        }
    }
};

TEST_F(ScriptNameTest, EveryStateAndEveryThreadGetsTheTextOfEachName)
{
    expectBothNames(L);

    LuaEngine other;
    other.init();
    expectBothNames(other.getState());

    lua_State* thread = lua_newthread(L);
    expectBothNames(thread);
    lua_pop(L, 1);

    // A new state never held the old one's strings, even at the same address.
    engine.init();
    L = engine.getState();
    expectBothNames(L);
}

TEST_F(ScriptNameTest, ASlotAScriptOverwroteWithAnotherValueGetsTheTextBack)
{
    ASSERT_EQ(pushed(L, ShortName), ShortName.text());
    ASSERT_EQ(run("local registry = debug.getregistry()\n"
                  "for key, value in pairs(registry) do\n"
                  "  if value == 'short_name' then registry[key] = 5 end\n"
                  "end"),
              "");
    expectBothNames(L);
}
}
