#include "bench/logic/world/map/BenchMaps.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScriptLoopBench.h"
#include "engine/script/LuaValue.h"
#include "logic/bindings/EngineLogicScriptClasses.h"
#include "logic/world/World.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>

// "setBlockConfigId" called from Lua (a position table in, a boolean out) through the script
// class, against a hand-written lua_CFunction that makes the same reads and the same call, both
// driven by the same Lua loop that flips one block between two ids.
namespace
{
constexpr int kCalls = 10000;

std::int32_t field(lua_State* L, int idx, const char* name)
{
    lua_getfield(L, idx, name);
    const auto value = static_cast<std::int32_t>(lua_tointegerx(L, -1, nullptr));
    lua_pop(L, 1);
    return value;
}

constexpr const char* kHandWrittenClass = "HandWrittenMapInstance";

// The usual hand-written binding: a userdata holding the map, checked against its metatable,
// whose "__index" is the table of methods.
int handWrittenSetBlockConfigId(lua_State* L)
{
    auto* map = *static_cast<QUADRON::MapInstance**>(luaL_checkudata(L, 1, kHandWrittenClass));
    const QUADRON::BlockPos pos{field(L, 2, "x"), field(L, 2, "y"), field(L, 2, "z")};
    lua_pushboolean(L, map->setBlockId(pos, static_cast<std::uint32_t>(lua_tointegerx(L, 3, nullptr))));
    return 1;
}

void run(benchmark::State& state, bool ours)
{
    QUADRON::addEngineLogicScriptEntries();
    QUADRON::World world("bench");
    lua_State* L = world.getLuaState();
    Bench::QuietMap map(&world);
    if (ours)
        LUA_REGISTER::LuaValue<QUADRON::MapInstance*>::push(L, &map);
    else
        Bench::pushHandWrittenObject(L, &map, kHandWrittenClass, "setBlockConfigId", &handWrittenSetBlockConfigId);
    lua_setglobal(L, "target");
    luaL_dostring(L, R"(
        function release_game() end
        function flip(n)
            local m, p, changed = target, {x = 3, y = 10, z = 5}, 0
            for i = 1, n do
                if m:setBlockConfigId(p, (i & 1) + 1) then changed = changed + 1 end
            end
            return changed
        end)");
    Bench::timeScriptLoop(state, L, "flip", {kCalls}, kCalls, "the loop did not change every block", kCalls);
}

void ours(benchmark::State& state) { run(state, true); }
void reference(benchmark::State& state) { run(state, false); }
}

BENCHMARK(reference)->Name("SetBlockConfigIdFromLua/reference");
BENCHMARK(ours)->Name("SetBlockConfigIdFromLua/ours");

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("setBlockConfigId through the script class / hand-written lua_CFunction", "ours",
                                  "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
