// "ui_event" with an event name (an engine GUI string) and two windows through callFunction
// (timer test, profiler scope, traceback handler, the pushes of its conversions, protected call,
// stack restored) against a hand-written lua_pcall making the same pushes in the same state
// under the same handler. "ratio" is ours over the hand-written call.

#include "engine/gui/GUIStringScript.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/script/LuaEngine.h"

#include "bench/engine/script/PairedRuns.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int UiEventsPerRun = 1000;

const char* const UiEventScript = "EVENTS = 0\n"
                            "function ui_event(name, set, window) EVENTS = EVENTS + 1 end\n";

void BM_UiEvent(benchmark::State& state)
{
    using namespace ZEPH;
    GUIWindowManager* manager = Singleton<GUIWindowManager>::create();
    GUIWindow* set = manager->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "set");
    GUIWindow* window = manager->CreateGUIWindow(GUIWindowTypes::DefaultWindow, "window");
    {
        LUA_REGISTER::LuaEngine engine;
        engine.init();
        lua_State* L = engine.getState();
        luaL_dostring(L, UiEventScript);
        const GUIString name("MouseClick");
        ScriptBench::timePairedRuns(state, UiEventsPerRun, "hand", [&](bool ours) {
            if (ours)
            {
                for (int i = 0; i < UiEventsPerRun; ++i)
                    engine.callFunction("ui_event", name, set, window);
            }
            else
            {
                for (int i = 0; i < UiEventsPerRun; ++i)
                {
                    const int top = lua_gettop(L);
                    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_REGISTER::LuaEngine::TracebackSlot);
                    lua_getglobal(L, "ui_event");
                    GUIString copy(name);
                    lua_pushstring(L, copy.c_str());
                    LUA_REGISTER::pushRestrictedHandle(L, set);
                    LUA_REGISTER::pushRestrictedHandle(L, window);
                    lua_pcall(L, 3, 0, top + 1);
                    lua_settop(L, top);
                }
            }
        });
    }
    Singleton<GUIWindowManager>::destroy();
}
BENCHMARK(BM_UiEvent);
}
