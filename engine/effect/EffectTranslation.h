#pragma once

#include "engine/effect/EffectFieldController.h"

namespace ZEPH
{
// Moves the record along a fixed direction with speed, acceleration and two higher terms.
class EffectTranslation : public EffectFieldController<EffectTranslation>
{
public:
    static constexpr std::int32_t kType = 1;
    static constexpr std::int32_t kOrder = 11;
    static const EffectField<EffectTranslation> kFields[5];

    bool affectsPosition() const override { return true; }
    // The two higher terms are in the file from this version on.
    static constexpr std::uint32_t kVersionWithHigherTerms = 0x10009;

    // Normalises the direction once, so the frames need not.
    void reset(EffectParticle* record, EffectLayer* layer) override;
    void apply(std::int32_t time, EffectParticle& record) const;

    Vector3 m_direction{0.0f, 0.0f, 0.0f};
    float m_speed = 0.0f;
    float m_addSpeed = 0.0f;
    float m_addSpeedSquare = 0.0f;
    float m_addSpeedCube = 0.0f;
};
extern template class EffectFieldController<EffectTranslation>;
}
