#include "engine/math/SimpleSpline.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
// Into [0, 1]; not-a-number counts as 0.
float clampedParameter(float t)
{
    return t > 0.0f ? std::min(t, 1.0f) : 0.0f;
}
}

SimpleSpline::SimpleSpline()
{
    // Hermite basis, rows applied to (t^3, t^2, t, 1).
    m_coeffs = Matrix4{2.0f, -2.0f, 1.0f, 1.0f,   //
                       -3.0f, 3.0f, -2.0f, -1.0f, //
                       0.0f, 0.0f, 1.0f, 0.0f,    //
                       1.0f, 0.0f, 0.0f, 0.0f};
}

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
    const bool closed = m_points[n - 1] == m_points[0];
    m_tangents.resize(n);
    for (std::size_t i = 0; i < n; ++i)
    {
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
    t = clampedParameter(t);
    if (index + 1 == m_points.size() || t == 0.0f)
        return m_points[index];
    if (t == 1.0f)
        return m_points[index + 1];
    const float t2 = t * t;
    const Vector4 h = m_coeffs.transform(Vector4(t2 * t, t2, t, 1.0f));
    return m_points[index] * h.x + m_points[index + 1] * h.y + m_tangents[index] * h.z + m_tangents[index + 1] * h.w;
}

Vector3 SimpleSpline::interpolate(float t) const
{
    if (m_points.empty())
        return Vector3::ZERO;
    t = clampedParameter(t);
    const float s = static_cast<float>(m_points.size() - 1) * t;
    const auto index = static_cast<std::uint32_t>(s);
    return interpolateSegment(index, s - static_cast<float>(index));
}
}
