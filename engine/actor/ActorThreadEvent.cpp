#include "engine/actor/ActorThreadEvent.h"

#include "engine/actor/ActorManager.h"
#include "engine/log/Log.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/animation/Skeleton.h"
#include "engine/exception/Exception.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/thread/Request.h"
#include "engine/thread/StreamThread.h"
#include "engine/thread/ThreadBase.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
// An answer meets its actor after the answers of many others, its record out of the caches; the
// answer walks much of it, so the lines are asked for together rather than missed one by one.
void prefetchActor(const ActorObject* actor)
{
    const char* first = reinterpret_cast<const char*>(actor);
    for (std::size_t offset = 0; offset < sizeof(ActorObject); offset += 64)
        __builtin_prefetch(first + offset);
}

// A template may ask for any level; the thread has three and would drop an event outside them.
std::int32_t answerLevelOf(const ActorObject* actor)
{
    const std::int32_t level = actor != nullptr ? actor->GetThreadPriority() : 1;
    return std::clamp(level, 0, ThreadBase::LevelCount - 1);
}
}

ActorThreadEvent::ActorThreadEvent(ActorObject* actor, std::size_t scriptKeptBytes)
    : m_pActor(actor)
    , m_nLevel(answerLevelOf(actor))
    , m_nScriptKeptBytes(scriptKeptBytes)
{
}

// Leaving the set here covers every way an event ends: a request's deletion, a synchronous
// thread's, and an event never handed to a thread.
ActorThreadEvent::~ActorThreadEvent()
{
    leaveActor();
}

void ActorThreadEvent::SetActor(ActorObject* actor)
{
    std::lock_guard<std::mutex> guard(m_actorLock);
    m_pActor = actor;
}

void ActorThreadEvent::leaveActor()
{
    if (m_pActor != nullptr)
        m_pActor->m_threadEvents.erase(this);
}

bool ActorThreadEvent::QueueForActor(ActorThreadEvent* event, bool front)
{
    ActorObject* actor = event->GetActor();
    StreamThread* stream = StreamThread::Instance();
    actor->m_threadEvents.insert(event);
    if (stream != nullptr && stream->AddRequest(event, front) != 0)
        return true;
    // Run and deleted by a synchronous thread, which took it out of the set; or refused.
    if (actor->m_threadEvents.erase(event) != 0)
    {
        event->SetActor(nullptr);
        delete event;
    }
    return false;
}

bool ActorPrepareEvent::ProcessEvent()
{
    std::lock_guard<std::mutex> guard(actorLock());
    ActorObject* actor = GetActor();
    if (actor == nullptr)
        return true;
    Skeleton* skeleton = actor->m_pSkeleton;
    return skeleton == nullptr || skeleton->prepare();
}

bool ActorPrepareEvent::RespondEvent()
{
    ActorObject* actor = GetActor();
    if (actor == nullptr)
        __ZephThrowException("ActorPrepareEvent::RespondEvent: the request Actor Point is NULL!", __FILE__, __LINE__);
    prefetchActor(actor);
    if (!actor->InitAfterIOprepared(m_nStep))
        return false;
    leaveActor();
    return true;
}

bool ActorPreDestoryEvent::RespondEvent()
{
    ActorObject* actor = GetActor();
    if (actor == nullptr)
        __ZephThrowException("ActorPreDestoryEvent::RespondEvent: the request Actor point is NULL!", __FILE__,
                             __LINE__);
    actor->CancelThreadEvents();
    StreamThread* stream = StreamThread::Instance();
    if (stream != nullptr && stream->IsRunning())
        stream->AddRequest(new ActorDestoryEvent(actor), false);
    return true;
}

bool ActorDestoryEvent::RespondEvent()
{
    ActorObject* actor = GetActor();
    if (actor == nullptr)
        __ZephThrowException("ActorDestoryEvent::RespondEvent: the request Actor point is NULL!", __FILE__, __LINE__);
    prefetchActor(actor);
    SetActor(nullptr);
    ActorManager::deleteActorNow(actor);
    return true;
}

