#pragma once

#include <lua.hpp>

// How a bound call is wrapped in a charge to the script's state of what it makes or gives.
namespace GameClient
{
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
