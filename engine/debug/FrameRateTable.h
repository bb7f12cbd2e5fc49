#pragma once

#include "engine/debug/BandTable.h"

#include <cstdint>

namespace ZEPH
{
// Time spent per frame-rate band. A band excludes its lower rate and includes its upper one;
// a frame shorter than 1 ms has an infinite rate.
class FrameRateTable
{
public:
    // The band of a frame of the given whole milliseconds.
    static const char* bandOf(std::uint32_t wholeMilliseconds);

    void addFrame(std::int64_t durationNanoseconds);
    void clear() { m_table.clear(); }
    const BandTable& getTable() const { return m_table; }

private:
    BandTable m_table;
};
}
