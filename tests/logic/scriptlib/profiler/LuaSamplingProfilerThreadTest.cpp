#include "engine/script/LuaEngine.h"
#include "logic/scriptlib/profiler/LsProfilerLib.h"
#include "tests/logic/scriptlib/profiler/ProfilerCase.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

using QUADRON::LuaSamplingProfiler;

namespace
{
constexpr std::uint32_t LimitMs = 300;
constexpr const char* StopLogged = "ran past its time limit of 300 ms and was stopped";

// The program's own work asked for by a script: it holds the thread without running scripts.
int hostWork(lua_State* L)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(luaL_checkinteger(L, 1)));
    return 0;
}

// A game's state, its calls under the time limit, profiled every millisecond: the profiler and
// the time watch both ask for the state's one hook, the profiler thirty times as often.
class ProfiledBoundedState : public ProfilerCase
{
protected:
    void SetUp() override
    {
        ProfilerCase::SetUp();
        m_engine.init();
        L = m_engine.getState();
        ASSERT_TRUE(m_engine.bounds().setTimeLimit(LimitMs));
        luaL_requiref(L, "lsprofiler", luaopen_lsprofiler, 0);
        lua_setglobal(L, "lsp");
        lua_register(L, "hostWork", &hostWork);
    }

    void TearDown() override
    {
        LuaSamplingProfiler::instance().stop();
        ProfilerCase::TearDown();
    }

    std::string readProfile() const
    {
        std::ifstream file(m_folder / "loop.prof", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    LUA_REGISTER::LuaEngine m_engine;
};
}

// However a looping call spends its time (all in the script, catching the limit's error with its
// own pcall, or mostly in the program's own work asked for between its instructions), it is
// stopped at its limit while profiled, and the profile has sampled it: a file is written only
// with samples, and it names every function met. The working loop ends by itself after some six
// times the limit, so that a watch whose probes were lost fails the case rather than hangs it;
// its steps are shorter than the watch's tick, so that every tick sees it in the script.
TEST_F(ProfiledBoundedState, ALoopingCallIsStoppedAtItsLimitAndSampled)
{
    struct Case
    {
        const char* function;
        const char* code;
    };
    const Case cases[] = {
        {"spinning", "function spinning() while true do end end"},
        {"catching", "function catching() while true do pcall(function() while true do end end) end end"},
        {"working", "function working() for i = 1, 100 do hostWork(20) end finished = true end"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(run(c.code), "");
        ASSERT_EQ(run("assert(lsp.start_sampling('loop.prof', 1, 0) == 0)"), "");
        const std::size_t stopsBefore = LogCapture::countContaining(StopLogged);
        EXPECT_FALSE(m_engine.callFunction(c.function));
        EXPECT_EQ(LogCapture::countContaining(StopLogged), stopsBefore + 1);
        ASSERT_EQ(run("assert(lsp.stop_sampling() == 0)"), "");
        EXPECT_NE(readProfile().find(std::string("function '") + c.function + "'"), std::string::npos);
        std::filesystem::remove(m_folder / "loop.prof");
    }
    EXPECT_EQ(run("assert(finished == nil)"), "");
}
