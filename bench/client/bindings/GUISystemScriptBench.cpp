#include "bench/support/RatioReporter.h"
#include "bench/support/ScriptLoopBench.h"
#include "client/bindings/GUIScriptClasses.h"
#include "engine/gui/GUISystem.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/scene/CameraManager.h"
#include "engine/script/LuaEngine.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>
#include <vector>

// "GetTargetGUIWindow" of the GUI system on a tree of 500 windows, called from Lua through the
// script class against the same native call from C++, over one cycle of points (on windows,
// between them and off the screen) on both sides; and the script class against hand-written Lua
// C functions of the same call: one refusing a self that is not the system and handing out the
// window as a checked handle, as the binding must (the row judged), one doing the same with its
// self unchecked and one handing out the bare pointer. Every row searches the one tree, made
// before the first: the search is half of each call, and a tree of each row's own lay its windows
// and its flat search wherever the heap had room, which moved either side by 15 % from run to run.
namespace
{
constexpr int kCalls = 10000;
constexpr int kPanels = 25;
constexpr int kChildrenPerPanel = 19;
constexpr int kPointCount = 64;

struct GUITree
{
    GUITree()
    {
        using namespace ZEPH;
        // The cameras a game's GUI is drawn with, which the render manager makes.
        ZEPH::Singleton<ZEPH::CameraManager>::create();
        Singleton<GUIRenderManager>::create(960, 640);
        GUIWindowManager* manager = Singleton<GUIWindowManager>::create();
        system = Singleton<GUISystem>::create();
        GUIWindow* root = manager->CreateGUIWindow1("DefaultWindow", "root");
        system->SetRootWindow(root);
        // 25 panels of 19 children, with the root 500 windows.
        for (int p = 0; p < kPanels; ++p)
        {
            GUIWindow* panel = manager->CreateGUIWindow1("DefaultWindow", GUIString(("panel" + std::to_string(p)).c_str()));
            root->AddChildWindow(panel, "", -1);
            const float x = float(p % 5) * 190.0f;
            const float y = float(p / 5) * 125.0f;
            panel->SetArea(UDim(0, x), UDim(0, y), UDim(0, 180), UDim(0, 120));
            for (int c = 0; c < kChildrenPerPanel; ++c)
            {
                GUIWindow* child = manager->CreateGUIWindow1(
                    "DefaultWindow", GUIString(("item" + std::to_string(p) + "_" + std::to_string(c)).c_str()));
                panel->AddChildWindow(child, "", -1);
                child->SetArea(UDim(0, float(c % 5) * 36.0f), UDim(0, float(c / 5) * 30.0f), UDim(0, 30), UDim(0, 24));
            }
        }
        for (int i = 0; i < kPointCount; ++i)
            points.emplace_back(float((i * 149) % 1000), float((i * 97) % 700));
    }
    ~GUITree()
    {
        using namespace ZEPH;
        Singleton<GUISystem>::destroy();
        Singleton<GUIWindowManager>::destroy();
        Singleton<GUIRenderManager>::destroy();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
    }

    ZEPH::GUISystem* system = nullptr;
    std::vector<ZEPH::Vector2> points;
};

// The tree every row searches; main makes it.
const GUITree* s_pTree = nullptr;

constexpr const char* kLoop = R"(
    function targets(n)
        local sys, points, count = GUISystem.Instance(), points, 0
        for i = 1, n do
            if sys:GetTargetGUIWindow(points[i % 64 + 1]) ~= nil then count = count + 1 end
        end
        return count
    end)";

// What both sides must find over kCalls calls.
int expectedHits(const GUITree& tree)
{
    int hits = 0;
    for (int i = 1; i <= kCalls; ++i)
        hits += tree.system->GetTargetGUIWindow(tree.points[std::size_t(i % kPointCount)]) != nullptr ? 1 : 0;
    return hits;
}

