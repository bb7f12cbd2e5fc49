#pragma once

#include "engine/effect/EffectAxisController.h"

namespace ZEPH
{
// Turns the record, position and orientation, about an axis line.
class EffectRotationAxis : public EffectAxisController<EffectRotationAxis>
{
public:
    static constexpr std::int32_t kType = 3;
    static constexpr std::int32_t kOrder = 2;
    static const EffectField<EffectRotationAxis> kFields[4];

    void apply(std::int32_t time, EffectParticle& record) const;
};
extern template class EffectFieldController<EffectRotationAxis>;
}
