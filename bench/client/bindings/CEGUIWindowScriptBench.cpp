#include "bench/engine/guiwidget/CeguiNullSystem.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScriptLoopBench.h"
#include "client/bindings/CEGUIWindowObjects.h"
#include "client/bindings/CEGUIWindowScriptClass.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaEngine.h"

#include <CEGUI/WindowManager.h>

#include <benchmark/benchmark.h>
#include <lua.hpp>

// "getChildByName" with a three-level name path called from Lua on a window of the library under
// its Null renderer, against the same native lookup with the path prebuilt as the library's
// string. The script side also decodes the UTF-8 path, checks the window live and pushes the
// found window.
namespace
{
constexpr int kCalls = 10000;

constexpr const char* kLoop = R"(
    function lookups(n)
        local w, count = target, 0
        for i = 1, n do
            if w:getChildByName("one/two/three") ~= nil then count = count + 1 end
        end
        return count
    end)";

struct Tree
{
    CeguiNullSystem system;
    CEGUI::Window* root;
    Tree()
    {
        CEGUI::WindowManager& manager = CEGUI::WindowManager::getSingleton();
        root = manager.createWindow("DefaultWindow", "root");
        CEGUI::Window* parent = root;
        for (const char* name : {"one", "two", "three"})
        {
            // Siblings before each step, as a real layout has them.
            for (int i = 0; i < 8; ++i)
                parent->addChild(manager.createWindow("DefaultWindow", CEGUI::String(name) + "_" + char('a' + i)));
            CEGUI::Window* child = manager.createWindow("DefaultWindow", name);
            parent->addChild(child);
            parent = child;
        }
    }
};

void lookupOurs(benchmark::State& state)
{
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openCEGUIWindowScriptClass);
    Tree tree;
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    lua_State* L = engine.getState();
    LUA_REGISTER::ObjectConversion<CEGUI::Window>::push(L, tree.root);
    lua_setglobal(L, "target");
    luaL_dostring(L, kLoop);
    Bench::timeScriptLoop(state, L, "lookups", {kCalls}, kCalls, "a lookup failed", kCalls);
}

void lookupReference(benchmark::State& state)
{
    Tree tree;
    const CEGUI::String path("one/two/three");
    for (auto _ : state)
    {
        for (int i = 0; i < kCalls; ++i)
            benchmark::DoNotOptimize(tree.root->getChild(path));
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
}

BENCHMARK(lookupReference)->Name("getChildByName/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(lookupOurs)->Name("getChildByName/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("a three-level name path from Lua / the native lookup with a prebuilt string (target: at most 1.3x)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