// The engine's state with the loop and the global "points": the tree's points as {x, y} tables.
lua_State* startLoop(LUA_REGISTER::LuaEngine& engine, const GUITree& tree)
{
    engine.init();
    lua_State* L = engine.getState();
    lua_createtable(L, kPointCount, 0);
    for (int i = 0; i < kPointCount; ++i)
    {
        lua_createtable(L, 0, 2);
        lua_pushnumber(L, tree.points[std::size_t(i)].x);
        lua_setfield(L, -2, "x");
        lua_pushnumber(L, tree.points[std::size_t(i)].y);
        lua_setfield(L, -2, "y");
        lua_rawseti(L, -2, i + 1);
    }
    lua_setglobal(L, "points");
    luaL_dostring(L, kLoop);
    return L;
}

void targetOurs(benchmark::State& state)
{
    GameClient::registerGUIScriptClasses();
    const GUITree& tree = *s_pTree;
    const int expected = expectedHits(tree);
    LUA_REGISTER::LuaEngine engine;
    lua_State* L = startLoop(engine, tree);
    Bench::timeScriptLoop(state, L, "targets", {kCalls}, expected, "a call failed", kCalls);
}

// The hand-written functions' search of the system given, the point's fields read straight.
ZEPH::GUIWindow* searchFrom(lua_State* L, const ZEPH::GUISystem* system)
{
    lua_getfield(L, 2, "x");
    lua_getfield(L, 2, "y");
    const ZEPH::Vector2 point(float(lua_tonumber(L, -2)), float(lua_tonumber(L, -1)));
    lua_pop(L, 2);
    return system->GetTargetGUIWindow(point);
}

// The same with the system as a plain userdata, taken unchecked.
ZEPH::GUIWindow* handWrittenSearch(lua_State* L)
{
    return searchFrom(L, *static_cast<ZEPH::GUISystem**>(lua_touserdata(L, 1)));
}

// What a hand-written Lua C function doing the same costs with the window given as a light
// userdata (no class, no check of its life: a script that keeps it past its window holds a
// dangling pointer). The floor of any binding of the call, shown for information.
int handWrittenTarget(lua_State* L)
{
    if (ZEPH::GUIWindow* target = handWrittenSearch(L))
        lua_pushlightuserdata(L, target);
    else
        lua_pushnil(L);
    return 1;
}

// What a user would write instead of the binding, doing its work: the window handed out as its
// handle (found again at each use, so a window gone is refused rather than read), one userdata a
// window kept in a weak table of the closure (so a window stays one value to the script), of
// a metatable of its own.
int pushCheckedTarget(lua_State* L, ZEPH::GUIWindow* target)
{
    if (target == nullptr)
    {
        lua_pushnil(L);
        return 1;
    }
    const std::uint32_t handle = target->GetHandle();
    if (lua_rawgeti(L, lua_upvalueindex(1), handle) == LUA_TUSERDATA)
        return 1;
    lua_pop(L, 1);
    *static_cast<std::uint32_t*>(lua_newuserdata(L, sizeof(std::uint32_t))) = handle;
    luaL_setmetatable(L, "HandWrittenGUIWindow");
    lua_pushvalue(L, -1);
    lua_rawseti(L, lua_upvalueindex(1), handle);
    return 1;
}

int handWrittenCheckedTarget(lua_State* L)
{
    return pushCheckedTarget(L, handWrittenSearch(L));
}

// The same refusing a self that is not the system's userdata, as a script may pass anything there
// (`sys.GetTargetGUIWindow(nil, point)`), which the unchecked read would answer with a crash. The
// metatable is compared with the closure's second upvalue, the cheapest check Lua offers (not
// luaL_checkudata, which looks its name up in the registry).
int handWrittenSafeTarget(lua_State* L)
{
    auto* const* self = static_cast<ZEPH::GUISystem* const*>(lua_touserdata(L, 1));
    if (self == nullptr || !lua_getmetatable(L, 1) || !lua_rawequal(L, -1, lua_upvalueindex(2)))
        return luaL_argerror(L, 1, "the GUI system expected");
    lua_pop(L, 1);
    return pushCheckedTarget(L, searchFrom(L, *self));
}

