#pragma once

#include "engine/effect/EffectFieldController.h"

namespace ZEPH
{
// Carries the record round an axis line without turning its orientation.
class EffectRotationRevolution : public EffectFieldController<EffectRotationRevolution>
{
public:
    static constexpr std::int32_t kType = 4;
    static constexpr std::int32_t kOrder = 3;
    static const EffectField<EffectRotationRevolution> kFields[4];

    bool affectsPosition() const override { return true; }
    void apply(std::int32_t time, EffectParticle& record) const;

    Vector3 m_axisPosition{0.0f, 0.0f, 0.0f};
    Vector3 m_axisDirection{0.0f, 1.0f, 0.0f};
    std::int32_t m_speed = 0;
    std::int32_t m_addSpeed = 0;
};
}
