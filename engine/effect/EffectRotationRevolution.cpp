// The kind's own fields in its controller record, after the base's, in kFields order:
//   Vector3 axis position, Vector3 axis direction, int32 speed and int32 acceleration (degrees
//   per second, per second squared).
#include "engine/effect/EffectRotationRevolution.h"

namespace ZEPH
{
const EffectField<EffectRotationRevolution> EffectRotationRevolution::kFields[4] = {
    vectorField<EffectRotationRevolution>("controller_rr_axispos", EPT_VECTOR3, &EffectRotationRevolution::m_axisPosition),
    vectorField<EffectRotationRevolution>("controller_rr_axisdir", EPT_DIRECTION, &EffectRotationRevolution::m_axisDirection),
    intField<EffectRotationRevolution>("controller_rr_speed", &EffectRotationRevolution::m_speed),
    intField<EffectRotationRevolution>("controller_rr_addspeed", &EffectRotationRevolution::m_addSpeed),
};

inline void EffectRotationRevolution::apply(std::int32_t time, EffectParticle& record) const
{
    turnPosition(turnAt(time), record);
}

template class EffectFieldController<EffectRotationRevolution>;
}
