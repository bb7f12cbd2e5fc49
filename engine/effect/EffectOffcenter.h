#pragma once

#include "engine/effect/EffectFieldController.h"

namespace ZEPH
{
// Moves the record away from a centre, along the line from the centre to its start position.
class EffectOffcenter : public EffectFieldController<EffectOffcenter>
{
public:
    static constexpr std::int32_t kType = 5;
    static constexpr std::int32_t kOrder = 1;
    static const EffectField<EffectOffcenter> kFields[3];

    bool affectsPosition() const override { return true; }
    void apply(std::int32_t time, EffectParticle& record) const;

    Vector3 m_center{0.0f, 0.0f, 0.0f};
    float m_speed = 0.0f;
    float m_addSpeed = 0.0f;
};
extern template class EffectFieldController<EffectOffcenter>;
}
