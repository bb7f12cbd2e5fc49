#pragma once

#include "engine/effect/IElement.h"
#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace ZEPH
{
class DataStream;
class EffectLayer;
class EffectParticle;
class EffectSystem;

// What key frames and particle controller sets ask of a controller: a behaviour that writes
// one record's value for a given time. The kinds (translation, rotation, colour, scale,
// renderer controllers ...) derive from it.
class EffectController : public IElement, public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // getControllerCategory of the renderer controllers; every other kind answers 1.
    static constexpr int kRendererCategory = 2;

    EffectController(std::int32_t type, std::int32_t order) : m_controllerType(type), m_controllerOrder(order) {}

    std::int32_t getControllerType() const { return m_controllerType; }
    // Controllers of one key frame or set run in ascending order key.
    std::int32_t getControllerOrder() const { return m_controllerOrder; }

    virtual void importData(DataStream& stream, std::uint32_t version) = 0;
    virtual void exportData(DataStream& stream, std::uint32_t version) const = 0;
    // The layer path: elapsed is the key frame's time in ms.
    virtual void controlLayer(std::int32_t elapsed, EffectLayer* layer) = 0;
    // The particle path: age is the particle's age in ms.
    virtual void controlParticle(std::int32_t age, EffectParticle* particle, EffectLayer* layer,
                                 EffectSystem* effect) = 0;
    // Readies the controller, and the record when one is given, for a new run.
    virtual void reset(EffectParticle* particle, EffectLayer* layer) = 0;
    virtual int getControllerCategory() const = 0;
    // Target is a controller of the same kind.
    virtual void copyAttributesTo(EffectController* target) const = 0;
    // True for kinds that move the record's position.
    virtual bool affectsPosition() const = 0;

protected:
    std::int32_t m_controllerType;
    std::int32_t m_controllerOrder;
};
}
