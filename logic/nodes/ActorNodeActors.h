#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>

namespace ZEPH
{
class ActorObject;
struct SkillPlayInfo;
}

namespace QUADRON
{
// What an actor node asks of the actor manager and its actors. The default forwards to the
// engine's actor manager (which may be absent); another can be installed in its place, so the
// nodes run without a renderer. Main thread only.
class ActorNodeActors
{
public:
    virtual ~ActorNodeActors() = default;

    // The installed one, else the engine's.
    static ActorNodeActors& get();
    // Null restores the engine's. The caller keeps ownership.
    static void install(ActorNodeActors* actors);

    virtual bool hasManager() const;
    // An actor of the template starting with the skill "idle"; null when the manager is absent or
    // the template cannot be loaded (the manager logs why).
    virtual ZEPH::ActorObject* create(const ZEPH::String& actorTemplate);
    // Marks the actor for destruction; the manager deletes it later.
    virtual void destroy(ZEPH::ActorObject* actor);
    // The alpha of every body part.
    virtual void setAlpha(ZEPH::ActorObject* actor, float alpha);
    virtual void setMergeActorEnabled(ZEPH::ActorObject* actor, bool enabled);
    virtual void setForceLowRender(ZEPH::ActorObject* actor, bool on);
    virtual void playSkill(ZEPH::ActorObject* actor, const ZEPH::SkillPlayInfo& info);
    virtual void useBodyPart(ZEPH::ActorObject* actor, const ZEPH::String& master, const ZEPH::String& slave,
                             std::int32_t value);
    virtual void unloadBodyPart(ZEPH::ActorObject* actor, const ZEPH::String& master, const ZEPH::String& slave);
    // What the actor keeps for the calls scripts make on it (ActorObject::ScriptKeptBytes), and
    // what a skill played or a body-part change may add to it beyond its texts.
    virtual std::size_t scriptKeptBytes(const ZEPH::ActorObject* actor) const;
    virtual std::size_t queuedCallAddBytes(const ZEPH::ActorObject* actor) const;
    virtual void setDefaultColor(ZEPH::ActorObject* actor, bool flash, bool children);
    virtual void setNaturalColor(ZEPH::ActorObject* actor, const ZEPH::Color& colour, bool flash, std::int32_t time,
                                 bool children);
    // The actor marks only what changed.
    virtual void setTransform(ZEPH::ActorObject* actor, const ZEPH::Vector3& position,
                              const ZEPH::Quaternion& orientation, const ZEPH::Vector3& scale);
};
}
