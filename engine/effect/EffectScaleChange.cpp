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

inline void EffectScaleChange::apply(std::int32_t time, EffectParticle& record) const
{
    float value = record.m_fSavedScale + secondsSinceBegin(time) * m_scale;
    if (value > m_maxScale)
        value = m_maxScale;
    if (!(value >= m_minScale))
        value = m_minScale;
    record.m_fScale = value;
}

template class EffectFieldController<EffectScaleChange>;
}
