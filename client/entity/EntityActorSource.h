#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
class ActorObject;
struct SkillPlayInfo;
struct UpperAnimPlayInfo;
}

namespace QUADRON
{
// The four creation flags of an entity's actor, passed to the actor manager unchanged.
struct EntityActorFlags
{
    bool disableShadow = false;
    bool castRealShadow = false;
    bool receiveRealShadow = false;
    bool followAmbientLight = false;
};

// Where the entity renderer gets its actors: the engine's actor manager, or a stand-in.
class EntityActorSource
{
public:
    EntityActorSource() = default;
    virtual ~EntityActorSource() = default;
    EntityActorSource(const EntityActorSource&) = delete;
    EntityActorSource& operator=(const EntityActorSource&) = delete;

    // A new actor of the file playing the skill; null when none can be made.
    virtual ZEPH::ActorObject* createActor(const ZEPH::String& fileName, const ZEPH::String& skillName,
                                           bool mainPlayer, const EntityActorFlags& flags) = 0;
    // The actor goes; the source deletes it when it may.
    virtual void destroyActor(ZEPH::ActorObject* actor) = 0;
    // Whether the actor is still one the source keeps alive.
    virtual bool isLive(const ZEPH::ActorObject* actor) = 0;

    // The skills the entity renderer plays on the source's actors: the actor's own answer by
    // default, so that a stand-in can record them.
    virtual std::int32_t playSkill(ZEPH::ActorObject& actor, const ZEPH::SkillPlayInfo& info);
    virtual void playUpperAnim(ZEPH::ActorObject& actor, const ZEPH::UpperAnimPlayInfo& info);
    virtual void stopSkill(ZEPH::ActorObject& actor, bool recurse, bool resetActor);
    virtual void stopUpperAnim(ZEPH::ActorObject& actor);
    // The body-part changes of the entity's appearance, the same way.
    virtual void attachSlave(ZEPH::ActorObject& actor, const ZEPH::String& master, const ZEPH::String& slave);
    virtual void unloadBodyPart(ZEPH::ActorObject& actor, const ZEPH::String& part);
    virtual void scaleBodyPart(ZEPH::ActorObject& actor, const ZEPH::String& part, const ZEPH::Vector3& scale);
    virtual void offsetBodyPart(ZEPH::ActorObject& actor, const ZEPH::String& part, const ZEPH::Vector3& offset);
    virtual ZEPH::Vector3 bodyPartOffset(const ZEPH::ActorObject& actor, const ZEPH::String& part);
    virtual void refreshAlpha(ZEPH::ActorObject& actor);
};

// The engine's actor manager, while there is one.
class ManagedEntityActorSource final : public EntityActorSource
{
public:
    ZEPH::ActorObject* createActor(const ZEPH::String& fileName, const ZEPH::String& skillName, bool mainPlayer,
                                   const EntityActorFlags& flags) override;
    void destroyActor(ZEPH::ActorObject* actor) override;
    bool isLive(const ZEPH::ActorObject* actor) override;
};
}
