#include "client/entity/EntityActorSource.h"

#include "engine/actor/ActorManager.h"

namespace QUADRON
{
ZEPH::ActorObject* ManagedEntityActorSource::createActor(const ZEPH::String& fileName, const ZEPH::String& skillName,
                                                         bool mainPlayer, const EntityActorFlags& flags)
{
    ZEPH::ActorManager* manager = ZEPH::ActorManager::Instance();
    if (manager == nullptr)
        return nullptr;
    return manager->CreateActorWithDefaults(fileName, skillName, false, mainPlayer, flags.disableShadow,
                                            flags.castRealShadow, flags.receiveRealShadow, flags.followAmbientLight);
}

void ManagedEntityActorSource::destroyActor(ZEPH::ActorObject* actor)
{
    if (ZEPH::ActorManager* manager = ZEPH::ActorManager::Instance())
        manager->DestroyActor(actor);
}

bool ManagedEntityActorSource::isLive(const ZEPH::ActorObject* actor)
{
    return ZEPH::ActorManager::ValidActorOfInstance(actor);
}
}
