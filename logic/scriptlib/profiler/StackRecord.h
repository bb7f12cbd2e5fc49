#pragma once

#include <cstdint>

namespace QUADRON
{
// One counted call stack, exactly as the profile file stores it (264 bytes, native byte order,
// little-endian on every target):
//   int32  count       samples that saw this stack
//   int32  depth       name ids in use
//   int32  ids[64]     name ids, outermost frame first; slots past depth are left-overs
// A record with count 0 and depth 0 is free.
struct StackRecord
{
    static constexpr int MaxDepth = 64;

    std::int32_t count = 0;
    std::int32_t depth = 0;
    std::int32_t ids[MaxDepth] = {};

    bool isFree() const { return count == 0 && depth == 0; }
};
static_assert(sizeof(StackRecord) == 264, "the profile file's stack record is 264 bytes");
}
