#include "engine/effect/EffectParticleControllerSet.h"

#include "engine/effect/EffectController.h"
#include "engine/effect/EffectParticle.h"

namespace ZEPH
{
void EffectParticleControllerSet::resetControllers()
{
    for (EffectController* controller : m_controllers)
        controller->reset(nullptr, nullptr);
}

void EffectParticleControllerSet::controlParticle(EffectParticle* particle, EffectLayer* layer, EffectSystem* effect)
{
    for (EffectController* controller : m_controllers)
        controller->controlParticle(particle->m_nAge, particle, layer, effect);
}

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
