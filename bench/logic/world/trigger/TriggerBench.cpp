// Firing a slot of ten triggers whose "handle_trigger" does nothing, against ten hand-written
// protected calls of the same function with the same four arguments under the same handler.
// "ratio" is ours over the hand-written.

#include "bench/engine/script/PairedRuns.h"
#include "engine/script/LuaEngine.h"
#include "logic/configtable/ConfigTableReader.h"
#include "logic/world/Trigger.h"
#include "logic/world/World.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>

namespace
{
// Has to match the 10 in the Lua loop that fills the slot, since both sides are timed as this many
// calls.
constexpr int TriggersInTheSlot = 10;

class TriggerCalls
{
public:
    TriggerCalls()
        : m_world("g1")
    {
        L = m_world.getLuaState();
        luaL_dostring(L, "function handle_trigger() end function release_game() end");
        // The chunk returns its table, which stays on top of the stack as index -1 for
        // parseTriggers.
        luaL_dostring(L, "local list = {} for i = 1, 10 do list[i] = {cType = 1, id = i} end"
                         " return {triggers = list}");
        m_table = QUADRON::Trigger::parseTriggers(QUADRON::ConfigTableReader(L, -1));
        // Drops the Lua table; from here on the parsed one in m_table is used.
        lua_settop(L, 0);
    }

    void fireOurs()
    {
        QUADRON::Trigger::fire(m_table, QUADRON::Trigger::BLOCK_IN, &m_world, nullptr, nullptr, nullptr, 0.0f);
    }

    void callByHand()
    {
        for (lua_Integer id = 1; id <= TriggersInTheSlot; ++id)
        {
            const int top = lua_gettop(L);
            // The handler goes in first, at top + 1, the index lua_pcall is given. It must lie
            // below the function and its arguments.
            lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_REGISTER::LuaEngine::TracebackSlot);
            lua_getglobal(L, "handle_trigger");
            lua_pushinteger(L, id);
            lua_pushnil(L);
            lua_pushnil(L);
            lua_pushnumber(L, 0.0);
            if (lua_pcall(L, 4, 0, top + 1) != LUA_OK)
                LUA_REGISTER::LuaDebug::scriptException(L, "%s", lua_tostring(L, -1));
            // After success the handler is still on the stack, after a failure the error message
            // as well. Resetting to top removes either, so the stack does not grow over the runs.
            lua_settop(L, top);
        }
    }

private:
    QUADRON::World m_world;
    lua_State* L = nullptr;
    std::shared_ptr<const QUADRON::TriggerTable> m_table;
};

void BM_FireASlotOfTenTriggers(benchmark::State& state)
{
    TriggerCalls calls;
    ScriptBench::timePairedRuns(state, TriggersInTheSlot, "hand_pcall", [&](bool ours) {
        ours ? calls.fireOurs() : calls.callByHand();
    });
}
BENCHMARK(BM_FireASlotOfTenTriggers);
}
