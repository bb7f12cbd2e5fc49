/*
 * Builds actors from template files and sees to those whose file or template is not ready.
 * CreateActor resolves the name, prepares the actor with the template it got, and either makes it
 * live or lists it in m_waitingCreates with an event for the stream thread. A live actor whose
 * template is not loaded yet gets a load event, listed in m_pendingLoads. The answers arrive in
 * AddActiveActor and RespondLoadActorFile, which prepare the actor again. Both maps hold raw event
 * pointers, so an event has to be out of its map before it is freed, and aborting one clears its
 * actor pointer.
 */
#include "engine/actor/ActorManager.h"

#include "engine/actor/ActorManagerEvents.h"
#include "engine/config/GlobalProperty.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/root/Root.h"
#include "engine/thread/Request.h"
#include "engine/thread/StreamThread.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
// Takes the place of a file that cannot be found, so the caller still gets an actor.
constexpr const char* kEmptyActorFile = "empty.actor";
// Takes over when a loaded template leaves its actor without a skeleton.
constexpr const char* kNoSkeletonActorFile = "Error_actor_Bone_error.actor";

bool resourceExists(const String& name)
{
    const FileResourceManager* files = FileResourceManager::Instance();
    return files != nullptr && files->isResourceExist(name, true);
}

StreamThread* runningStreamThread()
{
    StreamThread* stream = StreamThread::Instance();
    // A stopped thread counts as none, so callers need only test for null.
    return stream != nullptr && stream->IsRunning() ? stream : nullptr;
}

// The file an actor is built from: the name, else its pure file name; the "_china.actor" variant
// when the switch is on and it exists. Empty when none of them exists.
String resolveActorFile(const String& fileName)
{
    String working = fileName;
    bool found = resourceExists(working);
    if (!found && working.find('/') != String::npos)
    {
        working = PathUtil::GetFileName(working, true);
        found = resourceExists(working);
    }
    const GlobalProperty* properties = GlobalProperty::Instance();
    if (properties != nullptr && properties->getBoolProperty("IsChina"))
    {
        // Worked on a copy, so a missing variant leaves the name alone. The variant also counts
        // when the plain file is missing: with "a/hero.actor" and "hero.actor" both absent,
        // "hero_china.actor" is still found.
        String variant = working;
        if (StringUtil::ReplaceFirst(variant, ".actor", "_china.actor") && resourceExists(variant))
        {
            working = variant;
            found = true;
        }
    }
    return found ? working : String();
}

bool startDownload(const String& fileName)
{
    ResourceDownloadManager* downloads = ResourceDownloadManager::instance();
    return downloads != nullptr && downloads->tryDownloadResource(fileName, nullptr);
}

SkillPlayInfo skillRequest(const String& skillName)
{
    SkillPlayInfo info;
    info.SkillName = skillName;
    info.Speed = 1.0f;
    info.StartOffset = 0;
    info.PassValue1 = -1;
    info.PassValue2 = -1;
    info.PlaySound = true;
    return info;
}
}

