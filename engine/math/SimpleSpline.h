#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ZEPH
{
// A cubic Hermite spline through a list of points, with each point's tangent taken from its
// neighbours. A path whose last point equals its first is closed: its ends share one tangent.
class SimpleSpline
{
public:
    // Each append recomputes all tangents; addPoints does so once for the whole run, which
    // readers of long point lists use.
    void addPoint(const Vector3& point);
    void addPoints(std::span<const Vector3> points);
    void clear();
    std::uint32_t getPointCount() const { return static_cast<std::uint32_t>(m_points.size()); }
    // An index past the end gives the zero vector.
    Vector3 getPoint(std::uint16_t index) const;
    const Vector3& getTangent(std::uint32_t index) const { return m_tangents[index]; }

    void updateTangents();

    // The segment from point index to index + 1 at local t in [0, 1]. Outside that domain t is
    // clamped, an index past the last point gives the last point, and an empty spline zero.
    Vector3 interpolateSegment(std::uint32_t index, float t) const;
    // The whole path at t in [0, 1] (clamped): 0 the first point, 1 the last.
    Vector3 interpolate(float t) const;

private:
    static float clampedParameter(float t);
    // Index within the points, t within [0, 1].
    Vector3 hermite(std::uint32_t index, float t) const;

    std::vector<Vector3, SA<Vector3>> m_points;
    std::vector<Vector3, SA<Vector3>> m_tangents;
};

// Into [0, 1]; not-a-number counts as 0.
inline float SimpleSpline::clampedParameter(float t)
{
    return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
}

// Inline: paths are evaluated per particle and per frame.
inline Vector3 SimpleSpline::hermite(std::uint32_t index, float t) const
{
    if (index + 1 == m_points.size())
        return m_points[index];
    // At t = 0 and t = 1 the weights are exactly (1, 0, 0, 0) and (0, 1, 0, 0): the segment's
    // two points, with no test of their own. (t^3, t^2, t, 1) times the Hermite basis with the rows (2, -2, 1, 1), (-3, 3, -2, -1),
    // (0, 0, 1, 0), (1, 0, 0, 0): the weights of the two points and their two tangents.
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h1 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h2 = -2.0f * t3 + 3.0f * t2;
    const float h3 = t3 - 2.0f * t2 + t;
    const float h4 = t3 - t2;
    return m_points[index] * h1 + m_points[index + 1] * h2 + m_tangents[index] * h3 + m_tangents[index + 1] * h4;
}

inline Vector3 SimpleSpline::interpolate(float t) const
{
    if (m_points.empty())
        return Vector3::ZERO;
    const float s = static_cast<float>(m_points.size() - 1) * clampedParameter(t);
    const auto index = static_cast<std::uint32_t>(s);
    return hermite(index, s - static_cast<float>(index));
}
}
