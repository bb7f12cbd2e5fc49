/*
 * Sets a particle's scale to its saved scale plus a sine wave shifted up to start at zero, so the
 * default swing of 1 adds between 0 and 2.
 */
#pragma once

#include "engine/effect/EffectFieldController.h"

namespace ZEPH
{
// Swings the record's scale on a sine wave.
class EffectScaleNoise : public EffectFieldController<EffectScaleNoise>
{
public:
    static constexpr std::int32_t kType = 8;
    static constexpr std::int32_t kOrder = 8;
    static const EffectField<EffectScaleNoise> kFields[2];

    bool affectsPosition() const override { return false; }
    void apply(std::int32_t time, EffectParticle& record) const;

    float m_swing = 1.0f;
    float m_waveLength = 1.0f;
};
extern template class EffectFieldController<EffectScaleNoise>;
}