ActorObject* ActorManager::CreateActor(const String& fileName, const String& skillName, std::int32_t tag,
                                       bool uiActor, bool mainActor, bool syncLoad, bool hidden, bool noShadow,
                                       bool castShadow, bool useSceneTexture, bool useSceneLight, bool highEffect)
{
    String working = resolveActorFile(fileName);
    // An empty name gets the empty actor too, but has no file to fetch.
    const bool needsDownload = working.empty() && !fileName.empty();
    if (working.empty())
        working = kEmptyActorFile;

    ActorTemplateData* data =
        m_pTemplateManager != nullptr ? m_pTemplateManager->GetActorTemplateData(working, syncLoad) : nullptr;
    if (data == nullptr)
    {
        const String text = String("ActorTemplate ") + fileName + " is not loaded when creating actor";
        ZEPH_LOG_ERROR("ActorManager::CreateActor: %s", text.c_str());
        return nullptr;
    }

    const Root* root = Root::Instance();
    const bool synchronous = syncLoad || (root != nullptr && root->isSynchronous());
    auto* actor = new ActorObject(uiActor, synchronous, tag, hidden, highEffect);
    actor->m_actorFileName = fileName;
    const ActorPrepareFlags flags{mainActor, noShadow, castShadow, useSceneTexture, useSceneLight};
    // The last argument makes an actor built from the fallback file prepare on this thread.
    InitActorData(fileName, data, actor, skillName, flags, needsDownload);

    StreamThread* stream = runningStreamThread();
    // If the download does not start or no stream thread runs, the actor goes live as the empty
    // one.
    if (needsDownload && startDownload(fileName) && stream != nullptr)
    {
        auto* event = new CreateActorEvent(this, actor, working, skillName, flags, actor->GetThreadPriority());
        // Listed before it is queued, so that the answer and DestroyActor can find it.
        m_waitingCreates[actor] = event;
        stream->AddRequest(event, false);
    }
    else
        insertLiveActor(actor);

    // The actor is already live here, though prepared from a template that is not loaded; the
    // answer prepares it again.
    if (!data->IsLoaded.load() && StreamThread::Instance() != nullptr && !needsDownload)
    {
        auto* event = new LoadActorFileEvent(actor, working, skillName, flags);
        std::vector<LoadActorFileEvent*>& pending = m_pendingLoads[actor];
        pending.push_back(event);
        // A stopping thread refuses the event; a synchronous one has run and deleted it.
        if (StreamThread::Instance()->AddRequest(event, false) == 0 &&
            std::find(pending.begin(), pending.end(), event) != pending.end())
            delete event;
    }
    return actor;
}

ActorObject* ActorManager::CreateActorWithDefaults(const String& fileName, const String& skillName, bool uiActor,
                                                   bool mainActor, bool noShadow, bool castShadow,
                                                   bool useSceneTexture, bool useSceneLight)
{
    // Fixes the tag to 0 and passes false for syncLoad, hidden and highEffect.
    return CreateActor(fileName, skillName, 0, uiActor, mainActor, false, false, noShadow, castShadow,
                       useSceneTexture, useSceneLight, false);
}

void ActorManager::InitActorData(const String& /*fileName*/, ActorTemplateData* data, ActorObject* actor,
                                 const String& skillName, const ActorPrepareFlags& flags, bool prepareNow)
{
    if (data == nullptr || actor == nullptr)
        return;
    if (prepareNow)
        actor->SetSyncLoad(true);
    actor->prepare(data, flags.mainActor, flags.noShadow, flags.castShadow, flags.useSceneTexture,
                   flags.useSceneLight);
    // Also clears the flag of an actor constructed synchronous. From here on DestroyDelayActors
    // sends it through the stream thread, unless forced or without a running one.
    actor->SetSyncLoad(false);
    if (!skillName.empty())
        actor->PlaySkill(skillRequest(skillName));
}

bool ActorManager::AddActiveActor(CreateActorEvent& event)
{
    // True ends the event, as there is no actor left to build.
    if (event.m_pManager == nullptr || event.m_pActor == nullptr)
        return true;
    ActorTemplateData* data =
        m_pTemplateManager != nullptr ? m_pTemplateManager->GetActorTemplateData(event.m_fileName, false) : nullptr;
    // While the stream thread runs the fallback's template may be cached unparsed; nothing else
    // would load it for this actor, which would then never be prepared.
    if (data == nullptr || !m_pTemplateManager->LoadTemplate(event.m_fileName, data))
        return false;
    ActorObject* actor = event.m_pActor;
    // Has to leave the map before the event goes: forgetWaitingCreate would otherwise find the
    // entry and put a live actor among the destroyed ones.
    m_waitingCreates.erase(actor);
    // Drops what CreateActor built, as prepare runs a second time on the same actor.
    actor->unprepare();
    InitActorData(event.m_fileName, data, actor, event.m_skillName, event.m_flags, false);
    insertLiveActor(actor);
    return true;
}

