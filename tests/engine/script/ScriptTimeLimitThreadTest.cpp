#include "engine/script/LuaEngine.h"
#include "engine/script/ScriptBlockingCall.h"
#include "engine/script/ScriptBounds.h"
#include "engine/script/TrackedCoroutines.h"
#include "ScriptTestSupport.h"
#include "platform/thread/Event.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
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

// A blocking call of the system's that the test holds until it lets go (a resolver that never
// answers cannot be had without privileges); blockedCall gives its answer, or nothing when left.
std::shared_ptr<Platform::Event> s_letGo;
std::shared_ptr<Platform::Event> s_ended;

LUA_REGISTER::BlockingCallEnd pushBlockedAnswer(lua_State* L)
{
    auto answer = std::make_shared<int>(0);
    const LUA_REGISTER::BlockingCallEnd end =
        LUA_REGISTER::callAsScriptTime(L, "blockedCall", [answer, letGo = s_letGo, ended = s_ended] {
            letGo->wait();
            *answer = 42;
            ended->set();
        });
    if (end == LUA_REGISTER::BlockingCallEnd::Returned)
        lua_pushinteger(L, *answer);
    return end;
}

int blockedCall(lua_State* L)
{
    const int before = lua_gettop(L);
    if (pushBlockedAnswer(L) == LUA_REGISTER::BlockingCallEnd::CallOverran)
        return LUA_REGISTER::ScriptBounds::raiseOverrun(L);
    return lua_gettop(L) - before;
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
        lua_register(L, "blockedCall", &blockedCall);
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
// A blocking call that never returns holds the script no longer than its call's limit, at once or
// in a loop, and is left to end alone once the system lets it go; one that returns in time gives
// its answer, with or without a limit.
TEST_F(ScriptTimeLimit, ABlockingCallIsLeftAtTheCallsLimit)
{
    const char* const Waits[] = {
        "function wait() blockedCall() end",
        "function wait() while true do pcall(blockedCall) end end",
    };
    for (const char* wait : Waits)
    {
        SCOPED_TRACE(wait);
        s_letGo = std::make_shared<Platform::Event>(Platform::EventReset::Manual);
        s_ended = std::make_shared<Platform::Event>(Platform::EventReset::Manual);
        ASSERT_EQ(run(wait), "");
        LogLines::clear();
        EXPECT_FALSE(engine.callFunction("wait"));
        EXPECT_EQ(linesLogged("blockedCall did not end within the script's time limit and was left"), 1u);
        EXPECT_EQ(linesLogged("A script call ran past its time limit of 300 ms and was stopped"), 1u);
        expectUsable();
        s_letGo->set();
        EXPECT_TRUE(s_ended->waitFor(60'000));
    }
    ASSERT_EQ(run("function answered() answer = blockedCall() end"), "");
    EXPECT_TRUE(engine.callFunction("answered"));
    EXPECT_EQ(eval("answer"), "42");
    ASSERT_TRUE(engine.bounds().setTimeLimit(0));
    EXPECT_EQ(eval("blockedCall()"), "42");
}

// One state's blocking calls still running, those left past a limit among them, take at most its
// share of the process's: a call past the share is refused with a logged error while another
// state (the client's own beside a game) still starts one, and the state's calls start again
// once theirs have ended.
TEST_F(ScriptTimeLimit, AStateLeavesAtMostItsShareOfBlockingCallsRunning)
{
    s_letGo = std::make_shared<Platform::Event>(Platform::EventReset::Manual);
    s_ended = std::make_shared<Platform::Event>(Platform::EventReset::Manual);
    ASSERT_EQ(run("function wait() blockedCall() end function answered() answer = blockedCall() end"), "");
    for (std::size_t left = 0; left < LUA_REGISTER::MostBlockingCallsOfAState; ++left)
        EXPECT_FALSE(engine.callFunction("wait"));
    LogLines::clear();
    EXPECT_TRUE(engine.callFunction("answered"));
    EXPECT_EQ(eval("answer"), "nil");
    EXPECT_EQ(linesLogged("blocking calls of this script's state still run, its share"), 1u);

    LUA_REGISTER::LuaEngine other;
    other.init();
    ASSERT_TRUE(other.bounds().setTimeLimit(LimitMs));
    lua_register(other.getState(), "blockedCall", &blockedCall);
    ASSERT_EQ(luaL_dostring(other.getState(), "function wait() blockedCall() end"), LUA_OK);
    EXPECT_FALSE(other.callFunction("wait"));
    EXPECT_EQ(linesLogged("blockedCall did not end within the script's time limit and was left"), 1u);

    s_letGo->set();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (eval("answer") != "42" && std::chrono::steady_clock::now() < deadline)
    {
        engine.callFunction("answered");
        std::this_thread::yield();
    }
    EXPECT_EQ(eval("answer"), "42");
}
}
}
