#pragma once

#include "engine/math/Matrix4.h"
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
    SimpleSpline();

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
    std::vector<Vector3, SA<Vector3>> m_points;
    std::vector<Vector3, SA<Vector3>> m_tangents;
    Matrix4 m_coeffs;
};
}
