// The kind's own fields in its controller record, in file order after the base's: the
// kFields table (names as its properties; int32, float32, Vector3 or Colour as the member).
#include "engine/effect/EffectScaleChange.h"

namespace ZEPH
{
const EffectField<EffectScaleChange> EffectScaleChange::kFields[3] = {
    floatField("controller_sc_scale", &EffectScaleChange::m_scale),
    floatField("controller_sc_minscale", &EffectScaleChange::m_minScale),
    floatField("controller_sc_maxscale", &EffectScaleChange::m_maxScale),
};

inline void EffectScaleChange::ParticleRun::apply(std::int32_t time, EffectParticle& record) const
{
    float value = record.m_fSavedScale + secondsSince(time, begin) * scale;
    if (value > maxScale)
        value = maxScale;
    if (!(value >= minScale))
        value = minScale;
    record.m_fScale = value;
}

inline void EffectScaleChange::apply(std::int32_t time, EffectParticle& record) const
{
    particleRun().apply(time, record);
}

template class EffectFieldController<EffectScaleChange>;
}
