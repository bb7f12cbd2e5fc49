#pragma once

#include "engine/effect/EffectFieldController.h"

namespace ZEPH
{
// Pulses the record's colour on a sine wave around a base colour.
class EffectColorNoise : public EffectFieldController<EffectColorNoise>
{
public:
    static constexpr std::int32_t kType = 9;
    static constexpr std::int32_t kOrder = 5;
    static const EffectField<EffectColorNoise> kFields[3];

    bool affectsPosition() const override { return false; }
    void apply(std::int32_t time, EffectParticle& record) const;

    float m_swing = 2.0f;
    float m_waveLength = 0.1f;
    Color m_baseColour{1.0f, 1.0f, 1.0f, 1.0f};
};
extern template class EffectFieldController<EffectColorNoise>;
}
