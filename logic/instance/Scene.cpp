/*
 * Keeps one map's instance tree running: the constructor makes the root, and the destructor gives
 * it up. Nodes put themselves in groups, tick lists and the touch map, which hold bare pointers,
 * so each must be taken out again. Each frame tick and then lateTick walk those lists, and
 * handlers may change them during the walk. Calls to the map and world go through process-wide
 * link tables of function pointers, which have to be installed before they have an effect.
 */
#include "logic/instance/Scene.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/scene/Camera.h"
#include "engine/util/PathUtil.h"
#include "logic/instance/Instance.h"
#include "logic/instance/SceneFlushJob.h"
#include "logic/instance/SceneManager.h"
#include "logic/instance/SceneTouchSource.h"
#include "logic/instance/Workspace.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
// A function-local static is built on first use, so a link can be installed during static
// initialisation whatever the order of the source files.
SceneMapLink& sceneMapLink()
{
    static SceneMapLink s_link;
    return s_link;
}

SceneWorldLink& sceneWorldLink()
{
    static SceneWorldLink s_link;
    return s_link;
}

Scene::TerrainCreator& sceneTerrainCreator()
{
    static Scene::TerrainCreator s_creator;
    return s_creator;
}
}

Scene::Scene(World* world) : Scene(0, nullptr, world) {}

Scene::Scene(std::int64_t id, MapInstance* map, World* world, Instance* terrain)
    : m_nId(id)
    , m_pMap(map)
    , m_pWorld(world)
{
    // The given terrain is taken without recordInMap, so the map is not told of it here.
    if (terrain != nullptr)
    {
        m_pTerrain = terrain;
        m_nTerrainRuntimeId = terrain->getRuntimeID();
    }
    Workspace::registerClass();
    m_pRoot = new Workspace();
    m_pRoot->setHeldByOwner(true);
    // Comes last, when the scene's own fields are set. Virtual hooks called on the scene during
    // this constructor run Scene's versions, because the derived part does not exist yet.
    m_pRoot->setScene(this);
}

Scene::~Scene()
{
    Workspace* root = m_pRoot;
    // Cleared first, so getRoot gives null while the tree is being taken down.
    m_pRoot = nullptr;
    root->setHeldByOwner(false);
    const World* world = currentWorld();
    if (world != nullptr && sceneWorldLink().sceneManager(*world) != nullptr)
        root->destroy();
    else
        Instance::deleteTreeNow(root); // without a scene manager to hand it to, the world is going
    // The tables are emptied only after the root is let go, so nodes that leave during the
    // deletion still find them intact.
    m_touchParts.clear();
    for (NodeList& list : m_tickLists)
        list.clear();
    m_groups.clear();
}

void Scene::setMapLink(const SceneMapLink& link) { sceneMapLink() = link; }

const SceneMapLink& Scene::getMapLink() { return sceneMapLink(); }

void Scene::setWorldLink(const SceneWorldLink& link) { sceneWorldLink() = link; }

const SceneWorldLink& Scene::getWorldLink() { return sceneWorldLink(); }

World* Scene::currentWorld()
{
    const SceneWorldLink& link = sceneWorldLink();
    return link.current != nullptr ? link.current() : nullptr;
}

void Scene::setTerrainCreator(TerrainCreator creator) { sceneTerrainCreator() = std::move(creator); }

ZEPH::Camera* Scene::getCamera() { return ZEPH::Camera::getActiveCamera(); }

const Scene::MaterialMappings& Scene::getMaterialMappings()
{
    static const MaterialMappings s_none;
    return s_none;
}

Scene::NodeList Scene::getPartByRange(const ZEPH::Box&) { return {}; }

// The returned pointer stays good while other groups come and go, since map entries do not move;
// it ends when the last member leaves.
Scene::Group* Scene::addToGroup(const ZEPH::String& name, Instance* instance)
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::addToGroup");
    Group& group = m_groups[name];
    if (std::find(group.members.begin(), group.members.end(), instance) == group.members.end())
    {
        group.members.push_back(instance);
        group.changed = true;
    }
    return &group;
}

void Scene::removeFromGroup(const ZEPH::String& name, Instance* instance)
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::removeFromGroup");
    const auto found = m_groups.find(name);
    if (found == m_groups.end())
        return;
    auto& members = found->second.members;
    const auto member = std::find(members.begin(), members.end(), instance);
    if (member == members.end())
        return;
    // Erasing in place keeps the others in joining order, unlike the swap used for tick lists.
    members.erase(member);
    found->second.changed = true;
    if (members.empty())
        m_groups.erase(found);
}

