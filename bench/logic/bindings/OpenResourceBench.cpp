// "OpenResourceAsStrInGame" of a 64 KiB game file from Lua against what a script would write
// instead: io.open of the same file and read("a"). "ratio" is ours over io.open.

#include "bench/engine/script/PairedRuns.h"
#include "bench/support/BenchRootPaths.h"
#include "bench/support/ScratchFolder.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/script/LuaEngine.h"
#include "logic/bindings/EngineLogicScriptClasses.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr int ReadsPerRun = 100;

void BM_OpenResourceAsStrInGame(benchmark::State& state)
{
    const Bench::ScratchFolder folder("open-resource-bench");
    const std::string file = (folder / "data.txt").string();
    std::ofstream(file, std::ios::binary) << std::string(64 * 1024, 'x');
    {
        Bench::BenchRootPaths roots(ZEPH::String(folder.string().c_str()));
        ZEPH::FileResourceManager files("bench");
        QUADRON::addEngineLogicScriptEntries();
        LUA_REGISTER::LuaEngine engine;
        engine.init();
        lua_State* L = engine.getState();
        // The path reaches the script as a value, never as source: TMPDIR may hold a quote.
        lua_pushlstring(L, file.data(), file.size());
        lua_setglobal(L, "benchPath");
        const std::string setUp = "local f = FileResourceManager.Instance() local path = benchPath\n"
                                  "function ours(n) local s for i = 1, n do s = f:OpenResourceAsStrInGame(path) end "
                                  "return #s end\n"
                                  "function reference(n) local s for i = 1, n do local h = io.open(path, 'rb') "
                                  "s = h:read('a') h:close() end return #s end\n";
        if (luaL_dostring(L, setUp.c_str()) != LUA_OK)
        {
            state.SkipWithError(lua_tostring(L, -1));
            return;
        }
        ScriptBench::timePairedRuns(state, ReadsPerRun, "io_open", [&](bool ours) {
            lua_getglobal(L, ours ? "ours" : "reference");
            lua_pushinteger(L, ReadsPerRun);
            lua_call(L, 1, 1);
            benchmark::DoNotOptimize(lua_tointeger(L, -1));
            lua_pop(L, 1);
        });
        ZEPH::ResourceRootPaths::setCurrent(nullptr);
    }
}
BENCHMARK(BM_OpenResourceAsStrInGame);
}
