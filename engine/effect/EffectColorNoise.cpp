// The kind's own fields in its controller record, in file order after the base's: the
// kFields table (names as its properties; int32, float32, Vector3 or Colour as the member).
#include "engine/effect/EffectColorNoise.h"

#include <cmath>

namespace ZEPH
{
const EffectField<EffectColorNoise> EffectColorNoise::kFields[3] = {
    floatField("controller_cn_swing", &EffectColorNoise::m_swing),
    floatField("controller_cn_wavelen", &EffectColorNoise::m_waveLength),
    colourField("controller_cn_basecolor", &EffectColorNoise::m_baseColour),
};

inline void EffectColorNoise::apply(std::int32_t time, EffectParticle& record) const
{
    const float k = (std::sin(secondsSinceBegin(time) / m_waveLength) + 1.0f) / m_swing;
    record.m_colour = clampedColour(m_baseColour.r * k, m_baseColour.g * k, m_baseColour.b * k, m_baseColour.a * k);
}

template class EffectFieldController<EffectColorNoise>;
}
