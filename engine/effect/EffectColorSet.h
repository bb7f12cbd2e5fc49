#pragma once

#include "engine/effect/EffectFieldController.h"
#include "engine/effect/EffectSegmentTimes.h"

namespace ZEPH
{
// Takes the record's colour through up to four target colours, piecewise linearly; absolute
// (the record's own colour is not used) and not clamped.
class EffectColorSet : public EffectFieldController<EffectColorSet>
{
public:
    static constexpr std::int32_t kType = 10;
    static constexpr std::int32_t kOrder = 7;
    static const EffectField<EffectColorSet> kFields[10];

    bool affectsPosition() const override { return false; }
    // Sums the segment ends for the run.
    void reset(EffectParticle* record, EffectLayer* layer) override;
    void apply(std::int32_t time, EffectParticle& record) const;

    Color m_beginColour{1.0f, 1.0f, 1.0f, 1.0f};
    // How many targets are used, 0 to 4.
    std::int32_t m_setNum = 1;
    Color m_targetColour1{1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t m_time1 = 100;
    Color m_targetColour2{1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t m_time2 = 100;
    Color m_targetColour3{1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t m_time3 = 100;
    Color m_targetColour4{1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t m_time4 = 100;

private:
    EffectSegmentTimes m_segments;
};
extern template class EffectFieldController<EffectColorSet>;
}
