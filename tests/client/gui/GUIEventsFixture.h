#pragma once

// The GUI manager started on a surfaceless Mesa context with the library's TaharezLook (its
// Debian data package as test data), and a client script engine that records every
// "window_event" and "ui_global_event" it receives.

#include "client/gui/GUIManager.h"
#include "client/script/ClientLuaEngine.h"
#include "client/script/ClientScriptTarget.h"

#include "tests/client/gui/GUIManagerFixture.h"
#include "tests/client/script/FakeScriptTarget.h"

#include "engine/guiwidget/CWin32InputBox.h"
#include "engine/script/ProxyImpl.h"

#include <CEGUI/GUIContext.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GUI
{
class GUIEventsTest : public GUIManagerFixture
{
protected:
    void SetUp() override
    {
        GUIManagerFixture::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pManager = &started();
        m_pManager->onSize(FrameWidth, FrameHeight);
        useLibraryData();
        ASSERT_TRUE(m_pManager->loadSchemeFile("TaharezLook.scheme", ""));

        m_engine = GameClient::createClientLuaEngine("lua/client", "g1001", "en");
        ASSERT_EQ(luaL_dostring(m_engine->getState(), kRecorder), LUA_OK);
        m_target.world = m_engine.get();
        GameClient::ClientScriptTarget::install(&m_target);
        ZEPH::CWin32InputBox::ClearScriptedAnswers();
    }

    void TearDown() override
    {
        // The windows the manager takes down with the library are no test's calls.
        GameClient::ClientScriptTarget::install(nullptr);
        stopManager();
        m_engine.reset();
        ZEPH::CWin32InputBox::ClearScriptedAnswers();
        GUIManagerFixture::TearDown();
    }

    // A named child of the root, placed in pixels.
    CEGUI::Window* addWindow(const char* type, const char* name, float left, float top, float width, float height)
    {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow(type, name);
        window->setArea(CEGUI::UVector2(CEGUI::UDim(0.0f, left), CEGUI::UDim(0.0f, top)),
                        CEGUI::USize(CEGUI::UDim(0.0f, width), CEGUI::UDim(0.0f, height)));
        m_pManager->getRootWindow()->addChild(window);
        m_names[window] = name;
        return window;
    }

    // A left-button press and release at the window's centre, as the touch injection gives them.
    void tap(CEGUI::Window* window, std::int64_t touchId = 0)
    {
        const CEGUI::Vector2f centre = window->getUnclippedOuterRect().get().getPosition() +
                                       CEGUI::Vector2f(window->getPixelSize().d_width / 2.0f,
                                                       window->getPixelSize().d_height / 2.0f);
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        // Each tap a press of its own: a second one in time would be a double click instead.
        context.resetMultiClick(CEGUI::LeftButton);
        m_pManager->setCurrentTouchId(touchId);
        context.injectMousePosition(centre.d_x, centre.d_y);
        context.injectMouseButtonDown(CEGUI::LeftButton);
        context.injectMouseButtonUp(CEGUI::LeftButton);
    }

    // Every call the scripts received, one text a call: its values joined by spaces, integers
    // as "i<n>", the windows by their names, other proxies as "proxy", nil as "nil".
    std::vector<std::string> calls()
    {
        lua_State* L = m_engine->getState();
        std::vector<std::string> texts;
        lua_getglobal(L, "CALLS");
        const lua_Integer count = luaL_len(L, -1);
        for (lua_Integer i = 1; i <= count; ++i)
        {
            lua_rawgeti(L, -1, i);
            lua_getfield(L, -1, "n");
            const lua_Integer values = lua_tointeger(L, -1);
            lua_pop(L, 1);
            std::string text;
            for (lua_Integer v = 1; v <= values; ++v)
            {
                lua_rawgeti(L, -1, v);
                text += (v > 1 ? " " : "") + describe(L, -1);
                lua_pop(L, 1);
            }
            texts.push_back(text);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return texts;
    }

    // From now on the script destroys the window of every event of that name it hears.
    void scriptDestroysWindowOn(const std::string& eventName)
    {
        lua_State* L = m_engine->getState();
        lua_register(L, "destroy_window", [](lua_State* state) {
            auto* window = static_cast<CEGUI::Window*>(LUA_REGISTER::ProxyImpl::fromStack(state, 1)->declaredObject());
            CEGUI::WindowManager::getSingleton().destroyWindow(window);
            return 0;
        });
        const std::string script = "local record = window_event\n"
                                   "function window_event(name, window, ...)\n"
                                   "  record(name, window, ...)\n"
                                   "  if name == '" + eventName + "' then destroy_window(window) end\n"
                                   "end\n";
        ASSERT_EQ(luaL_dostring(L, script.c_str()), LUA_OK);
    }

    void clearCalls() { luaL_dostring(m_engine->getState(), "CALLS = {}"); }

    // The object the proxy in a call holds (value v of call i, from 1).
    void* proxyObject(int call, int value)
    {
        lua_State* L = m_engine->getState();
        lua_getglobal(L, "CALLS");
        lua_rawgeti(L, -1, call);
        lua_rawgeti(L, -1, value);
        LUA_REGISTER::ProxyImpl* proxy = LUA_REGISTER::ProxyImpl::fromStack(L, -1);
        lua_pop(L, 3);
        return proxy != nullptr ? proxy->declaredObject() : nullptr;
    }

    GUIManager* m_pManager = nullptr;
    std::shared_ptr<LUA_REGISTER::LuaEngine> m_engine;
    FakeScriptTarget m_target;
    std::map<const void*, std::string> m_names;

private:
    static constexpr const char* kRecorder = "CALLS = {}\n"
                                             "function window_event(...)\n"
                                             "  CALLS[#CALLS + 1] = table.pack('window_event', ...)\n"
                                             "end\n"
                                             "function ui_global_event(...)\n"
                                             "  CALLS[#CALLS + 1] = table.pack('ui_global_event', ...)\n"
                                             "end\n";

    std::string describe(lua_State* L, int idx)
    {
        switch (lua_type(L, idx))
        {
        case LUA_TNIL: return "nil";
        case LUA_TSTRING: return lua_tostring(L, idx);
        case LUA_TNUMBER:
        {
            if (lua_isinteger(L, idx))
                return "i" + std::to_string(lua_tointeger(L, idx));
            char number[32];
            std::snprintf(number, sizeof number, "%g", lua_tonumber(L, idx));
            return number;
        }
        default:
        {
            LUA_REGISTER::ProxyImpl* proxy = LUA_REGISTER::ProxyImpl::fromStack(L, idx);
            if (proxy == nullptr)
                return luaL_typename(L, idx);
            const auto named = m_names.find(proxy->declaredObject());
            return named != m_names.end() ? named->second : "proxy";
        }
        }
    }
};
}
