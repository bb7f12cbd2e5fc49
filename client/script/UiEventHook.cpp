#include "client/script/UiEventHook.h"

#include "client/script/ClientScriptTarget.h"
#include "engine/gui/EventArgs.h"
#include "engine/gui/EventSet.h"
#include "engine/gui/GUIString.h"
#include "engine/script/LuaEngine.h"

#include <cstdint>

namespace GameClient
{
namespace
{
UiEventScriptObjects s_uiEventScriptObjects;

// A script argument pushed through the installed proxies.
struct UiEventWindow
{
    ZEPH::GUIWindow* window;
};

struct UiEventTouch
{
    ZEPH::Touch* touch;
};
}
}

namespace LUA_REGISTER
{
template <>
struct LuaValue<GameClient::UiEventWindow>
{
    static void push(lua_State* L, const GameClient::UiEventWindow& value)
    {
        const auto& objects = GameClient::UiEventScriptObjects::current();
        if (value.window != nullptr && objects.pushWindow != nullptr)
            objects.pushWindow(L, value.window);
        else
            lua_pushnil(L);
    }
};

template <>
struct LuaValue<GameClient::UiEventTouch>
{
    static void push(lua_State* L, const GameClient::UiEventTouch& value)
    {
        const auto& objects = GameClient::UiEventScriptObjects::current();
        if (value.touch != nullptr && objects.pushTouch != nullptr)
            objects.pushTouch(L, value.touch);
        else
            lua_pushnil(L);
    }
};
}

namespace GameClient
{
void UiEventScriptObjects::install(const UiEventScriptObjects& objects)
{
    s_uiEventScriptObjects = objects;
}

const UiEventScriptObjects& UiEventScriptObjects::current()
{
    return s_uiEventScriptObjects;
}

void uiEventHook(ZEPH::EventSet* set, const ZEPH::GUIString& eventName, ZEPH::EventArgs& args)
{
    LUA_REGISTER::LuaEngine* engine = ClientScriptTarget::current().eventEngine();
    if (engine == nullptr)
        return;
    // Scripts take the name as UTF-8 text.
    const char* const name = eventName.c_str();
    const auto& objects = UiEventScriptObjects::current();
    const UiEventWindow setWindow{set != nullptr && objects.windowOf != nullptr ? objects.windowOf(set) : nullptr};
    const char* const function = "ui_event";

    if (const auto* mouse = dynamic_cast<const ZEPH::MouseEventArgs*>(&args))
        engine->callFunction(function, name, setWindow, UiEventWindow{mouse->window}, mouse->x, mouse->y,
                             mouse->first, mouse->second, static_cast<lua_Integer>(mouse->value));
    else if (const auto* touch = dynamic_cast<const ZEPH::TouchEventArgs*>(&args))
        engine->callFunction(function, name, setWindow, UiEventWindow{touch->window}, UiEventTouch{touch->touch});
    else if (const auto* edit = dynamic_cast<const ZEPH::EditInputArgs*>(&args))
        engine->callFunction(function, name, setWindow, UiEventWindow{edit->window},
                             static_cast<lua_Integer>(edit->inputKind));
    else if (const auto* window = dynamic_cast<const ZEPH::WindowEventArgs*>(&args))
    {
        const lua_Integer zero = 0;
        engine->callFunction(function, name, setWindow, UiEventWindow{window->window}, zero, zero, zero, zero,
                             static_cast<lua_Integer>(window->value));
    }
    else
        engine->callFunction(function, name, setWindow);
}
}
