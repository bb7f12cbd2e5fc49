// The kind's own fields in its controller record, after the base's, in kFields order:
//   int32 value space (0 local, 2 global), Vector3 force.
#include "engine/effect/EffectForce.h"

#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectSystem.h"
#include "engine/scene/SceneNode.h"

#include <cstring>

namespace ZEPH
{
namespace
{
template <typename Value>
bool sameBits(const Value& a, const Value& b)
{
    return std::memcmp(&a, &b, sizeof(Value)) == 0;
}

constexpr const char* kSpaceProperty = "controller_f_forcespace";
}

const EffectField<EffectForce> EffectForce::kFields[2] = {
    {kSpaceProperty, EPT_VALUE_SPACE, nullptr, &EffectForce::m_space, nullptr, nullptr, nullptr, 0},
    vectorField("controller_f_force", EPT_VECTOR3, &EffectForce::m_force),
};

inline void EffectForce::push(std::int32_t time, EffectParticle& record, const Vector3& force) const
{
    const float dt = millisecondsSinceBegin(time);
    record.m_vPosition += force * (dt * 0.001f * dt) * 0.0005f;
}

bool EffectForce::getPropertyValue(const String& name, String& value) const
{
    if (name != kSpaceProperty)
        return EffectFieldController::getPropertyValue(name, value);
    if (m_space == VS_LOCAL)
        value = "value_space_local";
    else if (m_space == VS_GLOBAL)
        value = "value_space_global";
    return false;
}

bool EffectForce::setPropertyValue(const String& name, const String& value)
{
    if (name != kSpaceProperty)
        return EffectFieldController::setPropertyValue(name, value);
    if (value == "value_space_local")
        m_space = VS_LOCAL;
    else if (value == "value_space_global")
        m_space = VS_GLOBAL;
    return false;
}

void EffectForce::applyToParticle(std::int32_t time, EffectParticle* particle, EffectLayer* layer, EffectSystem* effect)
{
    if (particle == nullptr)
        return;
    if (const Vector3* force = forceFor(layer, effect))
        push(time, *particle, *force);
}

void EffectForce::controlParticles(EffectParticle* const* particles, std::size_t count, EffectLayer* layer,
                                   EffectSystem* effect)
{
    const Vector3* force = forceFor(layer, effect);
    if (force == nullptr)
        return gateEach(particles, count, [](std::int32_t, EffectParticle&) {});
    gateEach(particles, count, [&](std::int32_t time, EffectParticle& particle) { push(time, particle, *force); });
}

const Vector3* EffectForce::forceFor(EffectLayer* layer, EffectSystem* effect)
{
    if (layer == nullptr || effect == nullptr)
        return nullptr;
    // Particles in the layer's space take a global force turned back into it; particles in world
    // space take a local force turned out of it. The other force applies as it is.
    const bool ownSpace = layer->particlesFollowParent();
    if ((m_space == VS_LOCAL) == ownSpace)
        return &m_force;
    const SceneNode* node = effect->getParentSceneNode();
    const Quaternion& world = node != nullptr ? node->getWorldOrientation() : Quaternion::IDENTITY;
    // Compared bit for bit: a few vector compares where float equality branches on every
    // component for NaN. Bits that differ only in a zero's sign turn the force again, which
    // gives the same force.
    if (!(sameBits(m_turnedForLayer, layer->m_qOrientation) && sameBits(m_turnedForNode, world) &&
          sameBits(m_turnedForForce, m_force) && m_turnedInward == ownSpace))
    {
        m_turnedForLayer = layer->m_qOrientation;
        m_turnedForNode = world;
        m_turnedForForce = m_force;
        m_turnedInward = ownSpace;
        m_turnedForce = ownSpace ? (world * layer->m_qOrientation).inverse().rotate(m_force)
                                 : (layer->m_qOrientation * world).rotate(m_force);
    }
    return &m_turnedForce;
}

template class EffectFieldController<EffectForce>;
}
