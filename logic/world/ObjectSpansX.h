#pragma once

#include "engine/math/FloatLanes.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

namespace QUADRON
{
// The x span of each kept object box of a map, at the box's index, in rows of their own: a loop
// over the map compares four spans at once and reads a box only where its span meets. A branch
// per box instead takes an outcome that follows the map's layout, which the branch predictor
// learns or not depending on where the code lands. A stale box spans every x, so that its object
// is asked.
class ObjectSpansX
{
public:
    // Entry 0 stands for the null object, as the map's rows have it.
    ObjectSpansX() { pushStale(); }

    void pushStale()
    {
        m_low.push_back(-Unbounded);
        m_high.push_back(Unbounded);
    }
    void store(std::size_t index, float low, float high)
    {
        m_low[index] = low;
        m_high[index] = high;
    }
    void markStale(std::size_t index) { store(index, -Unbounded, Unbounded); }
    // The last entry takes the place of the one at index, as the map's rows do when an object leaves.
    void moveLastTo(std::size_t index)
    {
        store(index, m_low.back(), m_high.back());
        m_low.pop_back();
        m_high.pop_back();
    }
    std::size_t size() const { return m_low.size(); }

    // Bit i set: the span at first + i meets [low, high], compared as the scalar `<=` does (a NaN
    // meets nothing). Lanes past the last entry stay clear.
    unsigned meeting(std::size_t first, float low, float high) const
    {
        ZEPH::Float4 lows{};
        ZEPH::Float4 highs{};
        const std::size_t lanes = m_low.size() - first < 4 ? m_low.size() - first : 4;
        if (lanes == 4)
        {
            std::memcpy(&lows, m_low.data() + first, sizeof lows);
            std::memcpy(&highs, m_high.data() + first, sizeof highs);
        }
        else
            for (std::size_t lane = 0; lane < lanes; ++lane)
            {
                lows[lane] = m_low[first + lane];
                highs[lane] = m_high[first + lane];
            }
        const ZEPH::Float4 reachLow = {low, low, low, low};
        const ZEPH::Float4 reachHigh = {high, high, high, high};
        return ZEPH::laneBits((lows <= reachHigh) & (reachLow <= highs)) & ((1u << lanes) - 1u);
    }

private:
    static constexpr float Unbounded = std::numeric_limits<float>::infinity();

    std::vector<float> m_low;
    std::vector<float> m_high;
};
}
