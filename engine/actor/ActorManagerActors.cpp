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

void ActorManager::insertLiveActor(ActorObject* actor)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    (actor->m_bUIActor ? m_uiActors : m_sceneActors).insert(actor);
}

void ActorManager::moveToDelayDestroy(ActorObject* actor)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_sceneActors.erase(actor) + m_uiActors.erase(actor) != 0)
        m_delayDestroyActors.insert(actor);
}

void ActorManager::DestroyDelayActors(bool force)
{
    std::set<ActorObject*> actors;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        actors.swap(m_delayDestroyActors);
    }
    // Without a running stream thread no event of the actor can be waiting, and none would
    // ever answer the pre-destroy event.
    StreamThread* stream = StreamThread::Instance();
    const bool threaded = stream != nullptr && stream->IsRunning();
    for (ActorObject* actor : actors)
    {
        if (actor->IsSyncLoad() || force || !threaded)
        {
            actor->DeAttachAll();
            delete actor;
        }
        else
            stream->AddRequest(new ActorPreDestoryEvent(actor), false);
    }
}

void ActorManager::deleteAllActors()
{
    std::set<ActorObject*> actors;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        actors.merge(m_sceneActors);
        actors.merge(m_uiActors);
        actors.merge(m_delayDestroyActors);
    }
    for (ActorObject* actor : actors)
        delete actor;
}
}