const Scene::Group* Scene::findGroup(const ZEPH::String& name) const
{
    const auto found = m_groups.find(name);
    return found == m_groups.end() ? nullptr : &found->second;
}

Scene::NodeList Scene::getNodesInGroup(const ZEPH::String& name) const
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::getNodesInGroup");
    const Group* group = findGroup(name);
    return group != nullptr ? group->members : NodeList();
}

void Scene::markGroupChanged(const ZEPH::String& name)
{
    const auto found = m_groups.find(name);
    if (found != m_groups.end())
        found->second.changed = true;
}

void Scene::notifyGroupNodes(const ZEPH::String& name, std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::notifyGroupNodes");
    // A copy, because a handler may join or leave the group, and the last one leaving erases the
    // group itself.
    const NodeList members = getNodesInGroup(name);
    for (Instance* node : members)
        node->notification(code, false);
}

void Scene::addTickNode(std::int32_t group, Instance* node)
{
    // The range is tested before the index is read. An index of -1 means not listed, so adding
    // twice changes nothing.
    if (group < 0 || group >= CanTick::TickGroupCount || node->m_tickIndices[group] != -1)
        return;
    keepTickWalkSnapshot(group);
    node->m_tickIndices[group] = static_cast<std::int32_t>(m_tickLists[group].size());
    m_tickLists[group].push_back(node);
}

void Scene::removeTickNode(std::int32_t group, Instance* node)
{
    if (group < 0 || group >= CanTick::TickGroupCount)
        return;
    NodeList& list = m_tickLists[group];
    const std::int32_t index = node->m_tickIndices[group];
    // The slot must hold this very node: an index that belongs to another scene's list is thereby
    // refused.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() || list[static_cast<std::size_t>(index)] != node)
        return;
    keepTickWalkSnapshot(group);
    Instance* last = list.back();
    // With A, B, C listed, removing A gives C, B, and C's index becomes 0. When the node is itself
    // the last, it is first given its own index again, so the -1 has to be written after this.
    list[static_cast<std::size_t>(index)] = last;
    last->m_tickIndices[group] = index;
    list.pop_back();
    node->m_tickIndices[group] = -1;
}

// Must run before the list is altered, as it saves the list as it stood. Only the first change in
// a walk copies; later ones leave the snapshot alone.
void Scene::keepTickWalkSnapshot(std::int32_t group)
{
    TickWalk& walk = m_tickWalks[group];
    if (walk.active && !walk.copied)
    {
        walk.snapshot.assign(m_tickLists[group].begin(), m_tickLists[group].end());
        walk.copied = true;
    }
}

void Scene::notifyTickList(std::int32_t group)
{
    TickWalk& walk = m_tickWalks[group];
    if (walk.active)
    {
        // A walk of the group inside another: its own copy.
        const NodeList snapshot = m_tickLists[group];
        CanTick::runTickGroup(snapshot, group);
        return;
    }
    // Resets the walk on every way out, exceptions included; otherwise the group would stay active
    // and later walks would all copy.
    struct WalkMark
    {
        TickWalk& walk;
        ~WalkMark()
        {
            walk.active = false;
            walk.copied = false;
            walk.snapshot.clear();
        }
    } mark{walk};
    walk.active = true;
    const std::int32_t code = CanTick::TickNotificationBase + group;
    const NodeList& live = m_tickLists[group];
    std::size_t next = 0;
    while (next < live.size() && !walk.copied)
        live[next++]->notification(code, false);
    if (walk.copied)
        CanTick::runTickGroup(walk.snapshot, group, next);
}

SceneTickBatch* Scene::findTickBatch(const void* key) const
{
    for (const auto& [owner, batch] : m_tickBatches)
    {
        if (owner == key)
            return batch.get();
    }
    return nullptr;
}

// The first batch under a key wins; a later one is destroyed and the kept one returned.
SceneTickBatch& Scene::keepTickBatch(const void* key, std::unique_ptr<SceneTickBatch> batch)
{
    if (SceneTickBatch* kept = findTickBatch(key))
        return *kept;
    m_tickBatches.emplace_back(key, std::move(batch));
    return *m_tickBatches.back().second;
}

