#include "client/part/CSGShapeClient.h"

#include "engine/math/Matrix3.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
// Along the shorter arc, t not clamped: a progress below 0 turns back past the start.
ZEPH::Quaternion slerpShorter(const ZEPH::Quaternion& a, ZEPH::Quaternion b, float t)
{
    float d = a.dot(b);
    if (d < 0.0f)
    {
        b = b * -1.0f;
        d = -d;
    }
    if (d > 0.9995f)
    {
        const ZEPH::Quaternion r = a * (1.0f - t) + b * t;
        return r * (1.0f / std::sqrt(r.norm()));
    }
    const float theta = std::acos(d);
    const float s = std::sqrt(1.0f - d * d);
    return a * (std::sin((1.0f - t) * theta) / s) + b * (std::sin(t * theta) / s);
}

// The rotation of a unit quaternion with its column j scaled by scale j, written in place: the
// drawing of every smoothing part asks for it each frame.
void setScaledRotation(ZEPH::Matrix3& out, const ZEPH::Quaternion& q, const ZEPH::Vector3& scale)
{
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    out[0][0] = (1.0f - 2.0f * (yy + zz)) * scale.x;
    out[1][0] = 2.0f * (xy + wz) * scale.x;
    out[2][0] = 2.0f * (xz - wy) * scale.x;
    out[0][1] = 2.0f * (xy - wz) * scale.y;
    out[1][1] = (1.0f - 2.0f * (xx + zz)) * scale.y;
    out[2][1] = 2.0f * (yz + wx) * scale.y;
    out[0][2] = 2.0f * (xz + wy) * scale.z;
    out[1][2] = 2.0f * (yz - wx) * scale.z;
    out[2][2] = (1.0f - 2.0f * (xx + yy)) * scale.z;
}
}

void CSGShapeClient::cacheEnds()
{
    // Unit length, which the per-frame rotation matrix takes for granted.
    m_prevRotation = m_prevTransform.basis.getRotationQuaternion();
    m_prevRotation.normalise();
    m_targetRotation = m_targetTransform.basis.getRotationQuaternion();
    m_targetRotation.normalise();
    m_targetScale = m_targetTransform.basis.getScale();
}

void CSGShapeClient::snapshot()
{
    const std::int32_t tick = tickCount();
    if (tick == m_nPrevTick)
        return;
    m_nPrevTick = tick;
    m_prevTransform = m_targetTransform;
}

void CSGShapeClient::startSmoothing(const ZEPH::Transform& transform, std::int32_t duration, float startOffset)
{
    const float start = float(tickCount()) + startOffset;
    if (m_fSmoothStart == start)
    {
        m_targetTransform = transform;
        cacheEnds();
        return;
    }
    snapshot();
    if (!m_bSmoothing)
    {
        m_bSmoothing = true;
        if (m_fSmoothStart == 0.0f)
        {
            // The very first update jumps. A second one in the same tick starts from here, not
            // from the transform the shape was made with.
            m_bSmoothing = false;
            m_nSmoothDuration = 0;
            m_nPrevTick = tickCount();
            m_prevTransform = transform;
        }
    }
    m_targetTransform = transform;
    m_nSmoothDuration = duration;
    m_fSmoothStart = start;
    cacheEnds();
}

void CSGShapeClient::setTargetTransform(const ZEPH::Transform& transform)
{
    if (m_fSmoothStart != 0.0f)
        snapshot();
    else
    {
        m_nPrevTick = tickCount();
        m_prevTransform = transform;
    }
    m_targetTransform = transform;
    cacheEnds();
}

void CSGShapeClient::getInterpolatedTransform(ZEPH::Transform& out, const ZEPH::Transform& current, bool finish)
{
    if (m_fSmoothStart == 0.0f)
    {
        out = current;
        return;
    }
    out = m_targetTransform;
    if (!m_bSmoothing)
        return;
    // A duration of 0 or less (a signed byte from the network) shows the target at once: a
    // division by it would give not-a-number or hold the part where it was.
    const bool ended = m_nSmoothDuration <= 0;
    const float progress = ended ? 2.0f : (now() - m_fSmoothStart) / float(m_nSmoothDuration);
    if (ended || progress > 1.0f)
    {
        if (finish)
            m_bSmoothing = false;
        return;
    }
    const float t = std::clamp(progress, 0.0f, 1.0f);
    setScaledRotation(out.basis, slerpShorter(m_prevRotation, m_targetRotation, progress), m_targetScale);
    out.origin = m_prevTransform.origin + (m_targetTransform.origin - m_prevTransform.origin) * t;
}
}
