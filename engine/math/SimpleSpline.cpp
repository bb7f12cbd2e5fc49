/*
 * Keeps the points of a path and derives the tangents that the header's Hermite evaluation reads.
 * Both append methods end by rebuilding the tangents, so from two points on there is one per
 * point; with fewer, evaluation needs none.
 */
#include "engine/math/SimpleSpline.h"

namespace ZEPH
{
void SimpleSpline::addPoint(const Vector3& point)
{
    m_points.push_back(point);
    updateTangents();
}

void SimpleSpline::addPoints(std::span<const Vector3> points)
{
    m_points.insert(m_points.end(), points.begin(), points.end());
    updateTangents();
}

void SimpleSpline::clear()
{
    m_points.clear();
    m_tangents.clear();
}

Vector3 SimpleSpline::getPoint(std::uint16_t index) const
{
    return index < m_points.size() ? m_points[index] : Vector3::ZERO;
}

void SimpleSpline::updateTangents()
{
    const std::size_t n = m_points.size();
    if (n < 2)
        return;
    // In a closed path point n - 2 is the true predecessor of point 0, since point n - 1 repeats
    // it.
    const bool closed = m_points[n - 1] == m_points[0];
    m_tangents.resize(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        // Inner points take half the step between their neighbours: (0, 0, 0) and (4, 0, 0) give
        // (2, 0, 0).
        if (i == 0)
            m_tangents[i] = closed ? (m_points[1] - m_points[n - 2]) * 0.5f : (m_points[1] - m_points[0]) * 0.5f;
        else if (i == n - 1)
            m_tangents[i] = closed ? m_tangents[0] : (m_points[i] - m_points[i - 1]) * 0.5f;
        else
            m_tangents[i] = (m_points[i + 1] - m_points[i - 1]) * 0.5f;
    }
}

Vector3 SimpleSpline::interpolateSegment(std::uint32_t index, float t) const
{
    if (m_points.empty())
        return Vector3::ZERO;
    if (index >= m_points.size())
        return m_points.back();
    return hermite(index, clampedParameter(t));
}
}
