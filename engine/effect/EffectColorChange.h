#pragma once

#include "engine/effect/EffectFieldController.h"

namespace ZEPH
{
// Changes each colour channel steadily: a value of 256 is one full channel per second.
class EffectColorChange : public EffectFieldController<EffectColorChange>
{
public:
    static constexpr std::int32_t kType = 6;
    static constexpr std::int32_t kOrder = 6;
    static const EffectField<EffectColorChange> kFields[4];

    bool affectsPosition() const override { return false; }
    void apply(std::int32_t time, EffectParticle& record) const;

    // The change per second of each channel, as a channel's fraction: the power-of-two factor
    // taken before the seconds gives the same bits as after them.
    struct ParticleRun
    {
        std::int32_t begin;
        float perSecond[4];
        inline void apply(std::int32_t time, EffectParticle& record) const;
    };
    ParticleRun particleRun() const;

    std::int32_t m_red = 0;
    std::int32_t m_green = 0;
    std::int32_t m_blue = 0;
    std::int32_t m_alpha = 0;
};
extern template class EffectFieldController<EffectColorChange>;
}
