/*
 * Solves a rope's shape once per call of solve, then answers point and tangent queries from the
 * stored fields, which hold until the next solve. The queries choose by state: a non-zero a means
 * the curve, otherwise folded means down and up, otherwise a straight line.
 */
#include "engine/primitive/CatenaryState.h"

#include <cmath>

namespace ZEPH
{
void CatenaryState::buildTable()
{
    const auto size = static_cast<std::size_t>(std::ceil(tableRange / tableStep));
    sinhTable.resize(size);
    for (std::size_t i = 0; i < size; ++i)
    {
        // Starts one step above zero, where the ratio would be 0 / 0; 7 / 0.04 gives 175 entries,
        // rising throughout, as the bisection needs.
        const float s = tableStep * static_cast<float>(i + 1);
        sinhTable[i] = std::sinh(s) / s;
    }
}

float CatenaryState::invertSinhRatio(float r) const
{
    std::int32_t lo = 0;
    std::int32_t hi = static_cast<std::int32_t>(sinhTable.size()) - 1;
    while (lo < hi - 1)
    {
        const std::int32_t mid = (lo + hi) / 2;
        if (sinhTable[std::size_t(mid)] == r)
            return tableStep * static_cast<float>(mid + 1);
        if (r > sinhTable[std::size_t(mid)])
            lo = mid;
        else
            hi = mid;
    }
    // Linear between neighbours: r halfway between the entries for 1.00 and 1.04 gives 1.02.
    if (lo < hi)
        return tableStep * (static_cast<float>(lo + 1) +
                            (r - sinhTable[std::size_t(lo)]) / (sinhTable[std::size_t(hi)] - sinhTable[std::size_t(lo)]));
    return tableStep * static_cast<float>(lo + 1);
}

void CatenaryState::solve(const Vector3& spanVector, float ropeLength)
{
    startX = startY = 0.0f;
    span = std::sqrt(spanVector.x * spanVector.x + spanVector.z * spanVector.z);
    endX = span;
    endY = spanVector.y;
    rise = spanVector.y;
    length = ropeLength;
    a = shift = offset = 0.0f;
    folded = span <= SpanTolerance;
    if (folded || !(length * length > span * span + rise * rise + SpanTolerance))
        return;
    // The curve satisfies sqrt(length² - rise²) = 2a sinh(span / 2a), so with A = span / 2a this
    // is sinh(A) / A. Span 4, rise 5 and length 13 give r = 3, A about 2.84 and a about 0.7.
    const float r = std::sqrt(length * length - rise * rise) / span;
    if (sinhTable.empty())
        buildTable();
    // Past the table the inversion would extrapolate, and the exponentials below overflow.
    folded = !(r <= sinhTable.back());
    if (folded)
        return;
    const float bigA = invertSinhRatio(r);
    a = span / (2.0f * bigA);
    const float p = std::exp(span / a);
    const float q = std::exp(-span / a);
    const float t = -rise / a;
    // The log's argument is the root of a quadratic in exp(shift / a). As 1 - p is negative and 1
    // - q positive, only the minus sign gives a positive root. A level rope gets shift = -span /
    // 2, its lowest point midway.
    shift = a * std::log((2.0f * t - std::sqrt(4.0f * t * t - 4.0f * (1.0f - q) * (1.0f - p))) * 0.5f / (1.0f - p));
    offset = rise - a * std::cosh((shift + span) / a);
}

Vector3 CatenaryState::point(float f) const
{
    const float x = startX + (endX - startX) * f;
    float y;
    // Folded example: length 10 and rise 2 go down 4, then up 6; f = 0.5 gives 2 - 5 = -3.
    if (a != 0.0f)
        y = a * std::cosh((x + shift) / a) + offset;
    else if (folded)
        // Down by half the slack, then up to the end.
        y = length * f > (length - rise) / 2.0f ? endY - (1.0f - f) * length : startY - length * f;
    else
        y = rise * f + startY;
    return {0.0f, y, x};
}

Vector3 CatenaryState::tangent(float t) const
{
    if (a != 0.0f)
    {
        const float s = std::sinh((span * t + startX + shift) / a);
        Vector3 direction(0.0f, s, 1.0f);
        const float len = std::sqrt(s * s + 1.0f);
        if (len > 1e-8f)
            direction = direction * (1.0f / len);
        return direction;
    }
    if (folded)
    {
        const float threshold = startY >= endY ? rise + (length - rise) / 2.0f : (length - rise) / 2.0f;
        return length * t > threshold ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(0.0f, -1.0f, 0.0f);
    }
    return Vector3(0.0f, rise, span).normalisedCopy();
}
}