void targetHandWritten(benchmark::State& state)
{
    const GUITree& tree = *s_pTree;
    const int expected = expectedHits(tree);
    LUA_REGISTER::LuaEngine engine;
    lua_State* L = startLoop(engine, tree);
    Bench::pushHandWrittenObject(L, tree.system, "HandWrittenGUISystem", "GetTargetGUIWindow", &handWrittenTarget);
    lua_setglobal(L, "handWritten");
    luaL_dostring(L, "GUISystem = {Instance = function() return handWritten end}");
    Bench::timeScriptLoop(state, L, "targets", {kCalls}, expected, "a call failed", kCalls);
}

template <lua_CFunction Target>
void targetHandWrittenChecked(benchmark::State& state)
{
    const GUITree& tree = *s_pTree;
    const int expected = expectedHits(tree);
    LUA_REGISTER::LuaEngine engine;
    lua_State* L = startLoop(engine, tree);
    luaL_newmetatable(L, "HandWrittenGUIWindow");
    lua_pop(L, 1);
    // The weak table of the windows handed out, and the system's metatable for the self check.
    luaL_dostring(L, "return setmetatable({}, {__mode = 'v'})");
    luaL_newmetatable(L, "HandWrittenGUISystem");
    lua_pushcclosure(L, Target, 2);
    Bench::replaceMethodByHandWrittenObject(L, tree.system, "HandWrittenGUISystem", "GetTargetGUIWindow");
    lua_setglobal(L, "handWritten");
    luaL_dostring(L, "GUISystem = {Instance = function() return handWritten end}");
    if constexpr (Target == &handWrittenSafeTarget)
    {
        if (luaL_dostring(L, "return pcall(handWritten.GetTargetGUIWindow, {}, points[1])") != LUA_OK ||
            lua_toboolean(L, -2))
        {
            state.SkipWithError("a wrong self was taken");
            return;
        }
        lua_pop(L, 2);
    }
    Bench::timeScriptLoop(state, L, "targets", {kCalls}, expected, "a call failed", kCalls);
}

void targetReference(benchmark::State& state)
{
    const GUITree& tree = *s_pTree;
    const int expected = expectedHits(tree);
    for (auto _ : state)
    {
        int hits = 0;
        for (int i = 1; i <= kCalls; ++i)
        {
            ZEPH::GUIWindow* target = tree.system->GetTargetGUIWindow(tree.points[std::size_t(i % kPointCount)]);
            benchmark::DoNotOptimize(target);
            hits += target != nullptr ? 1 : 0;
        }
        if (hits != expected)
        {
            state.SkipWithError("a call failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
}

BENCHMARK(targetReference)->Name("GetTargetGUIWindow/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(targetOurs)->Name("GetTargetGUIWindow/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(targetHandWritten)->Name("GetTargetGUIWindowFromLua/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(targetOurs)->Name("GetTargetGUIWindowFromLua/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(targetHandWrittenChecked<&handWrittenCheckedTarget>)
    ->Name("GetTargetGUIWindowCheckedFromLua/reference")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(targetOurs)->Name("GetTargetGUIWindowCheckedFromLua/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(targetHandWrittenChecked<&handWrittenSafeTarget>)
    ->Name("GetTargetGUIWindowSafeFromLua/reference")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(targetOurs)->Name("GetTargetGUIWindowSafeFromLua/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("GetTargetGUIWindow from Lua / a hand-written Lua C function refusing a wrong self "
                                  "and handing out the window as a checked handle (SafeFromLua, target: at most 1.1x); "
                                  "against the same call from C++, against one taking its self unchecked "
                                  "(CheckedFromLua) and one that also hands out a bare pointer (FromLua), for "
                                  "information",
                                  "ours", "reference");
    // All the timed work runs on the benchmark's thread.
    reporter.compareCpuTime();
    const GUITree tree;
    s_pTree = &tree;
    return Bench::runInterleavedBenchmarks(argc, argv, reporter);
}