void Scene::tick()
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::tick");
    for (const auto& entry : m_tickBatches)
        entry.second->runTick();
    notifyTickList(0);
    if (m_pNetworkOwnerJob != nullptr)
        m_pNetworkOwnerJob->flush();
    // Uses the running world, not the world this scene was made with.
    if (const World* world = currentWorld(); world != nullptr && getWorldLink().autoBatchTick != nullptr)
        getWorldLink().autoBatchTick(*world);
}

void Scene::lateTick()
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::lateTick");
    notifyTickList(1);
    // Runs after group 1, so touches recorded by its nodes are raised in the same call.
    checkPartTouchEvent();
}

void Scene::addTouchPart(SceneTouchSource* part)
{
    m_touchParts.emplace(part->touchOrder(), part);
}

void Scene::removeTouchPart(SceneTouchSource* part)
{
    m_touchParts.erase(part->touchOrder());
}

bool Scene::hasTouchPart(const SceneTouchSource* part) const
{
    const auto found = m_touchParts.find(part->touchOrder());
    return found != m_touchParts.end() && found->second == part;
}

void Scene::checkPartTouchEvent()
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::checkPartTouchEvent");
    // Signal handlers may destroy parts, which takes them out of the map: walk a copy and skip
    // whatever left the live map meanwhile, without reading a part that may be gone.
    const std::vector<std::pair<std::int64_t, SceneTouchSource*>> parts(m_touchParts.begin(), m_touchParts.end());
    for (const auto& [order, part] : parts)
    {
        const auto live = m_touchParts.find(order);
        // A different part now under the same order is skipped too, and parts added during the
        // walk wait for the next check.
        if (live == m_touchParts.end() || live->second != part)
            continue;
        if (part->isTouchSourceRemoved())
        {
            m_touchParts.erase(live);
            continue;
        }
        part->raiseTouchEvents();
    }
}

Instance* Scene::getTerrain(bool create)
{
    ZEPH_PROFILE_NAMED("QUADRON::Scene::getTerrain");
    // The runtime id is looked up before the pointer is followed, since the terrain may have been
    // deleted. The order of these tests matters.
    if (m_pTerrain != nullptr && Instance::getByRuntimeId(m_nTerrainRuntimeId) == m_pTerrain &&
        !m_pTerrain->getRemoved())
        return m_pTerrain;
    if (!create)
        return nullptr;
    Instance* terrain = createTerrain(m_pMap);
    if (terrain == nullptr)
        return nullptr;
    // Held and recorded in the map before it enters the tree.
    setTerrain(terrain);
    terrain->setParent(m_pRoot);
    return terrain;
}

Instance* Scene::createTerrain(MapInstance* map)
{
    const TerrainCreator& creator = sceneTerrainCreator();
    if (!creator)
        return nullptr;
    const SceneMapLink& link = sceneMapLink();
    // A storage path of data/forest asks the creator for forest.
    const ZEPH::String path = map != nullptr && link.storagePath != nullptr ? link.storagePath(map) : ZEPH::String();
    return creator(ZEPH::PathUtil::GetLastPathComponent(path));
}

void Scene::setTerrain(Instance* terrain)
{
    // A new terrain may lie where a deleted one lay: the runtime id tells them apart.
    if (terrain == m_pTerrain && (terrain == nullptr || terrain->getRuntimeID() == m_nTerrainRuntimeId))
        return;
    m_pTerrain = terrain;
    m_nTerrainRuntimeId = terrain != nullptr ? terrain->getRuntimeID() : 0;
    recordInMap();
}

void Scene::recordInMap()
{
    // Without a map or an installed function the change stays within the scene.
    const SceneMapLink& link = sceneMapLink();
    if (m_pMap != nullptr && link.recordScene != nullptr)
        link.recordScene(m_pMap, this, m_pTerrain);
}

PhysicsWorld* Scene::getPhysicsWorld() const
{
    const SceneMapLink& link = sceneMapLink();
    return m_pMap != nullptr && link.physicsWorld != nullptr ? link.physicsWorld(m_pMap) : nullptr;
}

void Scene::setGravity(const ZEPH::Vector3& gravity)
{
    const SceneMapLink& link = sceneMapLink();
    if (m_pMap != nullptr && link.setGravity != nullptr)
        link.setGravity(m_pMap, gravity);
}

bool Scene::isEditor() const { return m_pWorld != nullptr && sceneWorldLink().isEditor(*m_pWorld); }
}
