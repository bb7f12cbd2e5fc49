#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>

namespace ZEPH
{
// Named per-frame counters of rendered things, each with an allowance, for the debug overlay.
// Every operation creates a missing counter (allowance 1000000, count 0) first. Main-loop thread
// only.
class RenderInfo
{
public:
    struct Counter
    {
        std::int32_t allow = 1000000;
        std::int32_t render = 0;
    };
    using Counters = std::map<String, Counter, std::less<>, SA<std::pair<const String, Counter>>>;

    static void addRenderCount(std::string_view name, int count);
    static void resetRenderCount(std::string_view name);
    static std::int32_t getRenderCount(std::string_view name);
    static std::int32_t getAllowCount(std::string_view name);
    static void setAllowCount(std::string_view name, std::int32_t allow);
    // A header, then one line per counter in name order.
    static String toString();
    // Empties the counters and answers what they held, for a test that needs them to itself;
    // it gives them back with restoreCounters.
    static Counters takeCounters();
    static void restoreCounters(Counters taken);
};
}
