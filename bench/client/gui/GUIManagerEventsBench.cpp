// "Clicked" events of a subscribed library window delivered to a Lua "window_event" that counts
// them, against direct lua_pcall's of that function with the same three arguments (the name
// and the window twice, as the same non-owning proxies), side by side in each iteration:
// - ours: the window fires "Clicked" with window arguments; the library's event set, the
//   manager's slot and the script framework's protected call bring it to the script;
// - reference: lua_getglobal, the three pushes and lua_pcall, by hand.
// The collector runs at the end of each batch, on the side whose proxies it collects.
// Target at most 1.2 in time; the "ratio" counter is ours over the reference's time.
#include "client/gui/GUIManager.h"
#include "client/script/ClientScriptTarget.h"

#include "engine/script/LuaEngine.h"
#include "engine/script/ProxyPush.h"

#include "bench/support/GUIManagerEngine.h"
#include "bench/support/SideBySideTiming.h"

#include <CEGUI/InputEvent.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace ZEPH;

constexpr int EventsPerBatch = 10000;

class WorldTarget : public GameClient::ClientScriptTarget
{
public:
    explicit WorldTarget(LUA_REGISTER::LuaEngine* engine) : m_pEngine(engine) {}
    bool hasTopGameObject() const override { return true; }
    LUA_REGISTER::LuaEngine* getWorldLuaEngine() const override { return m_pEngine; }
    LUA_REGISTER::LuaEngine* getClientLuaEngine() const override { return nullptr; }

private:
    LUA_REGISTER::LuaEngine* m_pEngine;
};

// The engine under the GUI manager, the manager started over it with one subscribed window, and
// the world's script engine.
class EventScene
{
public:
    EventScene()
    {
        if (!m_gameEngine.ready())
            return;
        m_engine.init();
        if (luaL_dostring(m_engine.getState(), "COUNT = 0 function window_event(name, window, other) "
                                               "COUNT = COUNT + 1 end") != LUA_OK)
            return;
        GameClient::ClientScriptTarget::install(&m_target);

        m_bReady = Bench::GUIManagerEngine::startGUIManager(64, 64, [this](GUI::GUIManager& manager) {
            m_pManager = &manager;
            m_pWindow = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "Button");
            manager.getRootWindow()->addChild(m_pWindow);
            return manager.subscribeEvent(m_pWindow, "Clicked");
        });
    }
    ~EventScene() { GameClient::ClientScriptTarget::install(nullptr); }
    EventScene(const EventScene&) = delete;
    EventScene& operator=(const EventScene&) = delete;

    bool ready() const { return m_bReady; }

    void fireClicked()
    {
        // A push button fires its click with the library's own name strings.
        static const CEGUI::String s_clicked("Clicked");
        static const CEGUI::String s_namespace("PushButton");
        CEGUI::WindowEventArgs args(m_pWindow);
        m_pWindow->fireEvent(s_clicked, args, s_namespace);
    }

    void callDirectly()
    {
        lua_State* L = m_engine.getState();
        lua_getglobal(L, "window_event");
        lua_pushstring(L, "Clicked");
        LUA_REGISTER::pushPtrProxy(L, m_pWindow);
        LUA_REGISTER::pushPtrProxy(L, m_pWindow);
        if (lua_pcall(L, 3, 0, 0) != LUA_OK)
            lua_pop(L, 1);
    }

    // Each batch makes as many proxies as the other: collecting them at its end puts the same
    // collection on both sides, where the collector's own pace would fall on either.
    void stopCollector() { lua_gc(m_engine.getState(), LUA_GCSTOP, 0); }
    void collectGarbage() { lua_gc(m_engine.getState(), LUA_GCCOLLECT, 0); }

    lua_Integer count()
    {
        lua_State* L = m_engine.getState();
        lua_getglobal(L, "COUNT");
        const lua_Integer value = lua_tointeger(L, -1);
        lua_pop(L, 1);
        return value;
    }

private:
    Bench::GUIManagerEngine m_gameEngine{PELORIN_MEDIA_ROOT, "gui-manager-events", 64, 64};
    LUA_REGISTER::LuaEngine m_engine;
    WorldTarget m_target{&m_engine};
    GUI::GUIManager* m_pManager = nullptr;
    CEGUI::Window* m_pWindow = nullptr;
    bool m_bReady = false;
};

void ClickedEventsToScripts(benchmark::State& state)
{
    EventScene scene;
    if (!scene.ready())
    {
        state.SkipWithError("no EGL display, or the library did not start");
        return;
    }
    // Both sides reach the script once a call.
    scene.fireClicked();
    scene.callDirectly();
    if (scene.count() != 2)
    {
        state.SkipWithError("an event did not reach window_event");
        return;
    }
    scene.stopCollector();
    scene.collectGarbage();
    Bench::timeSideBySide(
        state, EventsPerBatch, [&](int) { scene.fireClicked(); }, [&](int) { scene.callDirectly(); },
        [&] { scene.collectGarbage(); });
}
BENCHMARK(ClickedEventsToScripts)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
