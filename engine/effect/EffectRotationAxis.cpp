// The kind's own fields in its controller record, after the base's, in kFields order:
//   Vector3 axis position, Vector3 axis direction, int32 speed and int32 acceleration (degrees
//   per second, per second squared).
#include "engine/effect/EffectRotationAxis.h"

namespace ZEPH
{
const EffectField<EffectRotationAxis> EffectRotationAxis::kFields[4] = {
    vectorField<EffectRotationAxis>("controller_ra_axispos", EPT_VECTOR3, &EffectRotationAxis::m_axisPosition),
    vectorField<EffectRotationAxis>("controller_ra_axisdir", EPT_DIRECTION, &EffectRotationAxis::m_axisDirection),
    intField<EffectRotationAxis>("controller_ra_speed", &EffectRotationAxis::m_speed),
    intField<EffectRotationAxis>("controller_ra_addspeed", &EffectRotationAxis::m_addSpeed),
};

inline void EffectRotationAxis::apply(std::int32_t time, EffectParticle& record) const
{
    const Quaternion turn = turnAt(time);
    turnPosition(turn, record);
    record.m_qOrientation = turn * record.m_qSavedOrientation;
}

template class EffectFieldController<EffectRotationAxis>;
}
