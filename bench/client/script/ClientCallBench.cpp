// "handle_tick" with three arguments through the client's call path (callFunction: profiler
// scope, traceback handler, protected call, error report, stack restored) against a
// hand-written lua_pcall of the same function in the same state under the same traceback
// handler, which every call of the client into scripts runs under. "ratio" is ours over the
// hand-written call.

#include "client/script/ClientLuaEngine.h"
#include "engine/script/LuaEngine.h"

#include "bench/engine/script/PairedRuns.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int CallsPerRun = 1000;

const char* const HandleTick = "TICKS = 0\n"
                               "function handle_tick(dt, frame, mode) TICKS = TICKS + frame end\n";

void BM_HandleTick(benchmark::State& state)
{
    auto engine = GameClient::createClientLuaEngine("lua/client", "g1001", "en");
    lua_State* L = engine->getState();
    luaL_dostring(L, HandleTick);
    const ZEPH::String mode("game");
    ScriptBench::timePairedRuns(state, CallsPerRun, "hand", [&](bool ours) {
        if (ours)
        {
            for (int i = 0; i < CallsPerRun; ++i)
                engine->callFunction("handle_tick", 0.016f, i, mode);
        }
        else
        {
            for (int i = 0; i < CallsPerRun; ++i)
            {
                const int top = lua_gettop(L);
                lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_REGISTER::LuaEngine::TracebackSlot);
                lua_getglobal(L, "handle_tick");
                lua_pushnumber(L, 0.016f);
                lua_pushinteger(L, i);
                lua_pushlstring(L, mode.data(), mode.size());
                lua_pcall(L, 3, 0, top + 1);
                lua_settop(L, top);
            }
        }
    });
}
BENCHMARK(BM_HandleTick);
}
