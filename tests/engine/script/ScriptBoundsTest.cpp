#include "engine/script/ScriptBounds.h"

#include "engine/script/LuaEngine.h"
#include "ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using LUA_REGISTER::ScriptBounds;
using ScriptTest::LogCapture;
using ::testing::HasSubstr;

// Short enough for a test, long beside a hook call's spacing.
constexpr std::uint64_t ShortLimitNanoseconds = 50'000'000;
const char* const OverTime = "ran longer than 0.05 seconds without returning";

bool logged(const std::string& text)
{
    for (const std::string& line : LogCapture::texts())
    {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

class ScriptBoundsTest : public ScriptTest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_EQ(run("function add(a, b) sum = a + b; local t = {} for i = 1, 1000 do t[i] = tostring(i) end end"), "");
    }

    // A call after a stopped one runs whole, allocating as it goes.
    void expectUsable()
    {
        EXPECT_TRUE(engine.callFunction("add", 2, 3));
        EXPECT_EQ(eval("sum"), "5");
        EXPECT_EQ(lua_gettop(L), 0);
    }
};

// Each form runs for ever without the watchdog: a plain loop, and loops that would swallow its
// error in a pcall or lose it in a dead coroutine.
TEST_F(ScriptBoundsTest, EndlessCallsAreStoppedAndTheStateStaysUsable)
{
    const char* const Forms[] = {
        "function spin() while true do end end",
        "function spin() while true do pcall(function() while true do end end) end end",
        "function spin() while true do coroutine.resume(coroutine.create(function() while true do end end)) end end",
        "function spin() local function deeper(n) for i = 1, 100 do end return deeper(n + 1) end deeper(1) end",
    };
    engine.bounds().setCallTimeLimit(L, ShortLimitNanoseconds);
    for (const char* form : Forms)
    {
        SCOPED_TRACE(form);
        ASSERT_EQ(run(form), "");
        LogCapture::clear();
        EXPECT_FALSE(engine.callFunction("spin"));
        EXPECT_TRUE(logged(OverTime));
        expectUsable();
    }
}

int callInner(lua_State* L)
{
    LUA_REGISTER::pcallFunction(L, 0, "inner");
    return 0;
}

// The program's call into inner, made from the script, belongs to the outer call: its many short
// calls add up to the outer one's time. Finite, so that a watchdog timing each alone fails the
// test instead of hanging it.
TEST_F(ScriptBoundsTest, CallsBackIntoScriptsAreTimedWithTheOuterCall)
{
    lua_register(L, "callInner", &callInner);
    ASSERT_EQ(run("function inner() for i = 1, 1000 do end end\n"
                  "function outer() for i = 1, 200000 do callInner() end finished = true end"),
              "");
    engine.bounds().setCallTimeLimit(L, ShortLimitNanoseconds);
    EXPECT_FALSE(engine.callFunction("outer"));
    EXPECT_TRUE(logged(OverTime));
    EXPECT_EQ(eval("finished"), "nil");
    expectUsable();
}

// Each call from the program is timed afresh: many calls, each well inside the bound and the
// hook firing in each, run whole though together they pass it, and give exact results.
TEST_F(ScriptBoundsTest, CallsInsideTheBoundRunUntouched)
{
    ASSERT_EQ(run("function count(n) local s = 0 for i = 1, n do s = s + i % 7 end total = (total or 0) + s end"), "");
    engine.bounds().setCallTimeLimit(L, ShortLimitNanoseconds);
    const int Calls = 20;
    const int Steps = 1'000'000;
    for (int call = 0; call < Calls; ++call)
        ASSERT_TRUE(engine.callFunction("count", Steps)) << "call " << call;
    long long expected = 0;
    for (int i = 1; i <= Steps; ++i)
        expected += i % 7;
    EXPECT_EQ(eval("total"), std::to_string(expected * Calls));
    EXPECT_FALSE(logged("without returning"));
}

// The sampling profiler borrows the hook; what it gives back still stops a loop.
TEST_F(ScriptBoundsTest, RestoredHookStillWatches)
{
    engine.bounds().setCallTimeLimit(L, ShortLimitNanoseconds);
    lua_sethook(L, [](lua_State*, lua_Debug*) {}, LUA_MASKCOUNT, 1);
    ScriptBounds::restoreHook(L);
    ASSERT_EQ(run("function spin() while true do end end"), "");
    EXPECT_FALSE(engine.callFunction("spin"));
    EXPECT_TRUE(logged(OverTime));
}

// Growth stops at the bound inside a call, whether what grew becomes garbage (a local) or stays
// reachable (a global): the host's own pushes between calls are never refused, so the program
// goes on, and the state is whole once the script lets go.
TEST_F(ScriptBoundsTest, GrowthPastTheMemoryBoundIsRefusedInTheScript)
{
    struct Case
    {
        const char* grow;
        const char* release;
    };
    const Case Cases[] = {
        {"function grow() local t = {} while true do t[#t + 1] = {} end end", "function release() end"},
        {"function grow() kept = {} while true do kept[#kept + 1] = ('x'):rep(64) .. #kept end end",
         "function release() kept = nil end"},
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
        EXPECT_TRUE(logged("not enough memory"));
        EXPECT_TRUE(logged("reached its bound of"));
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
