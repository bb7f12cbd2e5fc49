#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string_view>

namespace ZEPH
{
// Milliseconds spent per named band (frame-rate or latency bands), in name order.
class BandTable
{
public:
    using Milliseconds = std::map<String, std::int32_t, std::less<>, SA<std::pair<const String, std::int32_t>>>;
    using Seconds = std::map<String, std::uint32_t, std::less<>, SA<std::pair<const String, std::uint32_t>>>;

    bool empty() const { return m_bands.empty(); }
    void clear() { m_bands.clear(); }
    // Replaces the content by the given bands, all at 0.
    void reset(std::initializer_list<const char*> names);
    void add(std::string_view band, std::int32_t milliseconds);

    const Milliseconds& getMilliseconds() const { return m_bands; }
    // A copy in whole seconds (rounded down).
    Seconds getSeconds() const;

private:
    Milliseconds m_bands;
};
}
