#include "engine/actor/ActorEffectSystems.h"

#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"

namespace ZEPH
{
EffectSystem* ActorEffectSystems::createEffectSystem(const String& name, const String& fileName, bool isUI)
{
    if (s_maker != nullptr)
        return s_maker(name, fileName, isUI);
    EffectSystemManager* effects = EffectSystemManager::Instance();
    EffectSystem* system = effects != nullptr ? effects->createEffectSystem(name, fileName, isUI) : nullptr;
    // The engine destroys its effect manager before the actors: the manager's destroy-all must
    // leave the actors' effects to them, or they would keep pointers to freed systems.
    if (system != nullptr)
        system->setKeep(true);
    return system;
}

void ActorEffectSystems::destroyEffectSystem(EffectSystem* system)
{
    if (system == nullptr)
        return;
    if (s_destroyer != nullptr)
        s_destroyer(system);
    else if (EffectSystemManager* effects = EffectSystemManager::Instance())
        effects->destroyEffectSystem(system);
}
}
