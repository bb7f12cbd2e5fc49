#include "bench/support/RatioReporter.h"
#include "client/bindings/ProfilingScriptClasses.h"
#include "engine/debug/CPUTimer.h"
#include "engine/debug/TimeStamp.h"
#include "engine/script/LuaEngine.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

// A script's timed section around an empty Lua function, "StartForLua" and "Stop" against
// hand-written lua_CFunctions that open and close the same section under a constant name: the
// difference is the wrapper and the lookup of the script's name in the interned names. The
// timer records throughout; each run of 100,000 sections is folded into the tree untimed.
namespace
{
constexpr int kSections = 100000;

int nativeBegin(lua_State*)
{
    ZEPH::CPUTimer::Begin("bench_section");
    return 0;
}

int nativeEnd(lua_State*)
{
    ZEPH::CPUTimer::End();
    return 0;
}

constexpr const char* kLoops = R"(
    local function work() end
    function ours(n)
        local start, stop = CPUTimer.StartForLua, CPUTimer.Stop
        for i = 1, n do start("bench_section") work() stop() end
        return n
    end
    function reference(n)
        local start, stop = nativeBegin, nativeEnd
        for i = 1, n do start("bench_section") work() stop() end
        return n
    end)";

void run(benchmark::State& state, const char* loop)
{
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    lua_State* L = engine.getState();
    GameClient::openCPUTimerScriptClass(L);
    lua_register(L, "nativeBegin", &nativeBegin);
    lua_register(L, "nativeEnd", &nativeEnd);
    luaL_dostring(L, kLoops);
    ZEPH::CPUTimer::SetEnabled(true);
    ZEPH::CPUTimer::StartNewFrame(ZEPH::TimeStamp::now());
    for (auto _ : state)
    {
        lua_getglobal(L, loop);
        lua_pushinteger(L, kSections);
        if (lua_pcall(L, 1, 1, 0) != LUA_OK || lua_tointeger(L, -1) != kSections)
        {
            state.SkipWithError("the loop failed");
            break;
        }
        lua_pop(L, 1);
        state.PauseTiming();
        ZEPH::CPUTimer::StartNewFrame(ZEPH::TimeStamp::now());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSections);
    ZEPH::CPUTimer::SetEnabled(false);
    ZEPH::CPUTimer::StartNewFrame(ZEPH::TimeStamp::now());
    ZEPH::CPUTimer::StartNewFrame(ZEPH::TimeStamp::now());
}

void sectionsOurs(benchmark::State& state) { run(state, "ours"); }
void sectionsReference(benchmark::State& state) { run(state, "reference"); }
}

BENCHMARK(sectionsReference)->Name("ScriptSection/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(sectionsOurs)->Name("ScriptSection/ours")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("script sections through StartForLua and Stop / native Begin and End (target: at most 1.5x)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
