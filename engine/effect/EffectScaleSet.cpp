// The kind's own fields in its controller record, after the base's, in kFields order:
//   float32 begin factor, int32 target count (0 to 4), then four pairs of float32 target factor
//   and int32 time in ms from the previous target.
#include "engine/effect/EffectScaleSet.h"

namespace ZEPH
{
const EffectField<EffectScaleSet> EffectScaleSet::kFields[10] = {
    floatField("controller_ss_beginscale", &EffectScaleSet::m_beginScale),
    intField("controller_ss_setNum", &EffectScaleSet::m_setNum),
    floatField("controller_ss_targetscale1", &EffectScaleSet::m_targetScale1),
    intField("controller_ss_time1", &EffectScaleSet::m_time1),
    floatField("controller_ss_targetscale2", &EffectScaleSet::m_targetScale2),
    intField("controller_ss_time2", &EffectScaleSet::m_time2),
    floatField("controller_ss_targetscale3", &EffectScaleSet::m_targetScale3),
    intField("controller_ss_time3", &EffectScaleSet::m_time3),
    floatField("controller_ss_targetscale4", &EffectScaleSet::m_targetScale4),
    intField("controller_ss_time4", &EffectScaleSet::m_time4),
};

void EffectScaleSet::reset(EffectParticle* record, EffectLayer* layer)
{
    EffectController::reset(record, layer);
    m_segments.build(m_beginTime, {m_time1, m_time2, m_time3, m_time4});
}

inline void EffectScaleSet::apply(std::int32_t time, EffectParticle& record) const
{
    const float values[] = {m_beginScale, m_targetScale1, m_targetScale2, m_targetScale3, m_targetScale4};
    int from = 0;
    int to = 0;
    const float x = m_segments.locate(time, m_setNum, from, to);
    // The final factor too scales the record's own scale, so the scale does not jump at the end.
    record.m_fScale = (values[from] + (values[to] - values[from]) * x) * record.m_fSavedScale;
}

template class EffectFieldController<EffectScaleSet>;
}
