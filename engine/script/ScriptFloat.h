#pragma once

#include <lua.hpp>

#include <limits>

namespace LUA_REGISTER
{
// A script number where the engine takes a float, by the one rule of every such conversion: a
// number beyond the float range (whose plain narrowing is undefined) is rounded as to the
// nearest float: up to half a step past the largest float it is the largest float, beyond that
// the infinity of its sign, which the engine's checks for numbers that are not finite refuse.
// Infinities and NaN stay what they are. It raises no error, so it serves also where no Lua
// call runs to catch one (results of callbacks, stored tables).
constexpr float toFloat(lua_Number number)
{
    constexpr lua_Number Largest = std::numeric_limits<float>::max();
    // Nearly every number is in range: two compares decide it.
    if (number >= -Largest && number <= Largest) [[likely]]
        return static_cast<float>(number);
    // The largest float plus half its step (2^103): from here on the nearest float is infinite.
    constexpr lua_Number Overflow = Largest + 10141204801825835211973625643008.0;
    if (number >= Overflow)
        return std::numeric_limits<float>::infinity();
    if (number <= -Overflow)
        return -std::numeric_limits<float>::infinity();
    if (number > Largest)
        return std::numeric_limits<float>::max();
    if (number < -Largest)
        return -std::numeric_limits<float>::max();
    // NaN.
    return static_cast<float>(number);
}

// The value at idx as lua_tonumberx reads it (0 for no number), as a float by that rule.
inline float readFloat(lua_State* L, int idx)
{
    return toFloat(lua_tonumberx(L, idx, nullptr));
}
}
