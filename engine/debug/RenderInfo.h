#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <string_view>

namespace ZEPH
{
// Named per-frame counters of rendered things, each with an allowance, for the debug overlay.
// Every operation creates a missing counter (allowance 1000000, count 0) first. Main-loop thread
// only.
class RenderInfo
{
public:
    static void addRenderCount(std::string_view name, int count);
    static void resetRenderCount(std::string_view name);
    static std::int32_t getRenderCount(std::string_view name);
    static std::int32_t getAllowCount(std::string_view name);
    static void setAllowCount(std::string_view name, std::int32_t allow);
    // A header, then one line per counter in name order.
    static String toString();
};
}
