#pragma once

#include "engine/memory/String.h"
#include "engine/thread/ThreadEvent.h"

#include <cstdint>

namespace ZEPH
{
class ActorManager;
class ActorObject;
class ActorTemplateData;

// The flags an actor is prepared with once its file is there.
struct ActorPrepareFlags
{
    bool mainActor = false;
    bool noShadow = false;
    bool castShadow = false;
    bool useSceneTexture = false;
    bool useSceneLight = true;
};

// Waits on the stream thread until the actor's file exists (not while it downloads). The answer
// is the manager's AddActiveActor.
class CreateActorEvent : public ThreadEvent
{
public:
    CreateActorEvent(ActorManager* manager, ActorObject* actor, const String& fileName, const String& skillName,
                     const ActorPrepareFlags& flags, std::int32_t level);
    // Unanswered, it hands its actor back to the manager.
    ~CreateActorEvent() override;
    CreateActorEvent(const CreateActorEvent&) = delete;
    CreateActorEvent& operator=(const CreateActorEvent&) = delete;
    bool IsAutoDestroy() override { return true; }
    std::int32_t GetLevel() override { return m_nLevel; }
    bool IsRequeueToBack() override { return true; }
    bool ProcessEvent() override;
    bool RespondEvent() override;
    bool IsRetryOnFail() override { return true; }

    ActorManager* m_pManager;
    ActorObject* m_pActor;
    String m_fileName;
    String m_skillName;
    ActorPrepareFlags m_flags;

private:
    std::int32_t m_nLevel;
};

// Looks up the template of its file on the stream thread; the manager answers at level 2. While
// it lives it is on the manager's pending-load list of its actor, which DestroyActor aborts.
class LoadActorFileEvent : public ThreadEvent
{
public:
    LoadActorFileEvent(ActorObject* actor, const String& fileName, const String& skillName,
                       const ActorPrepareFlags& flags);
    ~LoadActorFileEvent() override;
    bool IsAutoDestroy() override { return true; }
    std::int32_t GetLevel() override { return 2; }
    bool ProcessEvent() override;
    bool RespondEvent() override;

    // Null until processed.
    ActorTemplateData* m_pTemplate = nullptr;
    ActorObject* m_pActor;
    String m_fileName;
    String m_skillName;
    ActorPrepareFlags m_flags;
};
}
