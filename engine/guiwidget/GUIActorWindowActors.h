#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
class ActorObject;

// What the actor window asks of the actor system, in one place: the engine's actor manager and
// actors answer unless another answerer is installed (a test's recording one). Main thread.
class GUIActorWindowActors
{
public:
    GUIActorWindowActors() = default;
    virtual ~GUIActorWindowActors() = default;
    GUIActorWindowActors(const GUIActorWindowActors&) = delete;
    GUIActorWindowActors& operator=(const GUIActorWindowActors&) = delete;

    // The installed answerer, the engine's when none is.
    static GUIActorWindowActors& current();
    // Null puts the engine's back; answers the one installed before.
    static GUIActorWindowActors* install(GUIActorWindowActors* actors);

    // A UI actor of the actor file playing the skill; null when the manager makes none.
    virtual ActorObject* CreateUIActor(const String& actorName, const String& skillName);
    // The last holder's release: marked and removed on the manager's schedule.
    virtual void DestroyActor(ActorObject* actor);
    virtual bool IsActorPrepared(const ActorObject& actor);
    virtual void AttachSlave(ActorObject& actor, const String& master, const String& slave);
    virtual void UnloadBodyPart(ActorObject& actor, const String& master);
    virtual std::int32_t PlaySkill(ActorObject& actor, const String& skillName);
    // The current camera's near and far distances.
    virtual void GetNearFar(float& nearDistance, float& farDistance);
    // The queued draw of the GUI pass: the actor's UI frame with the UI camera, then the effect
    // queue; nothing for an actor the manager no longer holds.
    virtual void DrawForUI(ActorObject& actor, std::uint32_t frameMs);
};
}
