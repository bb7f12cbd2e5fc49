// A member read through the class tables' "__index" at inheritance depth 1, 4 and 8, against
// Lua's own inheritance (a chain of "__index" tables) of the same depth, and against a
// hand-written C indexer that makes the reads a class table's lookup cannot do without: each
// level's first parent link and the global it names, read raw at every lookup, as scripts may
// rewrite both at any time. The paired runs time both sides in every iteration, so their ratios
// hold on a busy machine.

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

// The hand-written indexer: the class table, the globals and the key "__parent0" are its
// upvalues; it follows only the first link of each level and knows no class variables.
int handParentIndex(lua_State* L)
{
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL)
        return 1;
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    for (int depth = 0; depth < 64; ++depth)
    {
        lua_pushvalue(L, lua_upvalueindex(3));
        if (lua_rawget(L, -2) != LUA_TSTRING || lua_rawget(L, lua_upvalueindex(2)) != LUA_TTABLE)
            break;
        lua_replace(L, 3);
        lua_pushvalue(L, 2);
        if (lua_rawget(L, 3) != LUA_TNIL)
            return 1;
        lua_pop(L, 1);
    }
    return luaL_error(L, "no member");
}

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

        lua_newuserdata(L, 1);
        lua_createtable(L, 0, 1);
        lua_getglobal(L, "BenchLeaf");
        lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        lua_pushliteral(L, "__parent0");
        lua_pushcclosure(L, &handParentIndex, 3);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_setglobal(L, "hand");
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

// "ratio" is our time over the hand-written indexer's.
void BM_ClassTableVersusHandIndexer(benchmark::State& state)
{
    Chains chains(static_cast<int>(state.range(0)));
    ScriptBench::timePairedRuns(state, LookupsPerRun, "hand", [&](bool ours) { chains.run(ours ? "ours" : "hand"); });
}
}

BENCHMARK(BM_ClassTableLookup)->Arg(1)->Arg(4)->Arg(8);
BENCHMARK(BM_LuaIndexChainLookup)->Arg(1)->Arg(4)->Arg(8);
BENCHMARK(BM_ClassTableVersusLuaChain)->Arg(1)->Arg(4)->Arg(8)->MinTime(1.0);
BENCHMARK(BM_ClassTableVersusHandIndexer)->Arg(1)->Arg(4)->Arg(8)->MinTime(1.0);
