/*
 * Measures the frame rate in two ways: from the elapsed milliseconds summed over a window, and
 * from the time stamps of recent frames. addFrame feeds both, once per frame.
 */
#include "engine/root/FrameStatistics.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
void FrameStatistics::addFrame(std::uint32_t nowMicroseconds, std::uint32_t elapsedMilliseconds)
{
    // Unsigned differences keep working across the 32-bit wrap of the stamps.
    while (!m_stamps.empty() && nowMicroseconds - m_stamps.front() > StampMicroseconds)
        m_stamps.pop_front();
    m_stamps.push_back(nowMicroseconds);

    m_nLastFrameTime = elapsedMilliseconds;
    m_nLongestFrame = std::max(m_nLongestFrame, elapsedMilliseconds);
    ++m_nTotalFrames;
    m_nWindowTime += elapsedMilliseconds;
    ++m_nWindowFrames;
    // 30 frames in 500 ms give 60; a window without elapsed time gives 0 instead of a division by
    // zero.
    m_nFPS = m_nWindowTime == 0
                 ? 0
                 : static_cast<std::uint32_t>(static_cast<float>(m_nWindowFrames) * 1000.0f /
                                              static_cast<float>(m_nWindowTime));
    if (m_nWindowTime >= WindowMilliseconds)
    {
        // Time beyond the window carries over into the next one, while the frame count and longest
        // frame start afresh.
        m_nWindowTime -= WindowMilliseconds;
        m_nWindowFrames = 0;
        m_nLongestFrame = 0;
    }
}

std::int64_t FrameStatistics::getRealFPS() const
{
    const std::size_t count = m_stamps.size();
    if (count <= 1)
        return static_cast<std::int64_t>(count);
    const std::uint32_t span = m_stamps.back() - m_stamps.front();
    if (span == 0)
        return 0;
    // Scales the number of kept stamps from the span they cover to the full stamp period.
    const float rate = static_cast<float>(StampMicroseconds) / static_cast<float>(span) * static_cast<float>(count);
    return static_cast<std::int64_t>(std::floor(rate));
}
}
