#pragma once

#include <algorithm>

namespace Cinemachine
{
// The distance zoomed by (1 + amount), at least 0.1, then under the upper bound and over the
// lower one, in that order: the lower bound wins in an inverted range.
inline float zoomDistance(float distance, float amount, const float range[2])
{
    float zoomed = (1.0f + amount) * distance;
    if (!(zoomed > 0.1f))
        zoomed = 0.1f;
    zoomed = std::min(zoomed, range[1]);
    return std::max(range[0], zoomed);
}
}
