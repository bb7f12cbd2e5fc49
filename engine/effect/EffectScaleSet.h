#pragma once

#include "engine/effect/EffectFieldController.h"
#include "engine/effect/EffectSegmentTimes.h"

namespace ZEPH
{
// Takes the record's scale through up to four target factors of its own scale, piecewise
// linearly; after the last target the last factor stays.
class EffectScaleSet : public EffectFieldController<EffectScaleSet>
{
public:
    static constexpr std::int32_t kType = 11;
    static constexpr std::int32_t kOrder = 10;
    static const EffectField<EffectScaleSet> kFields[10];

    bool affectsPosition() const override { return false; }
    // Sums the segment ends for the run.
    void reset(EffectParticle* record, EffectLayer* layer) override;
    void apply(std::int32_t time, EffectParticle& record) const;

    float m_beginScale = 1.0f;
    // How many targets are used, 0 to 4.
    std::int32_t m_setNum = 1;
    float m_targetScale1 = 1.0f;
    std::int32_t m_time1 = 100;
    float m_targetScale2 = 1.0f;
    std::int32_t m_time2 = 100;
    float m_targetScale3 = 1.0f;
    std::int32_t m_time3 = 100;
    float m_targetScale4 = 1.0f;
    std::int32_t m_time4 = 100;

private:
    EffectSegmentTimes m_segments;
};
extern template class EffectFieldController<EffectScaleSet>;
}
