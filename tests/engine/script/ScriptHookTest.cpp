#include "engine/script/ScriptHook.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace
{
using LUA_REGISTER::addScriptHookClient;
using LUA_REGISTER::armScriptHook;

// Two clients as the time watch and the profiler are: each with an ask of its own, and the first
// able to raise an error in the script.
struct Asks
{
    std::atomic<bool> asked{false};
    int served = 0;
};
Asks g_raising;
Asks g_counting;
bool g_raise = false;

bool raisingClient(lua_State* L)
{
    if (!g_raising.asked.exchange(false))
        return false;
    ++g_raising.served;
    if (!g_raise)
        return false;
    lua_pushstring(L, "raised by a client");
    return true;
}

bool countingClient(lua_State*)
{
    if (g_counting.asked.exchange(false))
        ++g_counting.served;
    return false;
}

class ScriptHook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(addScriptHookClient(&raisingClient));
        ASSERT_TRUE(addScriptHookClient(&countingClient));
        g_raising.served = g_counting.served = 0;
        g_raise = false;
    }

    void askBoth()
    {
        g_raising.asked = true;
        armScriptHook(L);
        g_counting.asked = true;
        armScriptHook(L);
    }

    std::string run(const char* code)
    {
        if (luaL_dostring(L, code) == LUA_OK)
            return {};
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        return message;
    }

    std::unique_ptr<lua_State, decltype(&lua_close)> m_state{luaL_newstate(), &lua_close};
    lua_State* L = m_state.get();
};
}

// Both asks made before one instruction are served at it, once each, and the hook is off after.
TEST_F(ScriptHook, EveryClientIsServedItsOwnAskAtTheNextInstruction)
{
    askBoth();
    ASSERT_EQ(run("local x = 0 for i = 1, 100 do x = x + i end"), "");
    EXPECT_EQ(g_raising.served, 1);
    EXPECT_EQ(g_counting.served, 1);
    EXPECT_EQ(lua_gethook(L), nullptr);

    g_counting.asked = true;
    armScriptHook(L);
    ASSERT_EQ(run("local x = 1"), "");
    EXPECT_EQ(g_raising.served, 1);
    EXPECT_EQ(g_counting.served, 2);
}

// A client's error reaches the script once every client has taken its ask.
TEST_F(ScriptHook, AClientsErrorIsRaisedAfterTheOthersAreServed)
{
    g_raise = true;
    askBoth();
    EXPECT_EQ(run("local x = 1"), "raised by a client");
    EXPECT_EQ(g_raising.served, 1);
    EXPECT_EQ(g_counting.served, 1);
    EXPECT_EQ(lua_gettop(L), 0);
}
