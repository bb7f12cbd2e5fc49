#pragma once

#include <concepts>
#include <cstdint>
#include <limits>

namespace LUA_REGISTER
{
// The handle of an object that has none: it never resolves.
inline constexpr std::uint32_t InvalidScriptHandle = 0xFFFFFFFFu;

// Raises a freed slot's generation, so that its old handles stop resolving. False, leaving it,
// when the generation is the last: the slot retires and is never given again, since its next
// handle would repeat its first, which a script may still keep and would find another object by.
// The counters that name objects over a process's life retire the same way.
template <std::integral Counter>
inline bool raiseHandleGeneration(Counter& generation)
{
    if (generation == std::numeric_limits<Counter>::max())
        return false;
    ++generation;
    return true;
}

// The name a counter of names holds next (from 1 on, never InvalidScriptHandle), the counter
// raised past it; InvalidScriptHandle once every name is given, so that a name a script kept never
// finds a later object.
inline std::uint32_t takeScriptHandle(std::uint32_t& next)
{
    const std::uint32_t taken = next;
    return raiseHandleGeneration(next) ? taken : InvalidScriptHandle;
}
}
