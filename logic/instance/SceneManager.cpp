#include "logic/instance/SceneManager.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/script/LuaEngine.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceReference.h"
#include "logic/instance/InstanceScriptObject.h"
#include "logic/instance/PartStorage.h"
#include "logic/instance/Scene.h"

#include <lua.hpp>

#include <cinttypes>
#include <vector>

namespace QUADRON
{
namespace
{
SceneManager::Hook& sceneTickStartHook()
{
    static SceneManager::Hook s_hook;
    return s_hook;
}

SceneManager::Hook& sceneCollisionDispatchHook()
{
    static SceneManager::Hook s_hook;
    return s_hook;
}

std::vector<SceneManager::Hook>& sceneConstructionHooks()
{
    static std::vector<SceneManager::Hook> s_hooks;
    return s_hooks;
}

// A removal handler may give an instance on its way out a child after its subtree was taken down:
// the newcomer is let go, without a parent, rather than left pointing at what is deleted.
void releaseLateChildren(Instance& instance)
{
    const Instance::InstanceList children = instance.getAllChild();
    for (Instance* child : children)
    {
        if (child->getParent() != &instance)
            continue;
        ZEPH_LOG_WARNING("%s joined %s while it was destroyed and is left without a parent", child->getName().c_str(),
                         instance.getName().c_str());
        child->setParent(nullptr);
    }
}

void tellMapOfScene(MapInstance* map, Scene* scene, Instance* terrain)
{
    const SceneMapLink& link = Scene::getMapLink();
    if (map != nullptr && link.recordScene != nullptr)
        link.recordScene(map, scene, terrain);
}
}

SceneManager::SceneManager(World* world) : m_pWorld(world)
{
    // The mesh-part manager and the part collision-data cache join here with their classes.
    m_pPartStorage = new PartStorage();
    m_pPartStorage->setHeldByOwner(true);
    for (const Hook& hook : sceneConstructionHooks())
        hook();
}

SceneManager::~SceneManager()
{
    // The world releases the scenes first; a manager dropped without one still frees them.
    releaseAllScenes();
    processRemoveList();
    m_pPartStorage->markRemoved();
    delete m_pPartStorage;
    m_pPartStorage = nullptr;
}

World* SceneManager::getWorld() const { return m_pWorld != nullptr ? m_pWorld : Scene::currentWorld(); }

Scene* SceneManager::recordScene(std::unique_ptr<Scene> owned)
{
    Scene* scene = owned.get();
    m_scenesById[scene->getId()] = std::move(owned);
    if (MapInstance* map = scene->getMap())
    {
        m_scenesByMap[map] = scene;
        tellMapOfScene(map, scene, scene->getTerrain(false));
    }
    return scene;
}

Scene* SceneManager::getScene(std::int64_t id) const
{
    const auto found = m_scenesById.find(id);
    return found == m_scenesById.end() ? nullptr : found->second.get();
}

Scene* SceneManager::findSceneOfMap(MapInstance* map) const
{
    const auto found = m_scenesByMap.find(map);
    return found == m_scenesByMap.end() ? nullptr : found->second;
}

SceneManager::SceneList SceneManager::getAllScene() const
{
    SceneList scenes;
    scenes.reserve(m_scenesById.size());
    for (const auto& entry : m_scenesById)
        scenes.push_back(entry.second.get());
    return scenes;
}

void SceneManager::releaseScene(Scene* scene)
{
    if (scene != nullptr)
        releaseScene(scene->getId());
}

void SceneManager::releaseScene(std::int64_t id)
{
    const auto found = m_scenesById.find(id);
    if (found == m_scenesById.end())
    {
        ZEPH_LOG_DEBUG("SceneManager release scene cannot get scene by id:%" PRId64, id);
        return;
    }
    std::unique_ptr<Scene> scene = std::move(found->second);
    if (MapInstance* map = scene->getMap())
    {
        const auto byMap = m_scenesByMap.find(map);
        if (byMap != m_scenesByMap.end() && byMap->second == scene.get())
            m_scenesByMap.erase(byMap);
        tellMapOfScene(map, nullptr, nullptr);
    }
    m_scenesById.erase(found);
    if (m_nSceneWalks > 0)
        m_scenesReleasedInWalk.push_back(std::move(scene));
    scene.reset();
    ZEPH_LOG_DEBUG("SceneManager release scene by id:%" PRId64 " success", id);
}

void SceneManager::releaseAllScenes()
{
    while (!m_scenesById.empty())
        releaseScene(m_scenesById.begin()->first);
    m_scenesByMap.clear();
    lateTick();
}

void SceneManager::queueRemoveInstance(Instance* instance)
{
    if (instance->getRemoved())
        return;
    instance->markRemoveInstance();
    releaseLateChildren(*instance);
    instance->setParent(nullptr);
    instance->setScene(nullptr);
    (m_bOutsideLatePhase ? m_firstRemovals : m_secondRemovals).push_back(instance);
}

void SceneManager::processRemoveList()
{
    RemovalList& list = m_bOutsideLatePhase ? m_firstRemovals : m_secondRemovals;
    // Both passes run every step, mostly with nothing queued: the Lua state is not looked up then.
    if (list.empty())
        return;
    const World* world = getWorld();
    lua_State* L = world != nullptr ? Scene::getWorldLink().luaState(*world) : nullptr;
    // A handler may destroy more instances, which join this very list: each round takes the
    // list out first, so no walk runs over a growing vector and nobody is left behind.
    while (!list.empty())
    {
        RemovalList batch;
        batch.swap(list);
        for (Instance* instance : batch)
        {
            callRemovalHook(L, "remove_instance", [instance](lua_State* state) {
                LUA_REGISTER::pushInstance(state, instance);
                return 1;
            });
            delete instance;
        }
        // The walked storage serves the next queueing when nothing joined meanwhile.
        batch.clear();
        if (list.empty())
            list.swap(batch);
    }
}

SceneManager::SceneIds SceneManager::sceneIds() const
{
    SceneIds ids;
    ids.reserve(m_scenesById.size());
    for (const auto& entry : m_scenesById)
        ids.push_back(entry.first);
    return ids;
}

void SceneManager::tick(std::uint32_t elapsedMs)
{
    ZEPH_PROFILE_NAMED("QUADRON::SceneManager::tick");
    if (const Hook& hook = sceneTickStartHook())
        hook();
    (void)elapsedMs; // the logic scenes' tick takes no time
    walkScenes(&Scene::tick);
}

void SceneManager::lateTick()
{
    ZEPH_PROFILE_NAMED("QUADRON::SceneManager::lateTick");
    m_bOutsideLatePhase = false;
    processRemoveList();
    if (const Hook& hook = sceneCollisionDispatchHook())
        hook();
    walkScenes(&Scene::lateTick);
    m_bOutsideLatePhase = true;
    processRemoveList();
}

void SceneManager::walkScenes(void (Scene::*step)())
{
    ++m_nSceneWalks;
    for (std::int64_t id : sceneIds())
    {
        if (Scene* scene = getScene(id))
            (scene->*step)();
    }
    if (--m_nSceneWalks > 0)
        return;
    // A scene's end runs removal handlers, which may release more scenes: those go at once now.
    std::vector<std::unique_ptr<Scene>> released = std::move(m_scenesReleasedInWalk);
    m_scenesReleasedInWalk.clear();
    released.clear();
}

void SceneManager::setTickStartHook(Hook hook) { sceneTickStartHook() = std::move(hook); }

void SceneManager::addConstructionHook(Hook hook) { sceneConstructionHooks().push_back(std::move(hook)); }

void SceneManager::setCollisionDispatchHook(Hook hook) { sceneCollisionDispatchHook() = std::move(hook); }
}
