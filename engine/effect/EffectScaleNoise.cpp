// The kind's own fields in its controller record, in file order after the base's: the
// kFields table (names as its properties; int32, float32, Vector3 or Colour as the member).
#include "engine/effect/EffectScaleNoise.h"

#include <cmath>

namespace ZEPH
{
const EffectField<EffectScaleNoise> EffectScaleNoise::kFields[2] = {
    floatField("controller_sn_swing", &EffectScaleNoise::m_swing),
    floatField("controller_sn_wavelen", &EffectScaleNoise::m_waveLength),
};

inline void EffectScaleNoise::apply(std::int32_t time, EffectParticle& record) const
{
    // Only the begin time is in seconds here, not the difference: the files are tuned to it.
    const float phase = static_cast<float>(time) - static_cast<float>(m_beginTime) * 0.001f;
    record.m_fScale = (std::sin(phase / m_waveLength) + 1.0f) * m_swing + record.m_fSavedScale;
}

template class EffectFieldController<EffectScaleNoise>;
}
