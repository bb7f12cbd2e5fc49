/*
 * Keeps one map's chunks, its object table and its colliders in step from construction to close. A
 * chunk request goes to the cache first and on a miss through makeChunk, initialise and publish,
 * all under the chunk lock. Objects enter by joinObject and go by leaveObject, which together keep
 * the id index, the box rows, the x spans, the sphere queue and the sphere owners agreeing with
 * each other. Each tick expires chunks when the map's turn comes, then checks spheres, sends their
 * events and steps physics. Entry 0 of the object table stays null, so index 0 can mean "not
 * filed".
 */
#include "engine/math/Math.h"
#include "logic/world/MapInstance.h"

#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "logic/instance/Scene.h"
#include "logic/instance/SceneManager.h"
#include "logic/mapstorage/MapStorage.h"
#include "logic/physics/PhysicsNumbers.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "logic/physics/bindings/PhysicsWorldScriptClass.h"
#include "logic/world/BlockColliderManager.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/ChunkEditGate.h"
#include "logic/world/Object.h"
#include "logic/world/PhysicsOwnerLinkInstaller.h"
#include "logic/world/World.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>

namespace QUADRON
{
namespace
{
void installSceneMapLink()
{
    // Every function takes the map as an argument and captures nothing, so the one link set here
    // serves all maps.
    SceneMapLink link;
    link.recordScene = [](MapInstance* map, Scene* scene, Instance* terrain) { map->setScene(scene, terrain); };
    link.physicsWorld = [](MapInstance* map) { return &map->getPhysicsWorld(); };
    link.setGravity = [](MapInstance* map, const ZEPH::Vector3& gravity) {
        // Bullet hands the gravity to every awake body at once.
        if (!acceptsPhysicsVector(gravity, "Scene:setGravity"))
            return;
        // A physics world without a dynamics world lets the gravity drop silently.
        if (btDiscreteDynamicsWorld* dynamics = map->getPhysicsWorld().getDynamicsWorld())
            dynamics->setGravity(btVector3(gravity.x, gravity.y, gravity.z));
    };
    link.storagePath = [](MapInstance* map) {
        return map->getStorage() != nullptr ? map->getStorage()->getPath() : ZEPH::String();
    };
    link.walkableSlopeSin = [](MapInstance* map) { return map->getMaxCanMoveSlopeSin(); };
    Scene::setMapLink(link);
}
}

// The thread that runs this becomes the map's main thread: its tag is what findPublishedChunk
// compares before it looks without the lock. The physics world is given the parameter world
// because m_pWorld is declared after it and is not yet set at that point.
MapInstance::MapInstance(std::int32_t mapId, World* world, std::shared_ptr<MapStorage> storage, bool exclusive,
                         std::int32_t cacheWindowSide)
    : m_nMapId(mapId)
    , m_pStorage(std::move(storage))
    , m_bExclusive(exclusive)
    , m_nCacheWindowSide(cacheWindowSide)
    , m_nMainThreadTag(currentThreadTag())
    , m_chunkCache(cacheWindowSide)
    , m_blockIdChanges(m_chunkLock)
    , m_physicsWorld(this, world, std::make_unique<BlockColliderManager>(this))
    , m_pWorld(world)
{
    // A static local is initialised once in the process, so the first map built installs both
    // links and later maps skip this.
    static const bool s_linkInstalled = [] {
        installSceneMapLink();
        installPhysicsOwnerLink();
        return true;
    }();
    (void)s_linkInstalled;
    // Scripts reach a map's physics world through its class; a world's state may predate it.
    if (lua_State* L = world != nullptr ? world->getLuaState() : nullptr)
        openPhysicsWorldScriptClassIfMissing(L);
    // A reloaded block configuration reaches the colliders of every map through its world.
    BlockConfigManager::setBlockShapeRebuilder([](MapInstance& owner, std::int32_t id, const ColliderConfig& collider) {
        // Each new map sets this callback again. That is harmless because it captures no map and
        // works on the owner it is handed.
        owner.getPhysicsWorld().updateBlockShapeOnConfigChanged(id, collider);
    });
    resetCollisionGroupAndMask();
}

Scene* MapInstance::obtainScene()
{
    // The manager is asked even when m_pScene is already set; the recorded pointer is the answer
    // only for a map without a manager.
    SceneManager* scenes = m_pWorld != nullptr ? m_pWorld->getSceneManager() : nullptr;
    if (scenes == nullptr)
        return m_pScene;
    return scenes->getOrCreateScene(this);
}

MapInstance::~MapInstance()
{
    // The objects' leave below reaches scripts: a handler's close of this map (which would
    // unregister the map now under its id) is refused, and no object joins it again.
    m_bClosed = true;
    // After a close the table is already empty; objects are found here when the map is destroyed
    // without one. The derived part is gone by now, so the virtual leaveObject called from
    // evictObjects is this class's own.
    if (!m_objectIndexById.empty())
    {
        ZEPH_LOG_ERROR("~MapInstance() map[%d] has %d objects left!", m_nMapId,
                       static_cast<int>(m_objectIndexById.size()));
        evictObjects();
    }
    releaseTerrainProxy();
    removeAllColliders();
    SceneManager* scenes = m_pWorld != nullptr ? m_pWorld->getSceneManager() : nullptr;
    // The scene manager clears the pointer when it releases the scene first.
    if (m_pScene != nullptr && scenes != nullptr)
        scenes->releaseScene(m_pScene);
    m_pMapCollider.reset();
    std::lock_guard guard(m_chunkLock);
    m_chunkCache.clear();
}

void MapInstance::evictObjects()
{
    // Taking the last row each time spares leaveObject from moving another row into the gap: with
    // null, A, B, C the order is C, B, A. The size is read anew each round, since a leave can run
    // scripts that change the table. Entry 0 stays.
    while (m_objects.size() > 1)
        leaveObject(m_objects.back());
}

void MapInstance::resetMap()
{
    // Only blocks and colliders are reset; the objects stay filed in the map.
    removeMapCollider();
    removeStaticColliders();
    removeAddedCollisionObjects();
    m_blockIdChanges.clear();
    clearChunkCache();
}

void MapInstance::close()
{
    if (m_bClosed)
    {
        ZEPH_LOG_ERROR("map[%d] is already closed", m_nMapId);
        return;
    }
    // Set before the objects leave, so that a script handler which closes the map again during the
    // eviction is refused above.
    m_bClosed = true;
    if (!m_objectIndexById.empty())
    {
        ZEPH_LOG_ERROR("map[%d] has %d objects left!", m_nMapId, static_cast<int>(m_objectIndexById.size()));
        evictObjects();
    }
    // A script may close a map while another thread still reads its chunks (the client's block
    // tessellation, late in a frame).
    ChunkEditGate::waitForReaders();
    clearChunkCache();
    releaseTerrainProxy();
    removeMapCollider();
    removeAddedCollisionObjects();
    if (m_pWorld != nullptr)
        m_pWorld->removeMapInstance(m_nMapId); // may delete this map: nothing follows
}

// A plain map keeps no blocks; makeChunk turns this null into an empty holder, which callers must
// expect.
std::unique_ptr<Chunk> MapInstance::createChunk(const ChunkPos&) { return nullptr; }

std::unique_ptr<Chunk> MapInstance::createEmptyChunk(const ChunkPos&) { return nullptr; }

void MapInstance::setViewDistances(float monster, float player, float scene, float effect)
{
    m_fMonsterViewDistance = monster;
    m_fPlayerViewDistance = player;
    m_fSceneViewDistance = scene;
    m_fEffectViewDistance = effect;
}

ChunkHolder MapInstance::getChunkHolder(const ChunkPos& pos)
{
    // One lock spans both the search and the load, so two threads that miss the same position
    // cannot each create a chunk for it.
    std::lock_guard guard(m_chunkLock);
    ChunkHolder holder = m_chunkCache.getHolder(pos);
    if (!holder.empty())
        return holder;
    return loadChunk(pos);
}

ChunkHolder MapInstance::loadChunk(const ChunkPos& pos)
{
    ChunkHolder holder = makeChunk(pos);
    if (holder.empty())
        return {};
    // The order matters. The chunk is filed before it is initialised, so a search for the same
    // position during initialise, under this recursive lock, meets it instead of loading a second
    // one. It is published last, because the main thread reads published chunks without the lock
    // and must not see a half-initialised one.
    m_chunkCache.add(holder);
    holder->initialise(m_pWorld, this);
    m_chunkCache.publish(pos);
    return holder;
}

ChunkHolder MapInstance::makeChunk(const ChunkPos& pos)
{
    std::unique_ptr<Chunk> chunk;
    try
    {
        chunk = createChunk(pos);
    }
    catch (const std::exception& error)
    {
        // A broken record must not end the process (this may run on the tessellation thread).
        ZEPH_LOG_ERROR("Chunk at %d,%d could not be read (%s); it is created empty", pos.x, pos.z, error.what());
        chunk = createEmptyChunk(pos);
    }
    if (chunk == nullptr)
        return {};
    return ChunkHolder(std::move(chunk));
}

Chunk* MapInstance::findLoadedChunkLocked(const ChunkPos& pos)
{
    // A miss answers null and creates nothing; the block read then turns to readUnloadedChunk.
    std::lock_guard guard(m_chunkLock);
    return m_chunkCache.get(pos);
}

ChunkHolder MapInstance::readUnloadedChunk(const ChunkPos& pos)
{
    std::lock_guard guard(m_chunkLock);
    // Another thread may have loaded it since the look.
    if (ChunkHolder loaded = m_chunkCache.getHolder(pos); !loaded.empty())
        return loaded;
    const std::int32_t tick = m_pWorld != nullptr ? m_pWorld->getTickCount() : 0;
    // The memo holds only within one tick and while no chunk leaves the cache. A position noted as
    // lacking may since have been loaded by getChunk and filled: while that chunk is cached the
    // search above finds it, but once it has left, the old note would hide its blocks. Without a
    // world the tick is always 0 and the leave count alone ends the memo.
    if (tick != m_nEmptyReadsTick || m_chunkCache.getLeaveCount() != m_nEmptyReadsLeaveCount)
    {
        m_emptyReads.clear();
        m_nEmptyReadsTick = tick;
        m_nEmptyReadsLeaveCount = m_chunkCache.getLeaveCount();
    }
    if (m_emptyReads.knowsLacking(pos))
        return {};
    ChunkHolder holder = makeChunk(pos);
    // A kind that keeps no blocks ends here, and its positions are not noted.
    if (holder.empty())
        return {};
    // Initialised, so that the edits kept for the position show, then kept only when it holds any.
    holder->initialise(m_pWorld, this);
    if (!holder->hasAnyData())
    {
        // The chunk is not filed, so it lives only as long as the caller's holder. Further reads
        // of the position in this tick get an empty holder instead.
        m_emptyReads.noteLacking(pos);
        return holder;
    }
    // Unlike in loadChunk, filing comes after initialise, since only then is it known whether the
    // chunk holds anything.
    m_chunkCache.add(holder);
    m_chunkCache.publish(pos);
    return holder;
}

Chunk* MapInstance::getChunkLocked(const ChunkPos& pos)
{
    std::lock_guard guard(m_chunkLock);
    // Searched again under the lock, because another thread may have filed the chunk after the
    // look without it.
    if (Chunk* hit = m_chunkCache.get(pos))
        return hit;
    return loadChunk(pos).get(); // the cache keeps the new chunk
}

BlockRef MapInstance::getBlockRef(const BlockPos& pos)
{
    // Makes the chunk on a miss, unlike a plain block read. For a map that keeps no blocks the
    // reference still carries the world and the packed position, with a null chunk.
    Chunk* chunk = getChunk(chunkPosOf(pos));
    if (chunk == nullptr)
        return {m_pWorld, nullptr, packBlockPos(pos)};
    return chunk->makeBlockRef(packBlockPos(pos));
}

void MapInstance::setChunkCentre(const ChunkPos& centre)
{
    std::lock_guard guard(m_chunkLock);
    m_chunkCache.setCentre(centre);
}

void MapInstance::mergeLoadedChunks(const std::vector<ChunkHolder>& grid)
{
    std::lock_guard guard(m_chunkLock);
    m_chunkCache.mergeFrom(grid, *this);
}

void MapInstance::clearChunkCache()
{
    std::lock_guard guard(m_chunkLock);
    m_chunkCache.clear();
}

Object* MapInstance::findObject(std::int32_t objId) const
{
    const auto found = m_objectIndexById.find(objId);
    return found == m_objectIndexById.end() ? nullptr : m_objects[found->second];
}

void MapInstance::queueObjectSphereCheck(Object* object)
{
    // An id already waiting keeps its place and is not queued twice. The iterator is stored only
    // for a new entry, and it stays valid while other entries of the list come and go.
    const auto [entry, queued] = m_pendingObjectIds.try_emplace(object->getObjID());
    if (queued)
        entry->second = m_pendingObjects.insert(m_pendingObjects.end(), object);
}

void MapInstance::tick()
{
    if (m_pWorld != nullptr)
    {
        const std::int32_t t = m_pWorld->getTickCount();
        // Adding the map id spreads the expiry of several maps over different ticks: with a period
        // of 20, map 3 expires at ticks 17 and 37, map 4 at 16 and 36. The sum is made in 64 bits
        // so that it cannot overflow.
        const std::int64_t stagger = static_cast<std::int64_t>(t) + m_nMapId;
        if (static_cast<std::int32_t>(stagger) % kExpiryPeriodTicks == 0)
        {
            std::lock_guard guard(m_chunkLock);
            // The cutoff is a tick number: at tick 500 with a timeout of 100 it is 400.
            m_chunkCache.expire(static_cast<std::int32_t>(static_cast<std::int64_t>(t) - m_nCacheTimeout));
        }
    }
    // Checks run before the events, so an enter or leave that a check queues is sent in the same
    // tick.
    checkObjectSpheres();
    sendSphereEvents();
    m_physicsWorld.tick();
}

void MapInstance::checkObjectSpheres()
{
    const std::size_t count = m_objectIndexById.size();
    if (count == 0)
        return;
    // Each queued object is compared with the whole table, so the budget counts pairs: 100 objects
    // allow 50 queued ones a tick. With 6000 the division gives 0, and the minimum of 1 keeps the
    // queue moving. The rest wait for later ticks.
    const std::uint32_t budget = std::max<std::uint32_t>(1, kSphereCheckPairBudget / static_cast<std::uint32_t>(count));
    for (std::uint32_t taken = 0; taken < budget && !m_pendingObjects.empty(); ++taken)
    {
        Object* queued = m_pendingObjects.front();
        m_pendingObjects.pop_front();
        // Forgotten before its check, so that the object can be queued again from within it.
        m_pendingObjectIds.erase(queued->getObjID());
        // A removed object still uses up one of the tick's turns.
        if (queued->isRemoved())
            continue;
        for (std::size_t i = 1; i < m_objects.size(); ++i)
        {
            Object* other = m_objects[i];
            if (other->isMovedCell())
                continue;
            const ZEPH::Vector3& p = other->getPosition();
            const std::int32_t* cell = other->getBlockCell();
            // An owner is asked only while its position lies in the block cell recorded for it.
            // Flooring matters below zero: -0.5 belongs to cell -1, not 0.
            if (ZEPH::Math::FloorToInt(p.x) == cell[0] &&
                ZEPH::Math::FloorToInt(p.y) == cell[1] &&
                ZEPH::Math::FloorToInt(p.z) == cell[2])
                other->checkInsideObjectSphere(queued);
        }
    }
}

void MapInstance::sendSphereEvents()
{
    if (m_sphereEventObjects.empty())
        return;
    // By object id, not by where the objects sit in memory, so that every run of a game hears its
    // sphere events in one order.
    std::vector<Object*> waiting(m_sphereEventObjects.begin(), m_sphereEventObjects.end());
    // Emptied before any event is sent, so objects that handlers add meanwhile wait for the next
    // tick instead of disturbing this walk.
    m_sphereEventObjects.clear();
    std::sort(waiting.begin(), waiting.end(),
              [](const Object* a, const Object* b) { return a->getObjID() < b->getObjID(); });
    for (Object* object : waiting)
        if (!object->isRemoved())
            object->sendObjectSphereEvent();
}

void MapInstance::joinObject(Object* object)
{
    const std::int32_t id = object->getObjID();
    // A removed object is reported, yet it joins all the same.
    if (object->isRemoved())
    {
        const char* game = m_pWorld != nullptr ? m_pWorld->getName().c_str() : "";
        ZEPH::reportError("ENGINE_EXCEPTION----------------\n\tremoveObj()\n\tset map to removed object, game:%s obj:%d map:%p",
                          game, id, static_cast<void*>(this));
        ZEPH_LOG_ERROR("ENGINE_EXCEPTION----------------\n\tremoveObj()\n\tset map to removed object, game:%s obj:%d map:%p",
                       game, id, static_cast<void*>(this));
    }
    object->setMap(this);

    const auto existing = m_objectIndexById.find(id);
    // Another object under this id leaves first, which also erases the id's entry; the iterator is
    // not used after that. The same object joining again is left where it is.
    if (existing != m_objectIndexById.end() && existing->second != 0)
    {
        Object* older = m_objects[existing->second];
        if (older != nullptr && older != object)
        {
            ZEPH::reportError("ENGINE_EXCEPTION----------------\n\tduplicated objID: %d, type: %s %s", id,
                              older->getClassName().c_str(), object->getClassName().c_str());
            ZEPH_LOG_ERROR("ENGINE_EXCEPTION----------------\n\tduplicated objID: %d, type: %s %s", id,
                           older->getClassName().c_str(), object->getClassName().c_str());
            leaveObject(older);
        }
    }

    // A new id gets the value 0 here, which marks it as not filed. Any other value means that this
    // object is joining again and keeps its row.
    std::size_t& index = m_objectIndexById[id];
    if (index != 0)
        m_objects[index] = object;
    else
    {
        // The table, the boxes and the spans grow together, because one index must name the same
        // object in all three.
        index = m_objects.size();
        m_objects.push_back(object);
        m_objectBoxes.emplace_back();
        m_objectSpansX.pushStale();
    }
    // The box starts stale, also on a second join, until the object stores a fresh one through
    // storeObjectBox.
    m_objectBoxes[index] = ObjectBox{};
    m_objectSpansX.markStale(index);
    m_objectBoxes[index].entity = object->asEntity();
    m_objectBoxes[index].owner = object;
    object->setMapIndex(index);
    object->setMovedCell(true);
    // Spheres made before the join are caught here; noteSphereOwner takes in those made later.
    if (object->getObjectSphereCount() != 0)
        m_sphereOwners.insert(object);
    queueObjectSphereCheck(object);
    // Entering the map's scene is what gives an entity its move controller and an object its
    // place in the physics world; leaving the map leaves the scene again.
    object->setScene(obtainScene());
}

void MapInstance::storeObjectBox(std::size_t index, const Object* object, const ZEPH::Box& box)
{
    // The row alone is read: a move of each of thousands of objects would touch two rows.
    if (index >= m_objectBoxes.size() || m_objectBoxes[index].owner != object)
        return;
    ObjectBox& kept = m_objectBoxes[index];
    kept.low = box.vMin;
    kept.high = box.vMax;
    kept.stale = false;
    m_objectSpansX.store(index, box.vMin.x, box.vMax.x);
}

void MapInstance::markObjectBoxStale(std::size_t index, const Object* object)
{
    if (index < m_objectBoxes.size() && m_objectBoxes[index].owner == object)
    {
        m_objectBoxes[index].stale = true;
        m_objectSpansX.markStale(index);
    }
}

void MapInstance::noteSphereOwner(Object* object)
{
    const auto found = m_objectIndexById.find(object->getObjID());
    // Only a filed object may enter the set, since it holds plain pointers and an object's leave
    // is what takes them out.
    if (found != m_objectIndexById.end() && m_objects[found->second] == object)
        m_sphereOwners.insert(object);
}

void MapInstance::leaveObject(Object* object)
{
    // Erased first, so the loop below visits only the other owners; the object's own spheres are
    // emptied after it.
    m_sphereOwners.erase(object);
    for (Object* owner : m_sphereOwners)
        owner->removeInsideObjectSphere(object);
    object->removeAllInsideObjectSphere();
    // An object that already belongs to another map keeps that map.
    if (object->getMap() == this)
        object->setMap(nullptr);

    const std::int32_t id = object->getObjID();
    const auto found = m_objectIndexById.find(id);
    // The pointer is compared as well as the id, so an object that is not the one filed cannot
    // take out the row of its namesake.
    if (found != m_objectIndexById.end() && m_objects[found->second] == object)
    {
        const std::size_t index = found->second;
        m_objectIndexById.erase(found);
        const std::size_t last = m_objects.size() - 1;
        // Before the moved object stores its box again at its new index.
        m_objectSpansX.moveLastTo(index);
        if (index < last)
        {
            // The last row fills the gap, so a leave costs no shifting but changes the table's
            // order: from null, A, B, C, when A leaves, C moves to index 1 and its id entry and
            // own index follow. When the last row itself leaves, the pops alone suffice.
            m_objects[index] = m_objects[last];
            m_objectBoxes[index] = m_objectBoxes[last];
            m_objectIndexById[m_objects[index]->getObjID()] = index;
            m_objects[index]->setMapIndex(index);
        }
        m_objects.pop_back();
        m_objectBoxes.pop_back();
        object->setMapIndex(0);
    }
    object->setMovedCell(true);
    if (const auto pending = m_pendingObjectIds.find(id); pending != m_pendingObjectIds.end())
    {
        // The entry of the id is this object's unless another object of that id queued it.
        if (*pending->second == object)
            m_pendingObjects.erase(pending->second);
        else
            m_pendingObjects.remove(object);
        m_pendingObjectIds.erase(pending);
    }
    m_sphereEventObjects.erase(object);
    // Done last, so that whatever leaving the scene sets off finds the object no longer filed,
    // queued or waiting for sphere events.
    object->setScene(nullptr);
}
}