ActorAttachMeshEvent::ActorAttachMeshEvent(ActorObject* actor, const String& master, const String& slave,
                                           std::int32_t lod, std::vector<SkinnedMesh*> skins,
                                           std::vector<Mesh*> staticMeshes, const Vector3& scale,
                                           const Vector3& offset)
    : RetryingActorThreadEvent(actor, sizeof(ActorAttachMeshEvent) + master.size() + slave.size())
    , m_master(master)
    , m_slave(slave)
    , m_nLod(lod)
    , m_skins(std::move(skins))
    , m_staticMeshes(std::move(staticMeshes))
    , m_scale(scale)
    , m_offset(offset)
{
}

// The static meshes are held to the end: the body part's own load finds them prepared by name.
ActorAttachMeshEvent::~ActorAttachMeshEvent()
{
    ReleaseMeshes(m_skins, m_staticMeshes);
}

void ActorAttachMeshEvent::ReleaseMeshes(std::vector<SkinnedMesh*>& skins, std::vector<Mesh*>& staticMeshes)
{
    MeshManager* meshes = MeshManager::Instance();
    if (meshes != nullptr)
    {
        for (SkinnedMesh* mesh : skins)
            meshes->releaseResource(mesh, false);
        for (Mesh* mesh : staticMeshes)
            meshes->releaseResource(mesh, false);
    }
    skins.clear();
    staticMeshes.clear();
}

// Only the event's own meshes are touched, each under its own prepare lock. The worker waits
// while a file downloads; a mesh that cannot be read at all is left to the answer's load, which
// reports it, so that a missing file neither holds the attach nor keeps the thread retrying.
bool ActorAttachMeshEvent::ProcessEvent()
{
    bool waiting = false;
    const auto stillDownloading = [](Mesh* mesh) {
        return mesh != nullptr && !mesh->prepare() && mesh->getState() == Resource::Downloading;
    };
    try
    {
        for (SkinnedMesh* mesh : m_skins)
            waiting = stillDownloading(mesh) || waiting;
        for (Mesh* mesh : m_staticMeshes)
            waiting = stillDownloading(mesh) || waiting;
    }
    catch (...)
    {
        // Nothing on the worker would catch it: the message is logged and the answer's load
        // reports the meshes that did not come.
        ZEPH_LOG_ERROR("ActorAttachMeshEvent::ProcessEvent: error prepare actor in attchMesh event.");
        return true;
    }
    return !waiting;
}

bool ActorAttachMeshEvent::RespondEvent()
{
    ActorObject* actor = GetActor();
    if (actor == nullptr)
        return true;
    if (static_cast<std::size_t>(m_nSkinsAnswered) < m_skins.size())
    {
        SkinnedMesh*& mesh = m_skins[static_cast<std::size_t>(m_nSkinsAnswered++)];
        if (mesh != nullptr && !mesh->load())
        {
            ZEPH_LOG_ERROR("%s", (String("load mesh error : ") + mesh->getName()).c_str());
            ActorObject::showErrorBox("load mesh error : [%s].", mesh->getName());
            if (MeshManager* meshes = MeshManager::Instance())
                meshes->releaseResource(mesh, false);
            mesh = nullptr;
        }
        return false;
    }
    prefetchActor(actor);
    if (!ActorManager::HoldsLiveActor(*actor))
        return finish(*actor);
    if (!actor->IsPrepared())
        return false;
    Vector3 scale = m_scale;
    Vector3 offset = m_offset;
    const bool keepOthers = m_master == "custom_suits";
    if (actor->replaceSlaves(m_master, m_slave, keepOthers, scale, offset))
        return finish(*actor);
    ActorTemplateData::BodyPart* templatePart = actor->findTemplateBodyPart(m_master, m_slave, m_nLod);
    if (templatePart == nullptr)
    {
        const ActorTemplateData* data = actor->GetTemplateData();
        ZEPH_LOG_ERROR("there is resource lost actor:%s, %s.%s.%d", data != nullptr ? data->Name.c_str() : "",
                       m_master.c_str(), m_slave.c_str(), m_nLod);
        if (actor->m_nPendingAttachCount.load() > 0)
            actor->m_nPendingAttachCount.fetch_sub(1);
        leaveActor();
        return true;
    }
    actor->wearBodyPartWithMeshes(templatePart, &m_skins, scale, offset);
    m_skins.clear();
    return finish(*actor);
}

