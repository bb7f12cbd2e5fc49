/*
 * Carries the entity renderer's actor calls to the engine. Creating, destroying and checking an
 * actor go through the actor manager, while playing skills and changing body parts go straight to
 * the actor given. Those calls take a reference and do not check that the actor is still alive, so
 * the caller must know it is.
 */
#include "client/entity/EntityActorSource.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/SkillPlayInfo.h"

namespace QUADRON
{
ZEPH::ActorObject* ManagedEntityActorSource::createActor(const ZEPH::String& fileName, const ZEPH::String& skillName,
                                                         bool mainPlayer, const EntityActorFlags& flags)
{
    // The manager is looked up at each call, not kept, so this source holds no pointer to one that
    // has gone.
    ZEPH::ActorManager* manager = ZEPH::ActorManager::Instance();
    if (manager == nullptr)
        return nullptr;
    // The last five arguments are all plain bools: two swapped ones would still compile, so keep
    // them in this order.
    return manager->CreateActorWithDefaults(fileName, skillName, false, mainPlayer, flags.disableShadow,
                                            flags.castRealShadow, flags.receiveRealShadow, flags.followAmbientLight);
}

void ManagedEntityActorSource::destroyActor(ZEPH::ActorObject* actor)
{
    // Without a manager the actor is left alone; it is not deleted here.
    if (ZEPH::ActorManager* manager = ZEPH::ActorManager::Instance())
        manager->DestroyActor(actor);
}

bool ManagedEntityActorSource::isLive(const ZEPH::ActorObject* actor)
{
    // Hands on only the pointer and reads nothing through it here.
    return ZEPH::ActorManager::ValidActorOfInstance(actor);
}

std::int32_t EntityActorSource::playSkill(ZEPH::ActorObject& actor, const ZEPH::SkillPlayInfo& info)
{
    return actor.PlaySkill(info);
}

void EntityActorSource::playUpperAnim(ZEPH::ActorObject& actor, const ZEPH::UpperAnimPlayInfo& info)
{
    // Upper animations are played and stopped on the actor's skill system, not on the actor as
    // whole skills are.
    actor.GetSkillSystem().PlayUpperAnim(info);
}

void EntityActorSource::stopSkill(ZEPH::ActorObject& actor, bool recurse, bool resetActor)
{
    actor.StopSkill(recurse, resetActor ? 1 : 0);
}

void EntityActorSource::stopUpperAnim(ZEPH::ActorObject& actor)
{
    actor.GetSkillSystem().StopUpperAnim();
}

void EntityActorSource::attachSlave(ZEPH::ActorObject& actor, const ZEPH::String& master, const ZEPH::String& slave)
{
    actor.AttachSlave(master, slave, 0);
}

void EntityActorSource::unloadBodyPart(ZEPH::ActorObject& actor, const ZEPH::String& part) { actor.UnloadBodyPart(part); }

void EntityActorSource::scaleBodyPart(ZEPH::ActorObject& actor, const ZEPH::String& part, const ZEPH::Vector3& scale)
{
    actor.ScaleBodyPartByName(part, scale);
}

void EntityActorSource::offsetBodyPart(ZEPH::ActorObject& actor, const ZEPH::String& part, const ZEPH::Vector3& offset)
{
    actor.OffsetBodyPart(part, offset);
}

ZEPH::Vector3 EntityActorSource::bodyPartOffset(const ZEPH::ActorObject& actor, const ZEPH::String& part)
{
    return actor.GetBodyPartOffset(part);
}

void EntityActorSource::refreshAlpha(ZEPH::ActorObject& actor) { actor.RefreshAlpha(true); }
}
