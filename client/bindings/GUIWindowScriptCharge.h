#pragma once

#include "client/bindings/ChargingCall.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/script/CallWrapper.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

// What scripts hold natively through engine windows, charged to the script's state until the
// window goes (the charges are the window's own): the windows a script has the manager make, and
// the texts a script gives any window. Past the state's limit the call raises Lua's "not enough
// memory".
namespace GameClient
{
// A window tree a call made for the script: each window is charged at a window's size and its
// texts. Past the limit the tree is uncharged and destroyed. Nothing for null.
void chargeWindowsMade(lua_State* L, ZEPH::GUIWindow* made);

// GUIWindow:Clone (self, prefix, source): the clones of the source's children that the window is
// given are charged as made, and the texts it takes as given.
int cloneChargingTheClones(lua_State* L);

// Before a call that gives the window at index 1 the texts among its arguments: the window's text
// charge grows by them, refused past the limit before the window takes them. The window's handle,
// to find it after the call, and the bytes of those texts.
struct WindowTextsReserved
{
    std::uint32_t handle;
    std::size_t givenBytes;
};
WindowTextsReserved reserveWindowTexts(lua_State* L);
// After it: the charge follows what the window holds, while it lives.
void settleWindowTexts(lua_State* L, WindowTextsReserved reserved);

// The window tree a call left as its result, charged as made for the script.
void chargeWindowsResult(lua_State* L);

// A bound call whose result is a window tree it made for the script.
template <lua_CFunction Call>
constexpr lua_CFunction chargingWindowsMade = &chargingResults<&chargeWindowsResult, Call>;

// A bound call that gives the window at index 1 texts.
template <lua_CFunction Call>
constexpr lua_CFunction chargingWindowTexts = &chargingAround<&reserveWindowTexts, &settleWindowTexts, Call>;

// A window's member as a function of the window and the arguments, for the wrappers above.
template <auto Method>
struct WindowMember;
template <typename C, typename R, typename... Ps, R (C::*Method)(Ps...)>
struct WindowMember<Method>
{
    static R call(C* self, Ps... args) { return (self->*Method)(args...); }
    static constexpr lua_CFunction bound = &LUA_REGISTER::CallDetail::FunctionCall<&call>::call;
};
}
