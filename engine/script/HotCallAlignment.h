#pragma once

#include <cstddef>

namespace LUA_REGISTER
{
// Where a bound call's hot steps start: a cache line. The same instructions at whatever 16-byte
// offset the link gives them cost a call a few per cent more or less as unrelated code moves
// (a text property set from a script read 1.38-1.45 of its hand-written function in one build
// and 1.50-1.56 in the next, with fewer instructions a call).
inline constexpr std::size_t HotCallAlignment = 64;
}
