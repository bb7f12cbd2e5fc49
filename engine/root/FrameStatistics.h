#pragma once

#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <deque>

namespace ZEPH
{
// The root's frame counters: a statistics window of 5000 ms giving the average frame rate and
// the longest frame, and the start stamps of the frames of the last second giving the real
// frame rate.
class FrameStatistics
{
public:
    static constexpr std::uint32_t WindowMilliseconds = 5000;
    static constexpr std::uint32_t StampMicroseconds = 1000000;

    // One frame: nowMicroseconds is its start (wrapping 32-bit), elapsed its length in ms.
    void addFrame(std::uint32_t nowMicroseconds, std::uint32_t elapsedMilliseconds);

    // Frames per second over the last second of stamps.
    std::int64_t getRealFPS() const;

    std::uint32_t getLastFrameTime() const { return m_nLastFrameTime; }
    std::uint32_t getWindowTime() const { return m_nWindowTime; }
    std::uint32_t getWindowFrames() const { return m_nWindowFrames; }
    std::uint32_t getTotalFrames() const { return m_nTotalFrames; }
    std::uint32_t getFPS() const { return m_nFPS; }
    std::uint32_t getLongestFrame() const { return m_nLongestFrame; }
    std::size_t getStampCount() const { return m_stamps.size(); }

private:
    std::uint32_t m_nLastFrameTime = 0;
    std::uint32_t m_nWindowTime = 0;
    std::uint32_t m_nWindowFrames = 0;
    std::uint32_t m_nTotalFrames = 0;
    std::uint32_t m_nFPS = 0;
    std::uint32_t m_nLongestFrame = 0;
    std::deque<std::uint32_t, SA<std::uint32_t>> m_stamps;
};
}