bool ActorManager::abortWaitingCreate(ActorObject* actor)
{
    const auto found = m_waitingCreates.find(actor);
    if (found == m_waitingCreates.end())
        return false;
    CreateActorEvent* event = found->second;
    // Erased before the abort, so that a forgetWaitingCreate it may set off finds nothing.
    m_waitingCreates.erase(found);
    if (Request* request = event->GetRequest())
        request->Abort();
    event->m_pActor = nullptr;
    actor->m_bDestroyRequested = true;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The actor was in no live set, so preUpdateActors would not collect it; it goes straight to
    // the set that DestroyDelayActors empties.
    m_delayDestroyActors.insert(actor);
    return true;
}

void ActorManager::forgetWaitingCreate(CreateActorEvent& event)
{
    const auto found = m_waitingCreates.find(event.m_pActor);
    // An answered or aborted event has no entry any more, and an entry that names another event is
    // left alone.
    if (found == m_waitingCreates.end() || found->second != &event)
        return;
    // Gone unanswered: the actor will never be live, and goes with the destroyed ones.
    ActorObject* actor = found->first;
    m_waitingCreates.erase(found);
    actor->m_bDestroyRequested = true;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_delayDestroyActors.insert(actor);
}

void ActorManager::abortAllWaitingCreates()
{
    // Each call erases the entry it was given, which ends the loop; an iterator kept over the map
    // would be invalidated by that.
    while (!m_waitingCreates.empty())
        abortWaitingCreate(m_waitingCreates.begin()->first);
}

bool ActorManager::RespondLoadActorFile(LoadActorFileEvent& event)
{
    // With no template to prepare from, the file is unloaded and the event is finished, not
    // repeated.
    if (event.m_pTemplate == nullptr)
    {
        if (m_pTemplateManager != nullptr)
            m_pTemplateManager->UnloadByFile(event.m_fileName);
        return true;
    }
    ActorObject* actor = event.m_pActor;
    // abortPendingLoads clears this pointer, so an event that outlives its actor's interest ends
    // here.
    if (actor == nullptr)
        return true;
    if (!m_pTemplateManager->LoadTemplate(event.m_fileName, event.m_pTemplate))
        return false;
    InitActorData(event.m_fileName, event.m_pTemplate, actor, event.m_skillName, event.m_flags, false);
    // The actor is prepared a second time with the same skill and flags, from a template loaded
    // synchronously. If that one is null as well, InitActorData does nothing and the actor stays
    // without a skeleton.
    if (actor->GetSkeleton() == nullptr)
    {
        event.m_pTemplate = m_pTemplateManager->GetActorTemplateData(kNoSkeletonActorFile, true);
        InitActorData(kNoSkeletonActorFile, event.m_pTemplate, actor, event.m_skillName, event.m_flags, false);
    }
    return true;
}

void ActorManager::forgetPendingLoad(LoadActorFileEvent& event)
{
    const auto found = m_pendingLoads.find(event.m_pActor);
    if (found == m_pendingLoads.end())
        return;
    std::vector<LoadActorFileEvent*>& events = found->second;
    events.erase(std::remove(events.begin(), events.end(), &event), events.end());
    // No actor keeps an empty list, so its key goes with its last event.
    if (events.empty())
        m_pendingLoads.erase(found);
}

std::size_t ActorManager::getPendingLoadCount(ActorObject* actor) const
{
    const auto found = m_pendingLoads.find(actor);
    // Uses find, so asking about an unknown actor adds no entry.
    return found != m_pendingLoads.end() ? found->second.size() : 0;
}

void ActorManager::abortPendingLoads(ActorObject* actor)
{
    const auto found = m_pendingLoads.find(actor);
    if (found == m_pendingLoads.end())
        return;
    std::vector<LoadActorFileEvent*> events;
    // The list is moved out and its entry erased first: an abort that leads to forgetPendingLoad
    // then cannot change the vector being walked.
    events.swap(found->second);
    m_pendingLoads.erase(found);
    for (LoadActorFileEvent* event : events)
    {
        if (Request* request = event->GetRequest())
            request->Abort();
        // Makes a late answer return at once instead of preparing an actor that may be deleted.
        event->m_pActor = nullptr;
    }
}

void ActorManager::abortAllPendingLoads()
{
    // The key is passed by value, so it stays usable after abortPendingLoads has erased its entry.
    while (!m_pendingLoads.empty())
        abortPendingLoads(m_pendingLoads.begin()->first);
}
}
