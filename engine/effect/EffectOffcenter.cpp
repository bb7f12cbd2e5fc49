// The kind's own fields in its controller record, in file order after the base's: the
// kFields table (names as its properties; int32, float32, Vector3 or Colour as the member).
#include "engine/effect/EffectOffcenter.h"

namespace ZEPH
{
const EffectField<EffectOffcenter> EffectOffcenter::kFields[3] = {
    vectorField("controller_oc_center", EPT_VECTOR3, &EffectOffcenter::m_center),
    floatField("controller_oc_speed", &EffectOffcenter::m_speed),
    floatField("controller_oc_addspeed", &EffectOffcenter::m_addSpeed),
};

inline void EffectOffcenter::apply(std::int32_t time, EffectParticle& record) const
{
    const float s = secondsSinceBegin(time);
    const float d = (m_addSpeed * 0.5f * s + m_speed) * s;
    Vector3 away = record.m_vSavedPosition - m_center;
    away.normalise();
    record.m_vPosition += away * d;
}

template class EffectFieldController<EffectOffcenter>;
}
