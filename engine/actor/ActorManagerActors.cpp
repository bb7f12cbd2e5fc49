#include "engine/actor/ActorManager.h"

#include "engine/actor/ActorThreadEvent.h"
#include "engine/scene/SceneNode.h"
#include "engine/thread/StreamThread.h"

namespace ZEPH
{
SceneNode* ActorManager::getActorRootNode()
{
    if (!m_pActorRootNode)
        m_pActorRootNode = std::make_unique<SceneNode>();
    return m_pActorRootNode.get();
}

bool ActorManager::ValidActor(const ActorObject* actor)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto* key = const_cast<ActorObject*>(actor);
    return actor != nullptr && (m_sceneActors.count(key) != 0 || m_uiActors.count(key) != 0);
}

bool ActorManager::ValidActorOfInstance(const ActorObject* actor)
{
    ActorManager* manager = Instance();
    return manager != nullptr && manager->ValidActor(actor);
}

bool ActorManager::HoldsLiveActor(const ActorObject& actor)
{
    const ActorManager* manager = Instance();
    return manager != nullptr && actor.m_pLiveManager == manager;
}

void ActorManager::insertLiveActor(ActorObject* actor)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    (actor->m_bUIActor ? m_uiActors : m_sceneActors).insert(actor);
    actor->m_pLiveManager = this;
}

void ActorManager::DestroyActor(ActorObject* actor)
{
    if (actor == nullptr)
        return;
    if (ValidActor(actor))
    {
        actor->m_bDestroyRequested = true;
        actor->StopSkill(true, 0);
    }
    else if (abortWaitingCreate(actor))
        actor->StopSkill(true, 0);
    abortPendingLoads(actor);
}

// The detach-all step of an actor deleted next goes without its event, which the destructor would
// abort unanswered: the destructor frees what the step left worn.
void ActorManager::deleteActorNow(ActorObject* actor)
{
    actor->startDeAttachAll();
    delete actor;
}

void ActorManager::DestroyDelayActors(bool force)
{
    ActorSet actors;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        actors.swap(m_delayDestroyActors);
    }
    // Without a running stream thread no event of the actor can be waiting, and none would ever
    // answer the pre-destroy event: kept, the actor would leak with its entities.
    StreamThread* stream = StreamThread::Instance();
    const bool threaded = stream != nullptr && stream->IsRunning();
    for (ActorObject* actor : actors)
    {
        if (actor->IsSyncLoad() || force || !threaded)
            deleteActorNow(actor);
        else
            stream->AddRequest(new ActorPreDestoryEvent(actor), false);
    }
}

// The actor's queued events and file loads would be answered with a template that is about to
// go: they are cancelled, and the actor keeps no pointer to it.
void ActorManager::releaseTemplateOf(ActorObject* actor)
{
    actor->CancelThreadEvents();
    abortPendingLoads(actor);
    actor->m_pTemplateData = nullptr;
}

bool ActorManager::RefreshActors(ActorTemplateData* oldTemplate, ActorTemplateData* newTemplate)
{
    if (oldTemplate == nullptr || newTemplate == nullptr)
        return false;
    bool refreshed = false;
    for (ActorSet* live : {&m_sceneActors, &m_uiActors})
    {
        for (ActorObject* actor : *live)
        {
            if (actor->GetTemplateData() == oldTemplate)
                refreshed = actor->RefreshTemplateData(newTemplate) || refreshed;
        }
    }
    // Deleting them here would leave their queued events to be answered on freed actors; the
    // destroy pass deletes them in order.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (ActorObject* actor : m_delayDestroyActors)
    {
        if (actor->GetTemplateData() == oldTemplate)
            releaseTemplateOf(actor);
    }
    return refreshed;
}

void ActorManager::DestoryActorByTemplateData(ActorTemplateData* data)
{
    if (data == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (ActorSet* live : {&m_sceneActors, &m_uiActors})
    {
        for (auto it = live->begin(); it != live->end();)
        {
            ActorObject* actor = *it;
            if (actor->GetTemplateData() != data)
            {
                ++it;
                continue;
            }
            releaseTemplateOf(actor);
            m_delayDestroyActors.insert(actor);
            actor->m_pLiveManager = nullptr;
            it = live->erase(it);
        }
    }
}

void ActorManager::AddCrameraShakeToAllActors(float scale, float duration, std::int32_t times, std::int32_t type)
{
    for (ActorObject* actor : m_sceneActors)
    {
        if (actor->GetSkillSystem().IsMainActor())
            actor->AddCameraShake(0.0f, scale, duration, times, type);
    }
}

void ActorManager::deleteAllActors()
{
    ActorSet actors;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        actors.merge(m_sceneActors);
        actors.merge(m_uiActors);
        actors.merge(m_delayDestroyActors);
        for (ActorObject* actor : actors)
            actor->m_pLiveManager = nullptr;
    }
    for (ActorObject* actor : actors)
        deleteActorNow(actor);
}
}
