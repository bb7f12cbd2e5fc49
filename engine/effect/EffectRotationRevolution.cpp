// The kind's own fields in its controller record, after the base's, in kFields order:
//   Vector3 axis position, Vector3 axis direction, int32 speed and int32 acceleration (degrees
//   per second, per second squared).
#include "engine/effect/EffectRotationRevolution.h"

#include "engine/effect/EffectAxisTurn.h"

namespace ZEPH
{
const EffectField<EffectRotationRevolution> EffectRotationRevolution::kFields[4] = {
    vectorField("controller_rr_axispos", EPT_VECTOR3, &EffectRotationRevolution::m_axisPosition),
    vectorField("controller_rr_axisdir", EPT_DIRECTION, &EffectRotationRevolution::m_axisDirection),
    intField("controller_rr_speed", &EffectRotationRevolution::m_speed),
    intField("controller_rr_addspeed", &EffectRotationRevolution::m_addSpeed),
};

void EffectRotationRevolution::apply(std::int32_t time, EffectParticle& record) const
{
    const Quaternion turn = axisTurn(m_speed, m_addSpeed, secondsSinceBegin(time), m_axisDirection);
    // The current position: it turns what the kinds before it in the frame made.
    record.m_vPosition = turnAbout(turn, m_axisPosition, record.m_vPosition);
}
}
