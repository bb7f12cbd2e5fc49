/*
 * Works out a particle's scale as its saved scale plus a constant rate times the seconds since the
 * begin time, so a call does not depend on the result of the one before.
 */
#pragma once

#include "engine/effect/EffectFieldController.h"

namespace ZEPH
{
// Grows or shrinks the record steadily, within a lower and an upper bound (the lower one wins).
class EffectScaleChange : public EffectFieldController<EffectScaleChange>
{
public:
    static constexpr std::int32_t kType = 7;
    static constexpr std::int32_t kOrder = 9;
    static const EffectField<EffectScaleChange> kFields[3];

    bool affectsPosition() const override { return false; }
    void apply(std::int32_t time, EffectParticle& record) const;

    struct ParticleRun
    {
        std::int32_t begin;
        float scale;
        float minScale;
        float maxScale;
        inline void apply(std::int32_t time, EffectParticle& record) const;
    };
    ParticleRun particleRun() const { return {m_beginTime, m_scale, m_minScale, m_maxScale}; }

    // Change per second: from a saved scale of 1, a rate of -0.5 reaches 0 after two seconds,
    // which the default lower bound lifts to 0.01.
    float m_scale = 0.0f;
    float m_minScale = 0.01f;
    float m_maxScale = 9999.0f;
};
extern template class EffectFieldController<EffectScaleChange>;
}
