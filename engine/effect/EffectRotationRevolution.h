#pragma once

#include "engine/effect/EffectAxisController.h"

namespace ZEPH
{
// Carries the record round an axis line without turning its orientation.
class EffectRotationRevolution : public EffectAxisController<EffectRotationRevolution>
{
public:
    static constexpr std::int32_t kType = 4;
    static constexpr std::int32_t kOrder = 3;
    static const EffectField<EffectRotationRevolution> kFields[4];

    void apply(std::int32_t time, EffectParticle& record) const;
};
extern template class EffectFieldController<EffectRotationRevolution>;
}
