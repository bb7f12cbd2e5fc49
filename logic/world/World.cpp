/*
 * Builds, holds and tears down the parts of the running world, and answers World::get from one
 * file-wide pointer. Construction makes the managers and settles the script engine before it
 * publishes that pointer, then installs the message queue, the voxel server and the memory pool.
 * Destruction raises the script event while everything still stands, deletes the objects, runs the
 * release hooks and then frees the remaining parts in a set order. Maps are made by the map
 * manager, while the world keeps the ids of those it asked for so that it can walk them.
 */
#include "logic/world/World.h"

#include "engine/http/PendingHttpFutures.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/script/LuaEngine.h"
#include "logic/instance/Scene.h"
#include "logic/instance/SceneManager.h"
#include "logic/messagequeue/MessageQueue.h"
#include "logic/voxel/VoxelEditingMode.h"
#include "logic/voxel/VoxelMemoryPool.h"
#include "logic/voxel/server/VoxelServer.h"
#include "logic/voxel/terrain/TerrainMeshManager.h"
#include "logic/voxel/terrain/TerrainVertexManager.h"
#include "logic/wordfilter/SensitiveWordFilter.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/MapInstance.h"
#include "logic/world/MapManager.h"
#include "logic/world/Object.h"
#include "logic/world/ObjectConfigManagers.h"
#include "logic/world/StaticBatchManager.h"
#include "logic/world/WorldReleaseHooks.h"
#include "logic/world/WorldTickClock.h"
#include "logic/world/bindings/WorldScriptClass.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace QUADRON
{
namespace
{
World* g_pWorld = nullptr;

// An engine set up before the world's first construction has no "World" class yet.
void openWorldScriptClassIfMissing(lua_State* L)
{
    bool present = false;
    if (lua_getglobal(L, "World") == LUA_TTABLE)
    {
        // A global table called "World" without getTickCount does not count as the class. The
        // field is pushed even when nil, so the pop inside this branch matches it and the later
        // one takes the global, whatever its type.
        present = lua_getfield(L, -1, "getTickCount") != LUA_TNIL;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    if (!present)
        openWorldScriptClass(L);
}

// Hands Scene its way to the world as a set of callbacks. None captures anything: the world is
// passed in, or read from g_pWorld at the time of the call, so one installation serves worlds made
// later too.
void installSceneWorldLink()
{
    SceneWorldLink link;
    link.current = [] { return g_pWorld; };
    link.luaState = [](const World& world) { return world.getLuaState(); };
    link.sceneManager = [](const World& world) { return world.getSceneManager(); };
    link.isClient = [](const World& world) { return world.isClient(); };
    link.isEditor = [](const World& world) { return world.checkEditor(-1); };
    link.opType = [](const World& world) { return world.getOpType(); };
    link.terrainMeshManager = [](const World& world) { return world.getTerrainMeshManager(); };
    link.terrainVertexManager = [](const World& world) { return world.getTerrainVertexManager(); };
    link.voxelServer = [](const World& world) { return world.getVoxelServer(); };
    // Only an editor world follows its scene with automatic batches.
    link.autoBatchAdd = [](const World& world, Instance& instance) {
        if (world.checkEditor(-1))
            world.getStaticBatchManager().getEditorAutoStaticBatch().addInstance(&instance);
    };
    link.autoBatchRemove = [](const World& world, Instance& instance) {
        if (world.checkEditor(-1))
            world.getStaticBatchManager().getEditorAutoStaticBatch().removeInstance(&instance);
    };
    link.autoBatchSelect = [](const World& world, Instance& instance, bool selected) {
        if (world.checkEditor(-1))
            world.getStaticBatchManager().getEditorAutoStaticBatch().setSelected(&instance, selected);
    };
    link.autoBatchTick = [](const World& world) {
        if (world.checkEditor(-1))
            world.getStaticBatchManager().getEditorAutoStaticBatch().tick();
    };
    Scene::setWorldLink(link);
}
}

World::World(const ZEPH::String& name, std::shared_ptr<LUA_REGISTER::LuaEngine> scriptEngine)
    : m_objects(1, nullptr)
    , m_pLuaEngine(std::move(scriptEngine))
    , m_strName(name)
{
    // The initialiser of a local static runs once in the program, so further worlds do not install
    // the link again.
    static const bool s_linkInstalled = [] {
        installSceneWorldLink();
        return true;
    }();
    (void)s_linkInstalled;
    m_pEntityConfigManager = std::make_unique<EntityConfigManager>();
    m_pBuffConfigManager = std::make_unique<BuffConfigManager>();
    m_pMissileConfigManager = std::make_unique<MissileConfigManager>();
    m_pDropItemConfigManager = std::make_unique<DropItemConfigManager>();
    m_pStaticBatchManager = std::make_unique<StaticBatchManager>();
    m_pTerrainMeshManager = std::make_unique<TerrainMeshManager>();
    m_pTerrainVertexManager = std::make_unique<TerrainVertexManager>();
    // The atlas manager is created here once its subsystem exists.
    registerWorldScriptClass();
    // An engine made here is initialised after the class registration above. One handed in is not
    // initialised again, only checked for the class.
    if (!m_pLuaEngine)
    {
        m_pLuaEngine = std::make_shared<LUA_REGISTER::LuaEngine>();
        m_pLuaEngine->init();
    }
    else
        openWorldScriptClassIfMissing(m_pLuaEngine->getState());
    g_pWorld = this;
    m_pWeakHolder = std::make_unique<std::weak_ptr<void>>();
    MessageQueue::install(std::make_unique<MessageQueue>());
    m_pMessageQueue = MessageQueue::getGlobal();
    m_pOwnedVoxelServer = std::make_unique<VoxelServer>(readGameSetting());
    m_pVoxelServer = m_pOwnedVoxelServer.get();
    VoxelMemoryPool::install(std::make_unique<VoxelMemoryPool>());
    // Goes through g_pWorld instead of capturing this, so the query can still be called after the
    // world is gone and then answers false.
    setVoxelEditingModeQuery([] { return g_pWorld != nullptr && g_pWorld->checkEditor(-1); });
    if (SensitiveWordFilter::Instance() == nullptr)
        SensitiveWordFilter::create();
}

namespace
{
// A local static is built on first use, so a hook can be added during static initialisation
// whatever the order of the source files.
std::vector<void (*)()>& worldReleaseHooks()
{
    static std::vector<void (*)()> s_hooks;
    return s_hooks;
}
}

// Adding the same function twice keeps one entry, so it runs once for a destroyed world. The list
// is not emptied afterwards, and the hooks serve later worlds too.
void addWorldReleaseHook(void (*hook)())
{
    if (std::find(worldReleaseHooks().begin(), worldReleaseHooks().end(), hook) == worldReleaseHooks().end())
        worldReleaseHooks().push_back(hook);
}

void World::setWorldTime(double time)
{
    // Written as a negated <= because a NaN fails every ordered comparison: this form refuses it
    // along with infinities, where a plain > would let it through.
    if (!(std::fabs(time) <= MaxWorldTime))
    {
        ZEPH_LOG_ERROR("World:setWorldTime refuses %g: a world time is a number of ticks up to %g", time, MaxWorldTime);
        return;
    }
    m_dWorldTime = time;
}

void World::setWorldTimeSpeed(double speed)
{
    // The same negated test as for the time. Negative speeds down to the limit pass, and with them
    // the clock runs backwards.
    if (!(std::fabs(speed) <= MaxWorldTimeSpeed))
    {
        ZEPH_LOG_ERROR("World:setWorldTimeSpeed refuses %g: a world time speed is a number of ticks up to %g", speed,
                       MaxWorldTimeSpeed);
        return;
    }
    m_dWorldTimeSpeed = speed;
}

void World::advanceWorldTime()
{
    // Neither operand can be NaN, since the setters refuse it; the clamp relies on that, as it
    // would pass a NaN on. At 1e15 with speed 1 the time stays at 1e15, and a negative speed stops
    // at -1e15.
    m_dWorldTime = std::clamp(m_dWorldTime + m_dWorldTimeSpeed, -MaxWorldTime, MaxWorldTime);
}

World::~World()
{
    raiseScriptEvent("release_game");

    // Out of the table first: a deleted object takes itself out of whatever still files it.
    std::vector<Object*> objects = std::move(m_objects);
    // A moved-from vector has no promised content, so the table gets its empty form back, the null
    // slot 0, for code that looks at it while the objects are being deleted.
    m_objects.assign(1, nullptr);
    m_objectSlotById.clear();
    for (std::size_t slot = 1; slot < objects.size(); ++slot)
    {
        if (Object* object = objects[slot])
        {
            // Marked before the delete, so that whatever meets the object during its destruction
            // sees it as removed.
            object->setRemoved(true);
            delete object;
        }
    }
    // Comes after the loop, so that an object queued by a destructor in it is covered as well.
    deleteQueuedObjects();
    m_pWeakHolder.reset();
    // The hooks find the objects gone, but the message queue, the maps and the script engine still
    // in place.
    for (void (*hook)() : worldReleaseHooks())
        hook();

    // Only this world's own queue is taken down; if a later world has installed another, that one
    // stays.
    if (m_pMessageQueue != nullptr && MessageQueue::getGlobal() == m_pMessageQueue)
        MessageQueue::install(nullptr);
    m_pMessageQueue = nullptr;
    SensitiveWordFilter::destroy();

    // Its workers join here, before the memory pool their buffers draw on goes.
    m_pVoxelServer = nullptr;
    m_pOwnedVoxelServer.reset();
    // A world that a later one has replaced as current leaves both the pointer and the memory pool
    // alone.
    if (g_pWorld == this)
    {
        g_pWorld = nullptr;
        // Buffers that outlive the world give their arrays straight back to the engine allocator.
        VoxelMemoryPool::install(nullptr);
    }
    m_packetStats.clear();
    m_strName.clear();

    m_pTickClock.reset();
    // Frees an adopted manager only; one given to setSceneManager is not owned and is merely
    // forgotten by the next line.
    m_pOwnedSceneManager.reset();
    m_pSceneManager = nullptr;
    m_pMapManager.reset();
    m_pTerrainMeshManager.reset();
    m_pTerrainVertexManager.reset();
    // Gives up this world's share; an engine handed to the constructor lives on while someone else
    // holds it. getLuaState dereferences this pointer, so nothing may call it from here on.
    m_pLuaEngine.reset();
    m_pBlockConfigManager.reset();
    m_tickObjects.clear();
    m_staticTickOnceObjects.clear();
    m_staticTickObjects.clear();

    m_pDropItemConfigManager.reset();
    m_pMissileConfigManager.reset();
    m_pBuffConfigManager.reset();
    m_pEntityConfigManager.reset();
}

World* World::get()
{
    return g_pWorld;
}

lua_State* World::getLuaState() const
{
    return m_pLuaEngine->getState();
}

void World::adoptSceneManager(std::unique_ptr<SceneManager> sceneManager)
{
    // A null argument clears both pointers. setSceneManager moves only the plain one, so an
    // adopted manager it displaces stays alive until the next adoption or the destructor.
    m_pOwnedSceneManager = std::move(sceneManager);
    m_pSceneManager = m_pOwnedSceneManager.get();
}

void World::setMapManager(std::unique_ptr<MapManager> mapManager)
{
    m_pMapManager = std::move(mapManager);
    // The ids belong to the manager just replaced; kept, they would be looked up in the new one.
    m_createdMapIds.clear();
}

void World::setBlockConfigManager(std::unique_ptr<BlockConfigManager> manager)
{
    m_pBlockConfigManager = std::move(manager);
}

void World::setTickClock(std::unique_ptr<WorldTickClock> clock)
{
    m_pTickClock = std::move(clock);
}

void World::setStaticBatchManager(std::unique_ptr<StaticBatchManager> manager)
{
    m_pStaticBatchManager = std::move(manager);
}

std::int64_t World::currentSyncTick() const
{
    // Without a clock the answer is 0, which callers cannot tell from a clock standing at tick 0.
    return m_pTickClock ? m_pTickClock->getCurrentTick() : 0;
}

MapInstance* World::createMap(std::int32_t mapId, const ZEPH::String& name, bool exclusive)
{
    if (!m_pMapManager)
    {
        ZEPH_LOG_ERROR("createMap: the world has no map manager (map %d, %s)", mapId, name.c_str());
        return nullptr;
    }
    std::shared_ptr<MapInstance> map = m_pMapManager->createMapInstance(mapId, name, exclusive, this);
    if (!map)
        return nullptr;
    // Recorded only once the map exists, so a failed creation leaves no id to walk.
    m_createdMapIds.insert(mapId);
    // The local share ends with the return: the raw pointer is good only while another holder
    // keeps the map.
    return map.get();
}

void World::removeMapInstance(std::int32_t mapId)
{
    // Erased before the map closes, so a walk started during the removal no longer lists it.
    m_createdMapIds.erase(mapId);
    if (m_pMapManager)
        m_pMapManager->removeMapInstance(mapId);
}

MapInstance* World::findMapInstance(std::int32_t mapId) const
{
    if (!m_pMapManager)
        return nullptr;
    return m_pMapManager->findMapInstance(mapId).get();
}

void World::forEachMapInstance(const std::function<void(MapInstance&)>& visit) const
{
    if (!m_pMapManager)
        return;
    // A copy: a map may close (and leave the set) while it is visited.
    const std::set<std::int32_t> mapIds = m_createdMapIds;
    // Maps created during the walk are not in the copy and wait for the next one.
    for (std::int32_t mapId : mapIds)
    {
        // Held for the visit, so a map that closes meanwhile lives until it returns.
        if (std::shared_ptr<MapInstance> map = m_pMapManager->findMapInstance(mapId))
            visit(*map);
    }
}

void World::checkCprHttpFuture()
{
    // Nothing happens while no list of pending requests exists.
    if (ZEPH::PendingHttpFutures* pending = ZEPH::PendingHttpFutures::Instance())
        pending->removeFinished();
}
}
