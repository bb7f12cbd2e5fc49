#pragma once

#include "client/bindings/CEGUIWindowObjects.h"

#include <lua.hpp>

#include <cstdint>

// What scripts hold natively through the GUI library's windows, charged to the script's state
// until the library destroys the window (its window manager's notice of the destruction): the
// windows a script has the library make, and the texts a script gives any window. Past the
// state's limit the call raises Lua's "not enough memory". Main thread.
namespace GameClient
{
// A window tree a call made for the script: each window is charged at a window's size and its
// texts. Past the limit the tree is uncharged and destroyed. Nothing for null.
void chargeCEGUIWindowsMade(lua_State* L, CEGUI::Window* made);

// The window at index 1 before a call that gives it the texts among its arguments: its charge
// grows by them, refused past the limit before the window takes them. Null for a value that is
// no window (a property set of another kind).
CEGUI::Window* reserveCEGUIWindowTexts(lua_State* L);
// After it: the charge follows the texts the window holds, while the window lives.
void settleCEGUIWindowTexts(lua_State* L, const CEGUI::Window* window, std::uint64_t serial);

// setUserString (self, name, value): a name is charged while the window holds it.
int setUserStringCharged(lua_State* L);

// A bound call whose result is a window tree it made for the script.
template <lua_CFunction Call>
int chargingCEGUIWindowsMade(lua_State* L)
{
    const int results = Call(L);
    chargeCEGUIWindowsMade(L, LUA_REGISTER::ObjectConversion<CEGUI::Window>::tryRead(L, -1));
    return results;
}

// A bound call that gives the window at index 1 texts.
template <lua_CFunction Call>
int chargingCEGUIWindowTexts(lua_State* L)
{
    const CEGUI::Window* window = reserveCEGUIWindowTexts(L);
    const std::uint64_t serial = window != nullptr ? window->getSerial() : 0;
    const int results = Call(L);
    if (window != nullptr)
        settleCEGUIWindowTexts(L, window, serial);
    return results;
}
}
