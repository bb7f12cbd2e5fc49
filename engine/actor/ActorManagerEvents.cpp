/*
 * Carries the loading of an actor in two queued steps, one checking that its file exists and one
 * finding or creating the template for that file. In both, ProcessEvent does the lookup and
 * RespondEvent passes the event itself to the ActorManager, whose result becomes the event's own.
 * Both destructors tell the manager that the event is going away.
 */
#include "engine/actor/ActorManagerEvents.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorTemplateDataManager.h"
#include "engine/resource/FileResourceManager.h"

namespace ZEPH
{
CreateActorEvent::CreateActorEvent(ActorManager* manager, ActorObject* actor, const String& fileName,
                                   const String& skillName, const ActorPrepareFlags& flags, std::int32_t level)
    : m_pManager(manager)
    , m_pActor(actor)
    , m_fileName(fileName)
    , m_skillName(skillName)
    , m_flags(flags)
    , m_nLevel(level)
{
}

CreateActorEvent::~CreateActorEvent()
{
    if (m_pManager != nullptr && m_pActor != nullptr)
        m_pManager->forgetWaitingCreate(*this);
}

bool CreateActorEvent::ProcessEvent()
{
    const FileResourceManager* files = FileResourceManager::Instance();
    // A missing FileResourceManager counts the same as a missing file: the step fails.
    return files != nullptr && files->isResourceExist(m_fileName, true);
}

bool CreateActorEvent::RespondEvent()
{
    // The null tests come first, so an event without a manager or an actor answers true and
    // AddActiveActor isn't called.
    return m_pManager == nullptr || m_pActor == nullptr || m_pManager->AddActiveActor(*this);
}

LoadActorFileEvent::LoadActorFileEvent(ActorObject* actor, const String& fileName, const String& skillName,
                                       const ActorPrepareFlags& flags)
    : m_pActor(actor)
    , m_fileName(fileName)
    , m_skillName(skillName)
    , m_flags(flags)
{
}

bool LoadActorFileEvent::ProcessEvent()
{
    ActorTemplateDataManager* templates = ActorTemplateDataManager::Instance();
    // Null after this means either no template manager or no template, and both make the step
    // fail.
    m_pTemplate = templates != nullptr ? templates->FindOrCreateTemplate(m_fileName) : nullptr;
    return m_pTemplate != nullptr;
}

LoadActorFileEvent::~LoadActorFileEvent()
{
    if (ActorManager* manager = ActorManager::Instance())
        manager->forgetPendingLoad(*this);
}

bool LoadActorFileEvent::RespondEvent()
{
    ActorManager* manager = ActorManager::Instance();
    if (manager == nullptr)
        return true;
    return manager->RespondLoadActorFile(*this);
}
}
