// The kind's own fields in its controller record, in file order after the base's: the
// kFields table (names as its properties; int32, float32, Vector3 or Colour as the member).
#include "engine/effect/EffectColorChange.h"

namespace ZEPH
{
const EffectField<EffectColorChange> EffectColorChange::kFields[4] = {
    intField("controller_cc_r", &EffectColorChange::m_red),
    intField("controller_cc_g", &EffectColorChange::m_green),
    intField("controller_cc_b", &EffectColorChange::m_blue),
    intField("controller_cc_a", &EffectColorChange::m_alpha),
};

EffectColorChange::ParticleRun EffectColorChange::particleRun() const
{
    constexpr float kPerUnit = 0.00390625f;
    return {m_beginTime,
            {static_cast<float>(m_red) * kPerUnit, static_cast<float>(m_green) * kPerUnit,
             static_cast<float>(m_blue) * kPerUnit, static_cast<float>(m_alpha) * kPerUnit}};
}

inline void EffectColorChange::ParticleRun::apply(std::int32_t time, EffectParticle& record) const
{
    const float seconds = secondsSince(time, begin);
    const Color& from = record.m_savedColour;
    record.m_colour = clampedColour(from.r + perSecond[0] * seconds, from.g + perSecond[1] * seconds,
                                    from.b + perSecond[2] * seconds, from.a + perSecond[3] * seconds);
}

inline void EffectColorChange::apply(std::int32_t time, EffectParticle& record) const
{
    particleRun().apply(time, record);
}

template class EffectFieldController<EffectColorChange>;
}
