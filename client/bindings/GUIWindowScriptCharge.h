#pragma once

#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/TouchEventWatch.h"
#include "engine/script/CallArgument.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/ChargingCall.h"
#include "engine/script/NativeCharge.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

// What scripts hold natively through engine windows, charged to the script's state until the
// window goes (the charges are the window's own): the windows a script has the manager make, and
// the texts a script gives any window. Past the state's limit the call raises Lua's "not enough
// memory".
namespace GameClient
{
// A window tree a call made for the script: each window is charged at a window's size and its
// texts, the root also at rootHoldsBeyond (what it holds that its texts do not count). Past the
// limit the tree is uncharged and destroyed. Nothing for null.
void chargeWindowsMade(lua_State* L, ZEPH::GUIWindow* made, std::size_t rootHoldsBeyond = 0);

// GUIWindow:Clone (self, prefix, source): the clones of the source's children that the window is
// given are charged as made, and the texts it takes as given.
int cloneChargingTheClones(lua_State* L);

// What a text given to a window may take in it: its units, and a property's map entry.
inline std::size_t givenTextBytes(std::size_t units)
{
    return sizeof(std::pair<const ZEPH::GUIString, ZEPH::GUIString>) + units * sizeof(ZEPH::GUIString::value_type);
}

// The steps below when the window's text charge must change: out of line, as the change may run
// a full collection whose finalisers (a script's) may destroy the window and free it at once.
// Growing raises past the limit, or as for a freed handle when the collection freed the window.
void growGivenTextsCharge(lua_State* L, ZEPH::GUIWindow& window, std::size_t mayHold);
// A window its settling freed has nothing left to settle.
void followHeldTexts(lua_State* L, ZEPH::GUIWindow& window, std::size_t holds);

// Before a call that gives the window texts of given bytes: its text charge grows by them, refused
// past the limit before the window takes them. After it: the charge follows what the window holds.
// A charge that already covers them, or still follows what the window holds, changes nothing.
inline void reserveGivenTexts(lua_State* L, ZEPH::GUIWindow& window, std::size_t given)
{
    const std::size_t mayHold = window.ScriptHeldBytes() + given;
    if (!LUA_REGISTER::coversHeld(window.ScriptTextCharge(), mayHold))
        growGivenTextsCharge(L, window, mayHold);
}
inline void settleGivenTexts(lua_State* L, ZEPH::GUIWindow& window, std::size_t given)
{
    const std::size_t holds = window.ScriptHeldBytes();
    if (!LUA_REGISTER::followsHeld(window.ScriptTextCharge(), holds, given))
        followHeldTexts(L, window, holds);
}

// The two steps around a call that gives the window at index 1 the texts among its arguments,
// found on the stack. The window's handle, to find it after the call, and the bytes of those texts.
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
constexpr lua_CFunction chargingWindowsMade = &LUA_REGISTER::chargingResults<&chargeWindowsResult, Call>;

// A bound call that gives the window at index 1 texts.
template <lua_CFunction Call>
constexpr lua_CFunction chargingWindowTexts = &LUA_REGISTER::chargingAround<&reserveWindowTexts, &settleWindowTexts, Call>;

// How a window's member that takes texts is charged (ChargingMember): the window is read as a
// bound member reads it and, unless the call freed it, settled without looking it up again.
template <typename C>
struct WindowTextsCharge
{
    struct Watch
    {
        ZEPH::TouchEventWatch watch;
        bool kept() const { return watch.windowKept(); }
    };

    static C* readSelf(lua_State* L) { return LUA_REGISTER::readSelf<C>(L); }
    template <typename P>
    static std::size_t given(LUA_REGISTER::CallArgument<P>& argument)
    {
        // By value, get() would give the text away before the call.
        static_assert(!std::is_same_v<P, ZEPH::GUIString>, "a text parameter is taken by const reference");
        if constexpr (std::is_same_v<P, const ZEPH::GUIString&>)
            return givenTextBytes(argument.get().length());
        else
            return 0;
    }
    static void reserve(lua_State* L, C& self, std::size_t given) { reserveGivenTexts(L, self, given); }
    static Watch watch(const C* self) { return Watch{ZEPH::TouchEventWatch(self)}; }
    static void settle(lua_State* L, C& self, std::size_t given) { settleGivenTexts(L, self, given); }
};

// A window's member that takes texts, bound with their charge around it.
template <auto Method>
constexpr lua_CFunction chargingWindowTextsMember = &LUA_REGISTER::ChargingMember<WindowTextsCharge, Method>::call;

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
