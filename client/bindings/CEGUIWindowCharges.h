#pragma once

#include "client/bindings/CEGUIWindowObjects.h"
#include "engine/script/ChargingCall.h"

#include <lua.hpp>

#include <cstddef>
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

struct CEGUIWindowCharges;

// The window at index 1 before a call that gives it the texts among its arguments, with its serial,
// its charges, the bytes of those texts (its charge grows by them, refused past the limit before
// the window takes them) and the counts that tell whether the window or its charges may have gone
// during the call. Null for a value that is no window (a property set of another kind).
struct TextsReserved
{
    const CEGUI::Window* window;
    std::uint64_t serial;
    CEGUIWindowCharges* charges;
    std::size_t givenBytes;
    std::uint64_t endedWindows;
    std::uint64_t droppedCharges;
};
TextsReserved reserveCEGUIWindowTexts(lua_State* L);
// After it: the charge follows the texts the window holds, while the window lives.
void settleCEGUIWindowTexts(lua_State* L, const TextsReserved& reserved);

// The two steps of the charge of what a window keeps for scripts' calls beyond its texts (an actor
// window's actor: the calls it queues while it loads), around a call that may add adds bytes to
// what it keeps now: raised past the limit before the call; after it, the charge follows what
// keptBy reads, while the window lives.
TextsReserved reserveCEGUIWindowKept(lua_State* L, const CEGUI::Window& window, std::size_t keeps, std::size_t adds);
void settleCEGUIWindowKept(lua_State* L, const TextsReserved& reserved, std::size_t (*keptBy)(const CEGUI::Window&));

// setUserString (self, name, value): a name is charged while the window holds it.
int setUserStringCharged(lua_State* L);

// The window tree a call left as its result, charged as made for the script.
void chargeCEGUIWindowsResult(lua_State* L);

// A bound call whose result is a window tree it made for the script.
template <lua_CFunction Call>
constexpr lua_CFunction chargingCEGUIWindowsMade = &LUA_REGISTER::chargingResults<&chargeCEGUIWindowsResult, Call>;

// A bound call that gives the window at index 1 texts.
template <lua_CFunction Call>
constexpr lua_CFunction chargingCEGUIWindowTexts =
    &LUA_REGISTER::chargingAround<&reserveCEGUIWindowTexts, &settleCEGUIWindowTexts, Call>;
}
