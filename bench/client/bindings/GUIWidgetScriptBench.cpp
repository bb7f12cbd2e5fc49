/*
 * Measures what finding self costs a bound member, by running one Lua loop over the same progress
 * bar in two wrappings. Each benchmark function passes run a flag and a loop name; run makes the
 * window manager, the bar and a Lua engine, stores the chosen wrapping in the global target, loads
 * the loops and hands over to the timer. The loops reach the bar through target alone, so the Lua
 * source is identical for both sides.
 */
#include "bench/support/RatioReporter.h"
#include "bench/support/ScriptLoopBench.h"
#include "client/bindings/GUIWidgetScriptClasses.h"
#include "engine/guiwidget/GUIProgressBar.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ProxyDataToCpp.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/class_def.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

// A progress bar's "GetProgress" and "SetProgress" called from Lua through its checked window
// handle, against the same member wrappers, found through a class table alike, on a non-owning
// pointer proxy of the bar whose self is read without any handle. SetProgress alternates two values, so every call stores and
// refreshes on both sides.
namespace
{
constexpr int kCalls = 10000;
constexpr const char* kPointerClass = "PointerProgressBar";

// Reads self from stack index 1, where Lua's colon call puts it; pushMethod takes this function as
// a template argument for both members.
ZEPH::GUIProgressBar* pointerSelf(lua_State* L) { return LUA_REGISTER::ProxyDataToCpp<ZEPH::GUIProgressBar>(L, 1); }

// A class table of its own, looked up as the widget's is, whose members read self as a pointer.
struct PointerProgressBar
{
};

void openPointerClass(lua_State* L)
{
    LUA_REGISTER::class_def<PointerProgressBar>(kPointerClass, L);
    lua_getglobal(L, kPointerClass);
    // Key and then wrapper are pushed above the class table, which puts the table at -3;
    // lua_rawset pops both, so the table is on top again for the next pair.
    lua_pushliteral(L, "GetProgress");
    LUA_REGISTER::pushMethod<ZEPH::GUIProgressBar, &pointerSelf>(L, &ZEPH::GUIProgressBar::GetProgress);
    lua_rawset(L, -3);
    lua_pushliteral(L, "SetProgress");
    LUA_REGISTER::pushMethod<ZEPH::GUIProgressBar, &pointerSelf>(L, &ZEPH::GUIProgressBar::SetProgress);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void pushPointerBar(lua_State* L, ZEPH::GUIProgressBar* bar)
{
    // The class table is filled before it is attached by name. The proxy stays on top of the
    // stack, where run's lua_setglobal takes it.
    openPointerClass(L);
    LUA_REGISTER::ProxyImpl::create<LUA_REGISTER::PtrProxy<ZEPH::GUIProgressBar>>(L, bar);
    LUA_REGISTER::ProxyImpl::attachClassTable(L, kPointerClass, kPointerClass);
}

// target is copied into a local so that the global is looked up once a loop, not once a call. With
// i = 1 the index i % 2 + 1 is 2 and 0.75 is set; with i = 2 it is 1 and 0.25 is set.
constexpr const char* kLoops = R"(
    function getProgress(n)
        local bar, sum = target, 0
        for i = 1, n do sum = sum + bar:GetProgress() end
        return n
    end
    function setProgress(n)
        local bar, values = target, {0.25, 0.75}
        for i = 1, n do bar:SetProgress(values[i % 2 + 1]) end
        return n
    end)";

void run(benchmark::State& state, bool ours, const char* loop)
{
    using namespace ZEPH;
    registerWidgetTypes();
    LUA_REGISTER::AutoRunner::addOnce(&GameClient::openGUIProgressBarScriptClass);
    GUIWindowManager* manager = Singleton<GUIWindowManager>::create();
    auto* bar = dynamic_cast<GUIProgressBar*>(manager->CreateGUIWindow(GUIWindowTypes::ProgressBar, "bench"));
    {
        // The inner scope destroys the engine before the window manager that made the bar is
        // destroyed.
        LUA_REGISTER::LuaEngine engine;
        engine.init();
        lua_State* L = engine.getState();
        if (ours)
            LUA_REGISTER::ObjectConversion<GUIProgressBar>::push(L, bar);
        else
            pushPointerBar(L, bar);
        lua_setglobal(L, "target");
        luaL_dostring(L, kLoops);
        Bench::timeScriptLoop(state, L, loop, {kCalls}, kCalls, "a call failed", kCalls);
    }
    Singleton<GUIWindowManager>::destroy();
}

void getProgressOurs(benchmark::State& state) { run(state, true, "getProgress"); }
void getProgressReference(benchmark::State& state) { run(state, false, "getProgress"); }
void setProgressOurs(benchmark::State& state) { run(state, true, "setProgress"); }
void setProgressReference(benchmark::State& state) { run(state, false, "setProgress"); }
}

// Both sides of a pair share the part before the slash; the part after it is one of the two words
// main gives the reporter.
BENCHMARK(getProgressReference)->Name("GetProgress/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(getProgressOurs)->Name("GetProgress/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(setProgressReference)->Name("SetProgress/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(setProgressOurs)->Name("SetProgress/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("widget members through checked handles / through pointer proxies (target: at most 1.1x)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
