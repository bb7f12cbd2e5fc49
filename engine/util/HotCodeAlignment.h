#pragma once

#include <cstddef>

namespace ZEPH
{
// Where a hot path's functions start: a cache line. The same instructions at whatever 16-byte
// offset the link gives them cost a few per cent more or less as unrelated code moves (a frame's
// logic step, a text property set from a script: 1.38-1.45 of its hand-written function in one
// build, 1.50-1.56 in the next with fewer instructions a call).
inline constexpr std::size_t HotCodeAlignment = 64;
}
