// A game's state, with its memory counted and bound and its calls timed by the watch, against a plain state that the standard
// library makes, running the same script calls: arithmetic (protectedCall's cost alone) and
// making tables and strings (the counting allocator's too). "ratio" is ours over the plain
// state's.

#include "engine/script/LuaEngine.h"

#include "PairedRuns.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
using namespace LUA_REGISTER;

constexpr int BoundsStepsPerCall = 20000;
constexpr std::size_t GameMemoryLimit = std::size_t(4) << 30;
constexpr std::uint32_t GameCallTimeLimitMs = 10000;

const char* const WorkScript = "function arithmetic(n) local s = 0 for i = 1, n do s = s + i % 7 * 3 end return s end\n"
                         "function allocation(n) local t = {} for i = 1, n do t[i % 64 + 1] = {i, tostring(i)} end end\n";

const char* const WorkForms[] = {"arithmetic", "allocation"};

void callOnce(lua_State* L, const char* function)
{
    LuaEngine::pushTraceback(L);
    lua_getglobal(L, function);
    lua_pushinteger(L, BoundsStepsPerCall);
    callPushedFunction(L, 1);
}

void BM_BoundedVersusPlainState(benchmark::State& state)
{
    const char* form = WorkForms[state.range(0)];
    LuaEngine bounded;
    bounded.init();
    bounded.bounds().setMemoryLimit(GameMemoryLimit);
    bounded.bounds().setTimeLimit(GameCallTimeLimitMs);
    luaL_dostring(bounded.getState(), WorkScript);

    std::unique_ptr<lua_State, decltype(&lua_close)> plain(luaL_newstate(), &lua_close);
    luaL_openlibs(plain.get());
    // The engine's collector pace, so that only the bounds differ.
    lua_gc(plain.get(), LUA_GCSETSTEPMUL, 800);
    luaL_dostring(plain.get(), WorkScript);

    ScriptBench::timePairedRuns(state, BoundsStepsPerCall, "plain",
                                [&](bool ours) { callOnce(ours ? bounded.getState() : plain.get(), form); });
    state.SetLabel(form);
}
}

BENCHMARK(BM_BoundedVersusPlainState)->DenseRange(0, 1)->MinTime(1.0);
