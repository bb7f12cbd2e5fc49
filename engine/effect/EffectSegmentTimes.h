#pragma once

#include <algorithm>
#include <cstdint>

namespace ZEPH
{
// The piecewise-linear timeline of the set kinds: a begin value and up to four targets, each
// reached a given time after the one before. The ends are summed once per run, in 64 bits so
// that no sum of file times can overflow.
class EffectSegmentTimes
{
public:
    static constexpr std::int32_t kMaxSegments = 4;

    void build(std::int32_t beginTime, const std::int32_t (&times)[kMaxSegments])
    {
        m_ends[0] = beginTime;
        for (int n = 1; n <= kMaxSegments; ++n)
            m_ends[n] = m_ends[n - 1] + times[n - 1];
    }

    // Where time falls on the timeline of value 0 (the begin value) through value setNum: the
    // value is value[from] + (value[to] - value[from]) x the answer. A setNum outside 0 to 4
    // counts as the nearer bound; before the first end the begin value holds, after the last
    // the last value (from = to, answer 0).
    float locate(std::int32_t time, std::int32_t setNum, int& from, int& to) const
    {
        const std::int32_t last = std::clamp(setNum, 0, kMaxSegments);
        for (std::int32_t n = 0; n <= last; ++n)
        {
            if (time >= m_ends[n])
                continue;
            if (n == 0)
                break;
            // Only an end the time has not reached stops the search, so the span is not empty.
            from = n - 1;
            to = n;
            return static_cast<float>(time - m_ends[n - 1]) / static_cast<float>(m_ends[n] - m_ends[n - 1]);
        }
        from = to = time < m_ends[0] ? 0 : last;
        return 0.0f;
    }

private:
    std::int64_t m_ends[kMaxSegments + 1] = {};
};
}
