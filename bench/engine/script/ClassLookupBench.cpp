// A member read through the class tables' "__index" at inheritance depth 1, 4 and 8, against
// Lua's own inheritance (a chain of "__index" tables) of the same depth. The paired run times
// both in every iteration, so its ratio holds on a busy machine.

#include "engine/script/LuaEngine.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/class_def.h"

#include "PairedRuns.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int LookupsPerRun = 1000;

struct BenchObject
{
};

// One state with both chains: the member sits `depth` parents above the object's class.
class Chains
{
public:
    explicit Chains(int depth)
    {
        m_engine.init();
        lua_State* L = m_engine.getState();
        std::string setup = "Depth0 = { member = function() end }\n";
        for (int level = 1; level < depth; ++level)
            setup += "Depth" + std::to_string(level) + " = { __parent0 = 'Depth" + std::to_string(level - 1) + "' }\n";
        setup += "native = setmetatable({}, { __index = { member = function() end } })\n"
                 "for level = 2, " + std::to_string(depth) + " do\n"
                 "  native = setmetatable({}, { __index = native })\n"
                 "end\n"
                 "native = setmetatable({}, { __index = native })\n"
                 "function lookUp(object, n) for i = 1, n do local m = object.member end end\n";
        luaL_dostring(L, setup.c_str());
        LUA_REGISTER::class_def<BenchObject>("BenchLeaf", L);
        const std::string link = "rawset(BenchLeaf, '__parent0', 'Depth" + std::to_string(depth - 1) + "')";
        luaL_dostring(L, link.c_str());
        LUA_REGISTER::pushPtrProxy(L, &m_object);
        lua_setglobal(L, "ours");
    }

    void run(const char* object)
    {
        lua_State* L = m_engine.getState();
        lua_getglobal(L, "lookUp");
        lua_getglobal(L, object);
        lua_pushinteger(L, LookupsPerRun);
        if (lua_pcall(L, 2, 0, 0) != LUA_OK)
            lua_pop(L, 1);
    }

private:
    LUA_REGISTER::LuaEngine m_engine;
    BenchObject m_object;
};

void BM_ClassTableLookup(benchmark::State& state)
{
    Chains chains(static_cast<int>(state.range(0)));
    for (auto _ : state)
        chains.run("ours");
    state.SetItemsProcessed(state.iterations() * LookupsPerRun);
}

void BM_LuaIndexChainLookup(benchmark::State& state)
{
    Chains chains(static_cast<int>(state.range(0)));
    for (auto _ : state)
        chains.run("native");
    state.SetItemsProcessed(state.iterations() * LookupsPerRun);
}

// "ratio" is our time over Lua's own chain (1 means as fast).
void BM_ClassTableVersusLuaChain(benchmark::State& state)
{
    Chains chains(static_cast<int>(state.range(0)));
    ScriptBench::timePairedRuns(state, LookupsPerRun, "lua", [&](bool ours) { chains.run(ours ? "ours" : "native"); });
}
}

BENCHMARK(BM_ClassTableLookup)->Arg(1)->Arg(4)->Arg(8);
BENCHMARK(BM_LuaIndexChainLookup)->Arg(1)->Arg(4)->Arg(8);
BENCHMARK(BM_ClassTableVersusLuaChain)->Arg(1)->Arg(4)->Arg(8)->MinTime(1.0);
