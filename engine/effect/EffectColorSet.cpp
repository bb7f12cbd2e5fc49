// The kind's own fields in its controller record, after the base's, in kFields order:
//   Colour begin colour, int32 target count (0 to 4), then four pairs of Colour target and
//   int32 time in ms from the previous target.
#include "engine/effect/EffectColorSet.h"

namespace ZEPH
{
const EffectField<EffectColorSet> EffectColorSet::kFields[10] = {
    colourField("controller_cs_begincolor", &EffectColorSet::m_beginColour),
    intField("controller_cs_setNum", &EffectColorSet::m_setNum),
    colourField("controller_cs_targetcolor1", &EffectColorSet::m_targetColour1),
    intField("controller_cs_time1", &EffectColorSet::m_time1),
    colourField("controller_cs_targetcolor2", &EffectColorSet::m_targetColour2),
    intField("controller_cs_time2", &EffectColorSet::m_time2),
    colourField("controller_cs_targetcolor3", &EffectColorSet::m_targetColour3),
    intField("controller_cs_time3", &EffectColorSet::m_time3),
    colourField("controller_cs_targetcolor4", &EffectColorSet::m_targetColour4),
    intField("controller_cs_time4", &EffectColorSet::m_time4),
};

void EffectColorSet::reset(EffectParticle* record, EffectLayer* layer)
{
    EffectController::reset(record, layer);
    m_segments.build(m_beginTime, {m_time1, m_time2, m_time3, m_time4});
}

inline void EffectColorSet::apply(std::int32_t time, EffectParticle& record) const
{
    const Color* const values[] = {&m_beginColour, &m_targetColour1, &m_targetColour2, &m_targetColour3,
                                   &m_targetColour4};
    int from = 0;
    int to = 0;
    const float x = m_segments.locate(time, m_setNum, from, to);
    const Color& a = *values[from];
    const Color& b = *values[to];
    record.m_colour = Color(a.r + (b.r - a.r) * x, a.g + (b.g - a.g) * x, a.b + (b.b - a.b) * x, a.a + (b.a - a.a) * x);
}

template class EffectFieldController<EffectColorSet>;
}
