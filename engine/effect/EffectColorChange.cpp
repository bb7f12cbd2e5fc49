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

inline void EffectColorChange::apply(std::int32_t time, EffectParticle& record) const
{
    const float k = secondsSinceBegin(time) * 0.00390625f;
    const Color& from = record.m_savedColour;
    record.m_colour = clampedColour(from.r + static_cast<float>(m_red) * k, from.g + static_cast<float>(m_green) * k,
                                    from.b + static_cast<float>(m_blue) * k, from.a + static_cast<float>(m_alpha) * k);
}

template class EffectFieldController<EffectColorChange>;
}
