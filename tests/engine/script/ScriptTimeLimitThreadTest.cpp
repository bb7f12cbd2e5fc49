#include "engine/script/LuaEngine.h"
#include "engine/script/ScriptBounds.h"
#include "engine/script/TrackedCoroutines.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace ScriptTimeLimitTest
{
namespace
{
using LogLines = ScriptTest::LogCapture;

constexpr std::uint32_t LimitMs = 300;

std::size_t linesLogged(const std::string& text)
{
    std::size_t lines = 0;
    for (const std::string& line : LogLines::texts())
        lines += line.find(text) != std::string::npos ? 1 : 0;
    return lines;
}

// The program's own work asked for by a script: it holds the thread without running scripts.
int hostWork(lua_State* L)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(luaL_checkinteger(L, 1)));
    return 0;
}

// A state whose calls have the time limit and whose coroutines are tracked, as a game's.
class ScriptTimeLimit : public ScriptTest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(LUA_REGISTER::trackCoroutines(L));
        ASSERT_TRUE(engine.bounds().setTimeLimit(LimitMs));
        lua_register(L, "hostWork", &hostWork);
        ASSERT_EQ(run("function quick(a, b) sum = a + b end"), "");
    }

    void expectUsable()
    {
        EXPECT_TRUE(engine.callFunction("quick", 2, 3));
        EXPECT_EQ(eval("sum"), "5");
        EXPECT_EQ(lua_gettop(L), 0);
    }
};

// However the script keeps going (a plain loop, catching the error with its own pcall, inside
// a coroutine made before or during the call, behind coroutine.wrap), the call ends with the
// error, logged once, and the next call runs as usual.
TEST_F(ScriptTimeLimit, ACallThatNeverReturnsIsStopped)
{
    ASSERT_EQ(run("made = coroutine.create(function() while true do end end)"), "");
    const char* const Spins[] = {
        "function spin() while true do end end",
        "function spin() while true do pcall(function() while true do end end) end end",
        "function spin() coroutine.resume(made) end",
        ("function spin() local co = coroutine.create(function() coroutine.yield() while true do end end)\n"
         "  coroutine.resume(co) coroutine.resume(co) end"),
        "function spin() coroutine.wrap(function() while true do end end)() end",
        ("function spin() local outer = coroutine.wrap(function()\n"
         "  coroutine.resume(coroutine.create(function() while true do end end)) while true do end end) outer() end"),
    };
    for (const char* spin : Spins)
    {
        SCOPED_TRACE(spin);
        ASSERT_EQ(run(spin), "");
        LogLines::clear();
        EXPECT_FALSE(engine.callFunction("spin"));
        EXPECT_GE(linesLogged("ran past its time limit of 300 ms"), 1u);
        EXPECT_EQ(linesLogged("A script call ran past its time limit of 300 ms and was stopped"), 1u);
        expectUsable();
    }
}

// Time in the program's own code does not count: a call that spends twice the limit in host work
// asked for by the script, and little in the script, runs to its end.
TEST_F(ScriptTimeLimit, TheProgramsOwnWorkDoesNotCount)
{
    ASSERT_EQ(run("function load() for i = 1, 3 do hostWork(200) end done = true end"), "");
    LogLines::clear();
    EXPECT_TRUE(engine.callFunction("load"));
    EXPECT_EQ(eval("done"), "true");
    EXPECT_EQ(linesLogged("time limit"), 0u);
}

// At zero the limit is off: a call that runs scripts for twice the limit ends as it would. A state
// closed while watched leaves no watch behind (the sanitizers would see it reach the closed
// state), and the new state has no limit until one is set.
TEST_F(ScriptTimeLimit, TheWatchEndsWithTheLimitAndTheState)
{
    EXPECT_EQ(engine.bounds().timeLimit(), LimitMs);
    ASSERT_TRUE(engine.bounds().setTimeLimit(0));
    EXPECT_EQ(engine.bounds().timeLimit(), 0u);
    ASSERT_EQ(run("function busy() local start = os.clock() while os.clock() - start < 0.6 do end done = true end"), "");
    EXPECT_TRUE(engine.callFunction("busy"));
    EXPECT_EQ(eval("done"), "true");
    ASSERT_TRUE(engine.bounds().setTimeLimit(LimitMs));
    engine.init();
    EXPECT_EQ(engine.bounds().timeLimit(), 0u);
}
}
}
