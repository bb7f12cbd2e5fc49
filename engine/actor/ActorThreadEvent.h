#pragma once

#include "engine/actor/ActorObject.h"
#include "engine/math/Color.h"
#include "engine/memory/String.h"
#include "engine/thread/ThreadEvent.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace ZEPH
{
class Mesh;
class SkinnedMesh;

// A stream-thread event bound to one actor. Its answer level is the actor's at construction
// (1 without actor or template, held to the thread's three levels). The worker steps that use the
// actor hold the actor pointer under a lock that clearing the pointer takes, so an actor deleted
// while such a step runs waits for it, and later steps see no actor.
class ActorThreadEvent : public ThreadEvent
{
public:
    // scriptKeptBytes: what the event holds for the script call that queued it, texts included;
    // charged to that script while the event is in its actor's set.
    explicit ActorThreadEvent(ActorObject* actor, std::size_t scriptKeptBytes = 0);
    ~ActorThreadEvent() override;

    std::int32_t GetLevel() override { return m_nLevel; }
    virtual void SetActor(ActorObject* actor);
    ActorObject* GetActor() const { return m_pActor; }
    // Fixed at construction, so that the set gives back what it took, even from the destructor.
    std::size_t ScriptKeptBytes() const { return m_nScriptKeptBytes; }

    // Puts the event in the actor's live set and on the stream thread; an event the thread did
    // not take is deleted. False when nothing is queued any more.
    static bool QueueForActor(ActorThreadEvent* event, bool front);

protected:
    // The actor's live set forgets the event: when it is deleted, or when it finished its answer.
    void leaveActor();
    std::mutex& actorLock() { return m_actorLock; }

private:
    ActorObject* m_pActor;
    std::int32_t m_nLevel;
    std::size_t m_nScriptKeptBytes;
    std::mutex m_actorLock;
};

// Every actor event is deleted with its request; the kinds differ in how a false answer and a
// failed worker step are handled.
template <bool ForceFinish, bool RespondAtBack, bool Retry>
class ActorThreadEventKind : public ActorThreadEvent
{
public:
    using ActorThreadEvent::ActorThreadEvent;
    bool IsRespondOnce() override { return ForceFinish; }
    bool IsAutoDestroy() override { return true; }
    bool IsRequeueToBack() override { return RespondAtBack; }
    bool IsRetryOnFail() override { return Retry; }
};
// Waits on the worker until it may act, answers until it did, and leaves its actor's set.
using RetryingActorThreadEvent = ActorThreadEventKind<false, true, true>;

// Completes the skeleton's preparation on the worker, then steps the actor through
// InitAfterIOprepared, one step an answer.
class ActorPrepareEvent : public RetryingActorThreadEvent
{
public:
    using RetryingActorThreadEvent::RetryingActorThreadEvent;
    bool ProcessEvent() override;
    bool RespondEvent() override;
    std::int32_t GetStep() const { return m_nStep; }

private:
    std::int32_t m_nStep = 1;
};

// Answered behind every event queued for the actor before it: cancels the actor's events and
// queues the destroy event.
class ActorPreDestoryEvent : public ActorThreadEventKind<true, false, false>
{
public:
    using ActorThreadEventKind::ActorThreadEventKind;
    bool ProcessEvent() override { return true; }
    bool RespondEvent() override;
};

class ActorDestoryEvent : public ActorThreadEventKind<true, false, false>
{
public:
    using ActorThreadEventKind::ActorThreadEventKind;
    bool ProcessEvent() override { return true; }
    bool RespondEvent() override;
};

// Prepares a body part's meshes on the worker; the answer loads one skin a call, then wears the
// part. Counted in the actor's pending attaches from its queueing to its last answer. The scale
// and offset are those of the slave the attach already took off; a slave the answer takes off
// gives its own. Counted with its texts in what the actor keeps for scripts until it leaves the set.
class ActorAttachMeshEvent : public RetryingActorThreadEvent
{
public:
    ActorAttachMeshEvent(ActorObject* actor, const String& master, const String& slave, std::int32_t lod,
                         std::vector<SkinnedMesh*> skins, std::vector<Mesh*> staticMeshes, const Vector3& scale,
                         const Vector3& offset);
    // The meshes never handed to the actor go back to the mesh manager.
    ~ActorAttachMeshEvent() override;
    bool ProcessEvent() override;
    bool RespondEvent() override;

private:
    static void ReleaseMeshes(std::vector<SkinnedMesh*>& skins, std::vector<Mesh*>& staticMeshes);
    // The end of every answer that wore the part or found it worn: the counter, the alpha refresh
    // once it is back at 0, and the event leaves the actor's set.
    bool finish(ActorObject& actor);

    std::int32_t m_nSkinsAnswered = 0;
    String m_master;
    String m_slave;
    std::int32_t m_nLod;
    std::vector<SkinnedMesh*> m_skins;
    std::vector<Mesh*> m_staticMeshes;
    Vector3 m_scale;
    Vector3 m_offset;
};

class ActorDeAttachAllEvent : public ActorThreadEventKind<false, false, false>
{
public:
    using ActorThreadEventKind::ActorThreadEventKind;
    bool ProcessEvent() override { return true; }
    bool RespondEvent() override;
};

// Loads an equip effect once its file is there: the worker waits until the file exists, the
// answer loads the effect on the main thread.
class ActorLoadEquipEffectEvent : public RetryingActorThreadEvent
{
public:
    ActorLoadEquipEffectEvent(ActorObject* actor, ActorObject::Equip_Effect* equipEffect,
                              ActorTemplateData::ActorEffect* templateEffect);
    void OnDestroy() override;
    // Forgets the actor and the record and aborts the request; the actor has dropped its entry.
    void Cancel();
    bool ProcessEvent() override;
    bool RespondEvent() override;

private:
    ActorObject::Equip_Effect* m_pEquipEffect;
    ActorTemplateData::ActorEffect* m_pTemplateEffect;
};

// Applies an overlay colour once the actor is prepared with nothing queued and no attach in
// flight, so that it lands on the final entities. A script's calls queue one each until the next
// answers, and are charged to it meanwhile.
class ActorSetOverlayColorEvent : public RetryingActorThreadEvent
{
public:
    ActorSetOverlayColorEvent(ActorObject* actor, const String& meshName, const Color& color);
    bool ProcessEvent() override;
    bool RespondEvent() override;

private:
    String m_meshName;
    Color m_color;
};

// Takes a part off behind the attaches queued before it; counted with its texts in what the actor
// keeps for scripts until it answers.
class ActorUnloadBodyPartEvent : public RetryingActorThreadEvent
{
public:
    ActorUnloadBodyPartEvent(ActorObject* actor, const String& master, const String& slave);
    bool ProcessEvent() override { return true; }
    bool RespondEvent() override;

private:
    String m_master;
    String m_slave;
};
}
