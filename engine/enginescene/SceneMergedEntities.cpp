/*
 * Keeps one merged entity for each resource name and passes the scene's calls on to it.
 * mergeGameObject adds an object's model and returns its index, which addMergedInstance later
 * takes to mark that model visible at a level. The scene owns the entities until
 * destroyMergedEntities.
 */
#include "engine/enginescene/GameObject.h"
#include "engine/enginescene/MergeEntityEvents.h"
#include "engine/enginescene/MergeModelEntity.h"
#include "engine/enginescene/Scene.h"
#include "engine/thread/StreamThread.h"

namespace ZEPH
{
std::int32_t Scene::mergeGameObject(const String& resource, const Matrix4& world, GameObject* object)
{
    auto found = m_mergedEntities.find(resource);
    // Looked up first, so a new entity is allocated only for a resource not yet in the map. The
    // first object of a resource is the one its entity is built from.
    if (found == m_mergedEntities.end())
        found = m_mergedEntities.emplace(resource, new MergeModelEntity(resource, *object, this)).first;
    return found->second->addModel(world, *object);
}

MergeModelEntity* Scene::getMergedEntity(const String& resource) const
{
    const auto found = m_mergedEntities.find(resource);
    return found != m_mergedEntities.end() ? found->second : nullptr;
}

void Scene::prepareMergedEntity(const String& resource)
{
    if (MergeModelEntity* entity = getMergedEntity(resource))
        entity->requestPrepare();
}

bool Scene::addMergedInstance(const String& resource, std::int32_t index, std::int32_t level)
{
    MergeModelEntity* entity = getMergedEntity(resource);
    return entity != nullptr && entity->markVisible(index, level);
}

void Scene::resetMergedEntities()
{
    for (auto& [name, entity] : m_mergedEntities)
        entity->beginFrame();
}

void Scene::renderMergedEntities()
{
    for (auto& [name, entity] : m_mergedEntities)
        entity->render();
}

void Scene::destroyMergedEntities()
{
    // A load in flight finishes first: the deletion is queued behind it.
    StreamThread* thread = StreamThread::Instance();
    const bool queued = thread != nullptr && thread->IsRunning();
    for (auto& [name, entity] : m_mergedEntities)
    {
        if (queued)
        {
            // The entity's own pending event is cancelled before its deletion is queued; the
            // destroy event then takes over the pointer.
            entity->cancelPendingEvent();
            thread->AddRequest(new MergeEntityDestroyEvent(entity), false);
        }
        else
            delete entity;
    }
    m_mergedEntities.clear();
}
}
