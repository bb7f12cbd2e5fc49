#pragma once

#include "engine/effect/EffectFieldController.h"

namespace ZEPH
{
// Turns the record about its own axis: a speed and an acceleration in degrees per second.
class EffectRotationSelf : public EffectFieldController<EffectRotationSelf>
{
public:
    static constexpr std::int32_t kType = 2;
    static constexpr std::int32_t kOrder = 4;
    static const EffectField<EffectRotationSelf> kFields[2];

    bool affectsPosition() const override { return false; }
    void apply(std::int32_t time, EffectParticle& record) const;

    std::int32_t m_speed = 0;
    std::int32_t m_addSpeed = 0;
};
extern template class EffectFieldController<EffectRotationSelf>;
}
