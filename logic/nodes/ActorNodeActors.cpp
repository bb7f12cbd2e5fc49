/*
 * Forwards the nodes' requests to the engine, through one replaceable object that get looks up.
 * Making and destroying go through the actor manager, which is asked for anew each time and may be
 * absent; the other calls act directly on the actor passed in, which must not be null. All
 * forwarding methods are virtual, so an installed object can replace any of them.
 */
#include "logic/nodes/ActorNodeActors.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/SkillPlayInfo.h"

#include <algorithm>
#include <set>

namespace QUADRON
{
namespace
{
// Not owned: an installed object must stay alive until another, or null, is installed.
ActorNodeActors* s_pInstalledActors = nullptr;

ZEPH::ActorManager* actorManager() { return ZEPH::ActorManager::Instance(); }
}

ActorNodeActors& ActorNodeActors::get()
{
    // Built on the first call, even if an installed object is the one returned.
    static ActorNodeActors s_engine;
    return s_pInstalledActors != nullptr ? *s_pInstalledActors : s_engine;
}

// Takes effect at the next get. Actors made through the previous object would then be destroyed
// through the new one, so switch while no node holds an actor.
void ActorNodeActors::install(ActorNodeActors* actors) { s_pInstalledActors = actors; }

bool ActorNodeActors::hasManager() const { return actorManager() != nullptr; }

ZEPH::ActorObject* ActorNodeActors::create(const ZEPH::String& actorTemplate)
{
    ZEPH::ActorManager* actors = actorManager();
    return actors != nullptr
               ? actors->CreateActorWithDefaults(actorTemplate, "idle", false, false, false, true, true, true)
               : nullptr;
}

void ActorNodeActors::destroy(ZEPH::ActorObject* actor)
{
    // Without a manager there is nothing to hand the actor to, and the call does nothing.
    if (ZEPH::ActorManager* actors = actorManager())
        actors->DestroyActor(actor);
}

void ActorNodeActors::setAlpha(ZEPH::ActorObject* actor, float alpha) { actor->SetActorAlpha(alpha, {}); }

void ActorNodeActors::setMergeActorEnabled(ZEPH::ActorObject* actor, bool enabled)
{
    actor->SetMergeActorEnabled(enabled);
}

void ActorNodeActors::setForceLowRender(ZEPH::ActorObject* actor, bool on) { actor->m_bForceLowRender = on; }

void ActorNodeActors::playSkill(ZEPH::ActorObject* actor, const ZEPH::SkillPlayInfo& info) { actor->PlaySkill(info); }

void ActorNodeActors::useBodyPart(ZEPH::ActorObject* actor, const ZEPH::String& master, const ZEPH::String& slave,
                                  std::int32_t value)
{
    actor->AttachSlave(master, slave, value);
}

void ActorNodeActors::unloadBodyPart(ZEPH::ActorObject* actor, const ZEPH::String& master, const ZEPH::String& slave)
{
    actor->UnloadSlave(master, slave);
}

std::size_t ActorNodeActors::scriptKeptBytes(const ZEPH::ActorObject* actor) const { return actor->ScriptKeptBytes(); }

std::size_t ActorNodeActors::queuedCallAddBytes(const ZEPH::ActorObject* actor) const
{
    // A single call queues either a skill or a body-part change, so the larger of the two bounds
    // both: 64 and 96 give 96, not 160.
    return std::max(actor->SkillPlayAddBytes(), actor->BodyPartChangeAddBytes());
}

void ActorNodeActors::setDefaultColor(ZEPH::ActorObject* actor, bool flash, bool children)
{
    actor->SetDefaultColor(flash, children);
}

void ActorNodeActors::setNaturalColor(ZEPH::ActorObject* actor, const ZEPH::Color& colour, bool flash,
                                      std::int32_t time, bool children)
{
    actor->SetNaturalColorTimed(colour, flash, time, children);
}

void ActorNodeActors::setTransform(ZEPH::ActorObject* actor, const ZEPH::Vector3& position,
                                   const ZEPH::Quaternion& orientation, const ZEPH::Vector3& scale)
{
    actor->SetPosition(position);
    actor->SetOrientation(orientation);
    actor->SetScale(scale);
}
}
