#pragma once

#include "engine/effect/EffectFieldController.h"

#include <limits>

namespace ZEPH
{
// A constant force: the record moves by force x s^2 / 2. On the particle path a force given in
// the other space than the particles live in is turned into theirs by the layer's and the
// effect's orientations.
class EffectForce : public EffectFieldController<EffectForce>
{
public:
    static constexpr std::int32_t kType = 12;
    static constexpr std::int32_t kOrder = 12;
    enum ValueSpace : std::int32_t
    {
        VS_LOCAL = 0,
        VS_GLOBAL = 2,
    };
    static const EffectField<EffectForce> kFields[2];

    // "controller_f_forcespace" is read and written as its text, and both answer false.
    bool getPropertyValue(const String& name, String& value) const override;
    bool setPropertyValue(const String& name, const String& value) override;
    bool affectsPosition() const override { return true; }
    void applyToParticle(std::int32_t time, EffectParticle* particle, EffectLayer* layer, EffectSystem* effect) override;
    // The force turned once for the run.
    void controlParticles(EffectParticle* const* particles, std::size_t count, EffectLayer* layer,
                          EffectSystem* effect) override;
    // The layer path: the force unturned.
    void apply(std::int32_t time, EffectParticle& record) const { push(time, record, m_force); }

    std::int32_t m_space = VS_LOCAL;
    Vector3 m_force{0.0f, 0.0f, 0.0f};

private:
    void push(std::int32_t time, EffectParticle& record, const Vector3& force) const;
    // The force particles of layer take, or null without a layer or an effect.
    const Vector3* forceFor(EffectLayer* layer, EffectSystem* effect);

    // The force turned for the orientations and force it was last turned for: the same for
    // every particle of a frame. The NaN key matches nothing, so the first particle turns it.
    Quaternion m_turnedForLayer{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f};
    Quaternion m_turnedForNode;
    Vector3 m_turnedForForce;
    bool m_turnedInward = false;
    Vector3 m_turnedForce;
};
extern template class EffectFieldController<EffectForce>;
}
