#include "engine/script/ScriptBounds.h"

#include "engine/script/LuaEngine.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using LUA_REGISTER::ScriptBounds;
using ScriptTest::LogCapture;

std::size_t linesLogged(const std::string& text)
{
    std::size_t lines = 0;
    for (const std::string& line : LogCapture::texts())
        lines += line.find(text) != std::string::npos ? 1 : 0;
    return lines;
}

class ScriptBoundsTest : public ScriptTest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_EQ(run("function add(a, b) sum = a + b; local t = {} for i = 1, 1000 do t[i] = tostring(i) end end"), "");
    }

    // A call after a refused one runs whole, allocating as it goes.
    void expectUsable()
    {
        EXPECT_TRUE(engine.callFunction("add", 2, 3));
        EXPECT_EQ(eval("sum"), "5");
        EXPECT_EQ(lua_gettop(L), 0);
    }
};

int callInner(lua_State* L)
{
    LUA_REGISTER::pcallFunction(L, 0, "inner");
    return 0;
}

// Growth stops at the bound inside a call, whether what grew becomes garbage (a local) or stays
// reachable (a global), and after the script's call back into scripts through the program has
// returned (still the same call). The host's own pushes between calls are never refused, so the
// program goes on, and the state is whole once the script lets go.
TEST_F(ScriptBoundsTest, GrowthPastTheMemoryBoundIsRefusedInTheScript)
{
    lua_register(L, "callInner", &callInner);
    ASSERT_EQ(run("function inner() end"), "");
    struct Case
    {
        const char* grow;
        const char* release;
    };
    const Case Cases[] = {
        {"function grow() local t = {} while true do t[#t + 1] = {} end end", "function release() end"},
        {"function grow() kept = {} while true do kept[#kept + 1] = ('x'):rep(64) .. #kept end end",
         "function release() kept = nil end"},
        // Finite, so that a bound the inner call's return lifted fails the test instead of
        // taking the machine's memory.
        {"function grow() callInner() local t = {} for i = 1, 1000000 do t[i] = {} end end", "function release() end"},
    };
    for (const Case& c : Cases)
    {
        SCOPED_TRACE(c.grow);
        ASSERT_EQ(run(c.grow), "");
        ASSERT_EQ(run(c.release), "");
        ASSERT_EQ(run("function echo(text) end"), "");
        ScriptBounds& bounds = engine.bounds();
        bounds.setMemoryLimit(bounds.bytesInUse() + (std::size_t(8) << 20));
        LogCapture::clear();
        EXPECT_FALSE(engine.callFunction("grow"));
        EXPECT_GE(linesLogged("not enough memory"), 1u);
        // Once a call, though the collector's retry and the script's every step are refused.
        EXPECT_EQ(linesLogged("reached its bound of"), 1u);
        EXPECT_LE(bounds.bytesInUse(), bounds.memoryLimit() + (std::size_t(1) << 20));
        // A new string from the host, at the bound.
        engine.callFunction("echo", ZEPH::String(std::string(4096, 'y').c_str()));
        EXPECT_TRUE(engine.callFunction("release"));
        lua_gc(L, LUA_GCCOLLECT, 0);
        expectUsable();
        bounds.setMemoryLimit(0);
    }
}

TEST_F(ScriptBoundsTest, BytesInUseFollowTheState)
{
    ScriptBounds& bounds = engine.bounds();
    const int kilobytes = lua_gc(L, LUA_GCCOUNT, 0);
    const int remainder = lua_gc(L, LUA_GCCOUNTB, 0);
    EXPECT_EQ(bounds.bytesInUse(), static_cast<std::size_t>(kilobytes) * 1024 + static_cast<std::size_t>(remainder));
    EXPECT_EQ(ScriptBounds::of(L), &bounds);
    lua_State* plain = luaL_newstate();
    EXPECT_EQ(ScriptBounds::of(plain), nullptr);
    lua_close(plain);
}
}