bool ActorAttachMeshEvent::finish(ActorObject& actor)
{
    if (actor.m_nPendingAttachCount.load() > 0)
        actor.m_nPendingAttachCount.fetch_sub(1);
    if (actor.m_nPendingAttachCount.load() == 0)
        actor.refreshAlphaAfterAttach();
    leaveActor();
    return true;
}

bool ActorDeAttachAllEvent::RespondEvent()
{
    if (ActorManager::ValidActorOfInstance(GetActor()))
        GetActor()->FreeAllBodyParts();
    return true;
}

ActorLoadEquipEffectEvent::ActorLoadEquipEffectEvent(ActorObject* actor, ActorObject::Equip_Effect* equipEffect,
                                                     ActorTemplateData::ActorEffect* templateEffect)
    : RetryingActorThreadEvent(actor)
    , m_pEquipEffect(equipEffect)
    , m_pTemplateEffect(templateEffect)
{
}

// Only its own entry: a later event may stand under the same record.
void ActorLoadEquipEffectEvent::OnDestroy()
{
    ActorObject* actor = GetActor();
    if (actor == nullptr)
        return;
    const auto entry = actor->m_equipEffectEvents.find(m_pEquipEffect);
    if (entry != actor->m_equipEffectEvents.end() && entry->second == this)
        actor->m_equipEffectEvents.erase(entry);
}

void ActorLoadEquipEffectEvent::Cancel()
{
    if (Request* request = GetRequest())
        request->Abort();
    {
        std::lock_guard<std::mutex> guard(actorLock());
        m_pEquipEffect = nullptr;
        m_pTemplateEffect = nullptr;
    }
    SetActor(nullptr);
}

// The file test is false while the file still downloads.
bool ActorLoadEquipEffectEvent::ProcessEvent()
{
    std::lock_guard<std::mutex> guard(actorLock());
    if (GetActor() == nullptr || m_pEquipEffect == nullptr)
        return true;
    const FileResourceManager* files = FileResourceManager::Instance();
    return files == nullptr || files->isFileExist(m_pTemplateEffect->FileName);
}

// The entry goes before the load, which may queue a new event under the same record.
bool ActorLoadEquipEffectEvent::RespondEvent()
{
    ActorObject* actor = GetActor();
    if (actor == nullptr || m_pEquipEffect == nullptr)
        return true;
    actor->m_equipEffectEvents.erase(m_pEquipEffect);
    actor->LoadEquipEffect(*m_pEquipEffect, *m_pTemplateEffect);
    return true;
}

ActorSetOverlayColorEvent::ActorSetOverlayColorEvent(ActorObject* actor, const String& meshName, const Color& color)
    : RetryingActorThreadEvent(actor, sizeof(ActorSetOverlayColorEvent) + meshName.size())
    , m_meshName(meshName)
    , m_color(color)
{
}

// Every value read here is one the main thread may be changing; a stale one only means another try.
bool ActorSetOverlayColorEvent::ProcessEvent()
{
    std::lock_guard<std::mutex> guard(actorLock());
    const ActorObject* actor = GetActor();
    if (!ActorManager::ValidActorOfInstance(actor))
        return false;
    return actor->IsSyncLoad() ||
           (actor->IsPrepared() && actor->HasNoDelayedProcesses() && actor->GetPendingAttachCount() == 0);
}

bool ActorSetOverlayColorEvent::RespondEvent()
{
    ActorObject* actor = GetActor();
    if (!ActorManager::ValidActorOfInstance(actor))
        return false;
    actor->ApplyOverlayColor(m_meshName, m_color);
    leaveActor();
    return true;
}

ActorUnloadBodyPartEvent::ActorUnloadBodyPartEvent(ActorObject* actor, const String& master, const String& slave)
    : RetryingActorThreadEvent(actor, sizeof(ActorUnloadBodyPartEvent) + master.size() + slave.size())
    , m_master(master)
    , m_slave(slave)
{
}

bool ActorUnloadBodyPartEvent::RespondEvent()
{
    ActorObject* actor = GetActor();
    if (actor == nullptr)
        return true;
    // Behind every attach still answering, which an unload of the same master must not meet.
    if (!actor->IsActorPrepared())
        return false;
    actor->UnloadSlaveNow(m_master, m_slave);
    leaveActor();
    return true;
}
}
