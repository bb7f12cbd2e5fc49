// The kind's own fields in its controller record, in file order after the base's: the
// kFields table (names as its properties; int32, float32, Vector3 or Colour as the member).
#include "engine/effect/EffectRotationSelf.h"

namespace ZEPH
{
const EffectField<EffectRotationSelf> EffectRotationSelf::kFields[2] = {
    intField("controller_rs_speed", &EffectRotationSelf::m_speed),
    intField("controller_rs_addspeed", &EffectRotationSelf::m_addSpeed),
};

inline void EffectRotationSelf::apply(std::int32_t time, EffectParticle& record) const
{
    const float s = secondsSinceBegin(time);
    record.m_fSelfRotation =
        record.m_fSavedSelfRotation + (static_cast<float>(m_addSpeed) * 0.5f * s + static_cast<float>(m_speed)) * s;
}

template class EffectFieldController<EffectRotationSelf>;
}
