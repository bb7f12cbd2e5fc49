#pragma once

#include "engine/debug/FrameHistory.h"
#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <deque>

namespace ZEPH
{
// The janks of the last 60 seconds: frames more than twice as long as the average of the
// three before them.
class JankList
{
public:
    // d0 is the newest frame's duration, d1 to d3 those of the three before it.
    static bool isJank(std::int64_t d0, std::int64_t d1, std::int64_t d2, std::int64_t d3);

    // Judges the newest frame of the history (once it holds more than three) and forgets janks
    // older than 60 seconds at now.
    void onFrame(const FrameHistory& history, std::int64_t now);
    std::size_t getCount() const { return m_stamps.size(); }
    void clear() { m_stamps.clear(); }

private:
    std::deque<std::int64_t, SA<std::int64_t>> m_stamps;
};
}
