// The kind's own fields in its controller record, in file order after the base's: the
// kFields table (names as its properties; int32, float32, Vector3 or Colour as the member).
#include "engine/effect/EffectTranslation.h"

namespace ZEPH
{
const EffectField<EffectTranslation> EffectTranslation::kFields[5] = {
    vectorField("controller_ts_direction", EPT_DIRECTION, &EffectTranslation::m_direction),
    floatField("controller_ts_speed", &EffectTranslation::m_speed),
    floatField("controller_ts_addspeed", &EffectTranslation::m_addSpeed),
    floatField("controller_ts_addspeedsquare", &EffectTranslation::m_addSpeedSquare, kVersionWithHigherTerms),
    floatField("controller_ts_addspeedcube", &EffectTranslation::m_addSpeedCube, kVersionWithHigherTerms),
};

namespace
{
constexpr float kSquaredMilliseconds = 0.001f * 0.001f;
}

void EffectTranslation::reset(EffectParticle* record, EffectLayer* layer)
{
    EffectController::reset(record, layer);
    m_direction.normalise();
}

inline void EffectTranslation::apply(std::int32_t time, EffectParticle& record) const
{
    const float dt = millisecondsSinceBegin(time);
    const float s = dt * 0.001f;
    const float s2 = dt * dt * kSquaredMilliseconds;
    const float d = (s * m_addSpeedSquare + m_addSpeed * 0.5f + s2 * m_addSpeedCube) * s2 + s * m_speed;
    record.m_vPosition += m_direction * d;
}

template class EffectFieldController<EffectTranslation>;
}
