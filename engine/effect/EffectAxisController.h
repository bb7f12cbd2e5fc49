#pragma once

#include "engine/effect/EffectFieldController.h"
#include "engine/math/Quaternion.h"

#include <cmath>

namespace ZEPH
{
// What the two axis rotations share: the axis line and the turning speed (degrees per second)
// and acceleration, and the turn they give after a time.
template <typename Kind>
class EffectAxisController : public EffectFieldController<Kind>
{
public:
    bool affectsPosition() const override { return true; }

    Vector3 m_axisPosition{0.0f, 0.0f, 0.0f};
    Vector3 m_axisDirection{0.0f, 1.0f, 0.0f};
    std::int32_t m_speed = 0;
    std::int32_t m_addSpeed = 0;

protected:
    // The axis is used as stored, so an axis of other than unit length scales the quaternion too.
    Quaternion turnAt(std::int32_t time) const
    {
        const float s = this->secondsSinceBegin(time);
        const float angle = (static_cast<float>(m_addSpeed) * 0.5f * s + static_cast<float>(m_speed)) * s;
        const float half = angle * 0.01745329f * 0.5f;
        const float sine = std::sin(half);
        return Quaternion(std::cos(half), sine * m_axisDirection.x, sine * m_axisDirection.y, sine * m_axisDirection.z);
    }
    // The current position, so it turns what the kinds before it in the frame made.
    void turnPosition(const Quaternion& turn, EffectParticle& record) const
    {
        record.m_vPosition = m_axisPosition + turn.rotate(record.m_vPosition - m_axisPosition);
    }
};
}
