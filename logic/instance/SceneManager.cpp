#include "logic/instance/SceneManager.h"

#include "logic/instance/Instance.h"
#include "logic/instance/Scene.h"

namespace QUADRON
{
namespace
{
SceneManager::TickStartHook& tickStartHook()
{
    static SceneManager::TickStartHook s_hook;
    return s_hook;
}

void recordSceneInMap(MapInstance* map, Scene* scene, Instance* terrain)
{
    const SceneMapLink& link = Scene::getMapLink();
    if (map != nullptr && link.recordScene != nullptr)
        link.recordScene(map, scene, terrain);
}
}

SceneManager::~SceneManager()
{
    releaseAllScenes();
    processRemoveList();
}

std::unique_ptr<Scene> SceneManager::createScene(std::uint64_t id, MapInstance* map, World* world)
{
    return std::make_unique<Scene>(id, map, world);
}

Scene* SceneManager::getScene(std::uint64_t id, MapInstance* map, World* world)
{
    auto& slot = m_scenes[id];
    if (!slot)
    {
        slot = createScene(id, map, world);
        recordSceneInMap(map, slot.get(), slot->getTerrain(false));
    }
    return slot.get();
}

Scene* SceneManager::findScene(std::uint64_t id) const
{
    const auto found = m_scenes.find(id);
    return found == m_scenes.end() ? nullptr : found->second.get();
}

void SceneManager::releaseScene(std::uint64_t id)
{
    const auto found = m_scenes.find(id);
    if (found == m_scenes.end())
        return;
    std::unique_ptr<Scene> scene = std::move(found->second);
    m_scenes.erase(found);
    recordSceneInMap(scene->getMap(), nullptr, nullptr);
}

void SceneManager::releaseAllScenes()
{
    while (!m_scenes.empty())
        releaseScene(m_scenes.begin()->first);
}

void SceneManager::queueRemoveInstance(Instance* instance)
{
    if (instance->getRemoved())
        return;
    instance->prepareRemove();
    instance->setParent(nullptr);
    instance->setScene(nullptr);
    m_pendingRemovals.push_back(instance);
}

void SceneManager::processRemoveList()
{
    auto pending = std::move(m_pendingRemovals);
    m_pendingRemovals.clear();
    for (Instance* instance : pending)
        delete instance;
}

void SceneManager::tick(std::uint32_t /*elapsedMs*/)
{
    if (const TickStartHook& hook = tickStartHook())
        hook();
    for (auto& [id, scene] : m_scenes)
        scene->tick();
}

void SceneManager::lateTick()
{
    processRemoveList();
    for (auto& [id, scene] : m_scenes)
        scene->lateTick();
    processRemoveList();
}

void SceneManager::setTickStartHook(TickStartHook hook)
{
    tickStartHook() = std::move(hook);
}
}
