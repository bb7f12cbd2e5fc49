/*
 * Passes a layer's particles through its controllers in list order, and copies the set into a
 * plain key frame built in the caller's storage.
 */
#include "engine/effect/EffectParticleControllerSet.h"

#include "engine/effect/EffectController.h"
#include "engine/effect/EffectParticle.h"

#include <new>

namespace ZEPH
{
void EffectParticleControllerSet::resetControllers()
{
    for (EffectController* controller : m_controllers)
        controller->reset(nullptr, nullptr);
}

// A single particle goes through the batch path as a run of one; null is ignored.
void EffectParticleControllerSet::controlParticle(EffectParticle* particle, EffectLayer* layer, EffectSystem* effect)
{
    if (particle != nullptr)
        controlParticles(&particle, 1, layer, effect);
}

void EffectParticleControllerSet::controlParticles(EffectParticle* const* particles, std::size_t count,
                                                   EffectLayer* layer, EffectSystem* effect)
{
    for (EffectController* controller : m_controllers)
        controller->controlParticles(particles, count, layer, effect);
}

EffectKeyFrame* EffectParticleControllerSet::copyAt(void* place) const
{
    auto* copy = ::new (place) EffectKeyFrame();
    try
    {
        copyTo(copy);
    }
    catch (...)
    {
        // Placement new took no memory, so only the destructor runs and the storage stays with the
        // caller.
        copy->~EffectKeyFrame();
        throw;
    }
    return copy;
}

// With several renderer controllers, list order decides which one is returned.
EffectController* EffectParticleControllerSet::getRendererController() const
{
    for (EffectController* controller : m_controllers)
    {
        if (controller->getControllerCategory() == EffectController::kRendererCategory)
            return controller;
    }
    return nullptr;
}
}
