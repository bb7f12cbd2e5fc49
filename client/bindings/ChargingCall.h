#pragma once

#include "engine/script/NativeCharge.h"

#include <lua.hpp>

#include <cstddef>

// How a bound call is wrapped in a charge to the script's state of what it makes or gives.
namespace GameClient
{
// The two steps of a charge that follows what an object holds, for the bound calls that change it.
// Before the call the charge covers at least what the object may hold after it (false past the
// state's limit); after it the charge follows what the object holds, kept while within twice that
// and the bytes the call was given: a call that gives a text like the one it replaces changes no
// count, which a setter called every frame would otherwise raise and lower each time (on a small
// object what a call reserves for its arguments alone passes twice what the object holds).
inline bool coversHeld(const LUA_REGISTER::NativeCharge& charge, std::size_t mayHold)
{
    return charge.bytes() >= mayHold;
}
inline bool followsHeld(const LUA_REGISTER::NativeCharge& charge, std::size_t holds, std::size_t given)
{
    return holds <= charge.bytes() && charge.bytes() <= 2 * holds + given;
}
inline bool reserveHeld(lua_State* L, LUA_REGISTER::NativeCharge& charge, std::size_t mayHold)
{
    return coversHeld(charge, mayHold) || charge.resize(L, mayHold, LUA_REGISTER::NativeCharge::EndedBy::Owner);
}
inline bool settleHeld(lua_State* L, LUA_REGISTER::NativeCharge& charge, std::size_t holds, std::size_t given)
{
    return followsHeld(charge, holds, given) || charge.resize(L, holds, LUA_REGISTER::NativeCharge::EndedBy::Owner);
}

// A call inside the two steps of a charge: Reserve(L) before it (refusing past the state's limit
// before anything changes), Settle(L, reserved) after it, with what Reserve answered to find the
// object again.
template <auto Reserve, auto Settle, lua_CFunction Call>
int chargingAround(lua_State* L)
{
    const auto reserved = Reserve(L);
    const int results = Call(L);
    Settle(L, reserved);
    return results;
}

// A call whose results Charge(L) then charges, on the stack the call left.
template <void (*Charge)(lua_State*), lua_CFunction Call>
int chargingResults(lua_State* L)
{
    const int results = Call(L);
    Charge(L);
    return results;
}
}
