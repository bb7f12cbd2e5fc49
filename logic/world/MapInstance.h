#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/planeobject/PlaneObjectManager.h"
#include "engine/script/ScriptHandled.h"
#include "logic/mapstorage/BlockPos.h"
#include "logic/physics/CollisionTestResults.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BlockIdChangeRegistry.h"
#include "logic/world/Chunk.h"
#include "logic/world/ChunkCache.h"
#include "logic/world/LackingChunkMemo.h"
#include "logic/world/ObjectSpansX.h"
#include "logic/world/PathFind2D.h"
#include "logic/world/RegionManager.h"
#include "logic/world/World.h"
#include "platform/thread/RecursiveMutex.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class btCollisionObject;
class btCollisionShape;
struct lua_State;

namespace ZEPH
{
class Terrain;
}

namespace QUADRON
{
struct BlockConfig;
class Entity;
class Instance;
class MapInstanceProxy;
class MapStorage;
class Object;
class Scene;
class World;

// One loaded map of the world: its blocks (chunk cache, change registry and storage), the
// objects in it, and its own physics world. Derived kinds say how chunks are made. Scripts hold
// a map by handle: one kept past the map's close reaches nothing. The world's registry holds the
// map's share; a walk over the map whose steps run scripts holds one too (heldForWalk).
class MapInstance : public LUA_REGISTER::ScriptHandled<MapInstance>, public std::enable_shared_from_this<MapInstance>
{
public:
    // The side of the chunk window that the client's maps keep cached around the viewer.
    static constexpr std::int32_t kDefaultCacheWindowSide = 64;
    static constexpr std::int32_t kDefaultCacheTimeout = 100;
    static constexpr std::int32_t kExpiryPeriodTicks = 20;
    static constexpr std::uint32_t kSphereCheckPairBudget = 5000;

    // A map without storage is one that keeps no blocks (physics-only maps of tools and tests).
    MapInstance(std::int32_t mapId, World* world, std::shared_ptr<MapStorage> storage = nullptr,
                bool exclusive = false, std::int32_t cacheWindowSide = kDefaultCacheWindowSide);
    virtual ~MapInstance();
    MapInstance(const MapInstance&) = delete;
    MapInstance& operator=(const MapInstance&) = delete;

    std::int32_t getMapId() const { return m_nMapId; }
    World* getWorld() const { return m_pWorld; }
    PhysicsWorld& getPhysicsWorld() { return m_physicsWorld; }
    // The map's 2-D path finder, over its own physics world, for the map's whole life.
    PathFind2D* get2dPathFinder() { return &m_pathFinder2d; }
    // Plane objects that scripts show in the map, kept under their ids; a plane already shown
    // (here or in another map) is not placed again, one not shown here is left alone.
    void spawnPlaneObject(const std::shared_ptr<ZEPH::PlaneObject>& plane) { m_planeObjects.addPlaneObject(plane); }
    void removePlaneObject(ZEPH::PlaneObject* plane) { m_planeObjects.removePlaneObject(plane); }
    bool showsPlaneObject(const ZEPH::PlaneObject& plane) const { return m_planeObjects.holds(plane); }

    const std::shared_ptr<MapStorage>& getStorage() const { return m_pStorage; }
    // True when the map was created with exclusive (writable) access to its storage.
    bool isExclusive() const { return m_bExclusive; }
    std::int32_t getCacheWindowSide() const { return m_nCacheWindowSide; }

    // Takes every collider group out of the physics world, drops the block changes and
    // empties the chunk cache.
    virtual void resetMap();
    // Puts every collider group back into the physics world.
    virtual void addAllToPhysics();
    virtual void removeStaticColliders();
    virtual void addStaticColliders();
    virtual void removeMapCollider();
    virtual void addMapCollider();
    // Clears the cache and unregisters the map from the world; nothing of it is used after. A
    // second close (of a map a walk still holds) is refused.
    virtual void close();
    bool isClosed() const { return m_bClosed; }
    // A share of the map for a walk whose steps raise script events: a handler may close the map
    // (map:close()), dropping the registry's share, and the walk then ends on isClosed. Empty for
    // a map no shared pointer owns.
    std::shared_ptr<MapInstance> heldForWalk() { return weak_from_this().lock(); }
    // One logic tick: staggered cache expiry, the budgeted object-sphere check, sphere events,
    // physics.
    virtual void tick();
    virtual void joinObject(Object* object);
    virtual void leaveObject(Object* object);
    // Files the object under newId instead of its id (before the object takes it); another object
    // of newId leaves the map, as on a join.
    void refileObject(Object* object, std::int32_t newId);
    virtual void setViewDistances(float monster, float player, float scene, float effect);
    // The derived kind makes the map's grid scene and answers its height-map terrain; the logic
    // map has none.
    virtual ZEPH::Terrain* createGridScene(const ZEPH::String& path, const ZEPH::String& name, float baseHeight,
                                           bool staticMeshTextureLod, bool staticMeshTextureAutoLod);
    // Sections that a script loaded or took out of a chunk; the derived kind keeps them.
    virtual void acceptChunkSections(const ChunkPos& /*pos*/, const ChunkSectionData& /*sections*/) {}
    // The derived kind reads the chunk from the storage; a stored chunk that does not parse may
    // throw, and the map then asks for an empty one. Null from a kind that keeps no blocks.
    virtual std::unique_ptr<Chunk> createChunk(const ChunkPos& pos);
    virtual std::unique_ptr<Chunk> createEmptyChunk(const ChunkPos& pos);

    // Thread-safe: the chunk at the position, created on a miss. The pointer stays valid on the
    // main thread until the cache lets the chunk go; other threads use getChunkHolder.
    // The main thread (the one that built the map) finds window chunks without the lock: only
    // it takes chunks out of the window, and other threads publish theirs once initialised.
    Chunk* getChunk(const ChunkPos& pos)
    {
        if (Chunk* hit = findPublishedChunk(pos)) [[likely]]
            return hit;
        return getChunkLocked(pos);
    }
    // The same as a strong reference, which keeps the chunk alive while another thread reads it.
    ChunkHolder getChunkHolder(const ChunkPos& pos);
    BlockRef getBlockRef(const BlockPos& pos);

    // Recentring, expiry, clearing and merging: main thread only, under the chunk lock.
    void setChunkCentre(const ChunkPos& centre);
    void mergeLoadedChunks(const std::vector<ChunkHolder>& grid);
    void clearChunkCache();
    ChunkCache& getChunkCache() { return m_chunkCache; }
    BlockIdChangeRegistry& getBlockIdChanges() { return m_blockIdChanges; }
    Platform::RecursiveMutex& getChunkLock() { return m_chunkLock; }

    // Blocks by world position. Setting marks the entities standing in the block first, then
    // changes it and sends "mapBlockChange" when the world's map events are on.
    std::uint32_t getBlockId(const BlockPos& pos);
    std::shared_ptr<BlockConfig> getBlockConfig(const BlockPos& pos, bool flag);
    bool setBlockId(const BlockPos& pos, std::uint32_t id);
    bool setBlockIdSimple(const BlockPos& pos, std::uint32_t id);
    std::int32_t getBlockMask(const BlockPos& pos);
    bool setBlockMask(const BlockPos& pos, std::int32_t mask);

    // Boxes from min to max inclusive, visited x, then y, then z, ascending. Scripts give the
    // corners, so a box above kMaxBoxVolume blocks is refused (logged) before any work.
    static constexpr std::int64_t kMaxBoxVolume = std::int64_t(1) << 24;
    void fillBlocks(const BlockPos& min, const BlockPos& max, std::uint32_t id);
    void clearBlocksWithIds(const BlockPos& min, const BlockPos& max, const std::vector<std::uint32_t>& ids);
    void clearBlocks(const BlockPos& min, const BlockPos& max, bool all);
    void fillBlockMask(const BlockPos& min, const BlockPos& max, std::int32_t mask);
    std::vector<BlockPos> getPosArrayWithIdsInArea(const BlockPos& min, const BlockPos& max,
                                                   const std::vector<std::uint32_t>& ids);
    // A falling block drops onto the first block below (or y 0); answers where it is now.
    BlockPos checkBlockFall(const BlockPos& pos);
    // 16-bit little-endian ids, one per position in visiting order.
    std::string saveBlocks(const BlockPos& min, const BlockPos& max, bool all);
    bool loadBlocks(const BlockPos& min, const BlockPos& max, std::string_view data);

    // The chunk position that reaches "map_event" as nil.
    static constexpr BlockPos kNoChunkPos{2147483647, 32767, 2147483647};
    bool sendMapEvent(const char* name, const BlockPos& pos, const BlockPos& chunkPos, std::int64_t newValue,
                      std::int64_t oldValue);

    // Regions. Without notify the entities inside are marked for their own next check.
    RegionManager& getRegionManager() { return m_regionManager; }
    void setRegion(std::int32_t id, const BlockPos& min, const BlockPos& max, bool notify);
    // Also an id that names no region leaves the entities' sets.
    void delRegion(std::int32_t id, bool notify);

    // Spatial queries, main thread. The touch queries list what the physics world's box test
    // meets, each object once, in the order of its first contact; getTouchObject keeps a null
    // entry where the contact names an object that is not in this map.
    std::vector<Entity*> getTouchEntities(const ZEPH::Vector3& min, const ZEPH::Vector3& max, bool includeAll);
    std::vector<Object*> getTouchObject(const ZEPH::Vector3& min, const ZEPH::Vector3& max);
    std::vector<Instance*> getTouchParts(const ZEPH::Vector3& min, const ZEPH::Vector3& max);
    // In the order of the object table; the radius itself counts as near.
    std::vector<Entity*> getNearbyEntities(const ZEPH::Vector3& centre, float radius);
    // The closest hit from from toward to within length; false when nothing was hit.
    bool rayCast(const ZEPH::Vector3& from, const ZEPH::Vector3& to, float length, RayTestResult& hit);

    void queueObjectSphereCheck(Object* object);
    // Objects whose sphere enter or leave events wait for the next tick.
    void addSphereEventObject(Object* object) { m_sphereEventObjects.insert(object); }
    // Takes the object out of those; whether it was among them.
    bool takeSphereEventObject(Object* object) { return m_sphereEventObjects.erase(object) != 0; }
    // An object of the map made its first sphere, or lost its last: a leaving object is taken out
    // of the spheres of the owners alone, not looked for in every object's.
    void noteSphereOwner(Object* object);
    void forgetSphereOwner(Object* object) { m_sphereOwners.erase(object); }

    std::int32_t getCacheTimeout() const { return m_nCacheTimeout; }
    void setCacheTimeout(std::int32_t ticks) { m_nCacheTimeout = ticks; }
    std::size_t getObjectCount() const { return m_objectIndexById.size(); }
    Object* findObject(std::int32_t objId) const;
    // The map's objects from index 1 (entry 0 is always null).
    const std::vector<Object*>& getObjects() const { return m_objects; }
    // Beside each object of getObjects, at its index: its entity and its collider's world box as
    // its last updateAabb left it, stale once the object marked it dirty. Loops over pairs of
    // the map's objects read these in a row instead of each object in turn.
    struct ObjectBox
    {
        ZEPH::Vector3 low;
        ZEPH::Vector3 high;
        Entity* entity = nullptr;
        const Object* owner = nullptr;
        bool stale = true;
    };
    const std::vector<ObjectBox>& getObjectBoxes() const { return m_objectBoxes; }
    // The x spans of the same boxes, at the same indices.
    const ObjectSpansX& getObjectSpansX() const { return m_objectSpansX; }
    // What the object at that index keeps of its box; any other object changes nothing.
    void storeObjectBox(std::size_t index, const Object* object, const ZEPH::Box& box);
    void markObjectBoxStale(std::size_t index, const Object* object);
    std::size_t getPendingObjectCount() const { return m_pendingObjects.size(); }

    Scene* getScene() const { return m_pScene; }
    // The scene manager's scene of this map, made on first request (null without a manager).
    Scene* obtainScene();
    Instance* getSceneTerrain() const { return m_pSceneTerrain; }
    // Kept by the scene manager, which owns the scene, and by the scene for its terrain.
    void setScene(Scene* scene, Instance* terrain)
    {
        m_pScene = scene;
        m_pSceneTerrain = terrain;
    }

    float getMaxCanMoveSlopeSin() const { return m_fMaxCanMoveSlopeSin; }
    float getMoveDownGravity() const { return m_fMoveDownGravity; }
    float getTouchdownPosY() const { return m_fTouchdownPosY; }
    float getTouchupPosY() const { return m_fTouchupPosY; }
    bool isTouchupUnlimited() const { return m_bTouchupUnlimited; }
    bool isMapViewDistanceConfigEnabled() const { return m_bEnableMapViewDistanceConfig; }
    // The view distance of each kind, and whether the map's settings gave it.
    enum ViewDistanceKind : int
    {
        PlayerView = 0,
        MonsterView = 1,
        EffectView = 2,
        SceneView = 3,
    };
    // Inline: the visibility test of every client entity reads two of them each frame.
    float getViewDistance(ViewDistanceKind kind) const
    {
        switch (kind)
        {
        case PlayerView:
            return m_fPlayerViewDistance;
        case MonsterView:
            return m_fMonsterViewDistance;
        case EffectView:
            return m_fEffectViewDistance;
        case SceneView:
            return m_fSceneViewDistance;
        }
        return 0.0f;
    }
    bool isViewDistanceSet(ViewDistanceKind kind) const { return m_viewDistanceSet[kind]; }
    // The distances of the settings table's "mapViewDisCfg" at index ("player", "monster",
    // "effect", "scene"); each one given is set.
    void readViewDistanceConfig(lua_State* L, int index);

    // Settings tables of the scripts (the table at index); an absent key keeps the field.
    // Builds the grid scene, and with its terrain the proxy and the map collider; false when
    // the derived kind made no grid scene.
    bool createGridTerraria(lua_State* L, int index);
    void loadMoveCfg(lua_State* L, int index);
    void loadTouchPosY(lua_State* L, int index);
    void loadTouchupUnlimited(lua_State* L, int index);
    void updateAllEntitiesViewDistance(std::int32_t distance);
    // Map colliders. The map owns them; each group enters and leaves its physics world whole.
    // A static collision box from a collider table (one collider when single, else the list of
    // children of one compound) placed at the position; false, logged, for a table without shape.
    bool addStaticCollisionBox(const ZEPH::Vector3& position, lua_State* L, int tableIndex, bool single);
    // Numbers the object (its user index) from 0 in the order of adding and puts it in the world.
    std::uint32_t addCollisionObject(std::shared_ptr<btCollisionObject> object);
    // Out of the world, still owned.
    void removeAddedCollisionObjects();
    // The collider of the map's grid terrain, replacing the previous one (taken out first).
    void setMapCollider(std::shared_ptr<btCollisionObject> collider);
    btCollisionObject* getMapCollider() const { return m_pMapCollider.get(); }
    std::size_t getStaticColliderCount() const { return m_staticColliders.size(); }
    const std::vector<std::shared_ptr<btCollisionObject>>& getAddedCollisionObjects() const
    {
        return m_addedCollisionObjects;
    }
    std::int32_t getCollisionGroup() const { return m_nCollisionGroup; }
    std::int32_t getCollisionMask() const { return m_nCollisionMask; }
    // The terrain collider's filter, kept also while there is no collider; a collider in the
    // physics world is taken out and added again with it.
    void setCollisionGroupAndMask(std::int32_t group, std::int32_t mask);
    void resetCollisionGroupAndMask();

    // The map's terrain as an instance: a new "MapInstanceProxy" of this map becomes the world's
    // proxy and owns the terrain collider built on the shape. A proxy set up before is released.
    // The collider stands at origin, static and out of the simulation.
    MapInstanceProxy* setUpTerrainProxy(std::shared_ptr<btCollisionShape> terrainShape,
                                         const ZEPH::Vector3& origin = ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    MapInstanceProxy* getTerrainProxy() const { return m_pTerrainProxy; }

protected:
    // Makes every object still in the map leave it, so none keeps a pointer to a gone map.
    void evictObjects();
    // The map continues in another storage (a save under a new path).
    void replaceStorage(std::shared_ptr<MapStorage> storage, bool exclusive)
    {
        m_pStorage = std::move(storage);
        m_bExclusive = exclusive;
    }

private:
    void addToWorldOnce(btCollisionObject* object, int group, int mask);
    void removeFromWorld(const std::shared_ptr<btCollisionObject>& object);
    void removeAllColliders();
    // Takes the terrain collider out, destroys the proxy (deleted by the scene manager's next
    // removal pass) and clears the world's proxy when it is this map's.
    void releaseTerrainProxy();

    // A value unique to each living thread, cheap to read: the address of a thread-local.
    static std::uintptr_t currentThreadTag()
    {
        static thread_local char s_tag;
        return reinterpret_cast<std::uintptr_t>(&s_tag);
    }
    // The window chunk the main thread finds without the lock, or null.
    Chunk* findPublishedChunk(const ChunkPos& pos)
    {
        if (currentThreadTag() != m_nMainThreadTag) [[unlikely]]
            return nullptr;
        return m_chunkCache.usePublished(pos, m_pWorld != nullptr ? m_pWorld->getTickCount() : 0);
    }
    Chunk* getChunkLocked(const ChunkPos& pos);
    // A chunk the cache missed, created and filed; the caller holds the chunk lock and has just
    // searched the cache, so it is not searched again.
    ChunkHolder loadChunk(const ChunkPos& pos);
    // The derived kind's chunk of the position, neither initialised nor filed; empty when the
    // kind keeps no blocks.
    ChunkHolder makeChunk(const ChunkPos& pos);
    // A block read's chunk, not made on a miss: the loaded one (null on a miss), else the one
    // that the storage and the kept edits give, which the cache keeps only when it holds
    // something: a script reading across a large area would otherwise fill the map with empty
    // chunks. Empty for a kind that keeps no blocks, and for a position found empty earlier in
    // the tick while no chunk left the cache, so that a path search's flood past the map's edge
    // does not make the same empty chunk again for every cell it reads there.
    Chunk* findLoadedChunk(const ChunkPos& pos)
    {
        if (Chunk* hit = findPublishedChunk(pos)) [[likely]]
            return hit;
        return findLoadedChunkLocked(pos);
    }
    Chunk* findLoadedChunkLocked(const ChunkPos& pos);
    ChunkHolder readUnloadedChunk(const ChunkPos& pos);
    // What read answers of the block in its chunk, through those two, or zero without a chunk.
    template <typename Answer>
    Answer readBlock(const BlockPos& pos, Answer (Chunk::*read)(PackedBlockPos) const);

    // The box's block count, or -1 (logged) when it is empty or above the limit; 0 when empty.
    std::int64_t boxVolume(const BlockPos& min, const BlockPos& max, const char* operation) const;
    template <typename Visit>
    void forEachInBox(const BlockPos& min, const BlockPos& max, Visit&& visit);
    void markEntitiesStandingIn(const BlockPos& pos);
    void checkObjectSpheres();
    void sendSphereEvents();

    std::int32_t m_nMapId;
    bool m_bClosed = false;
    std::shared_ptr<MapStorage> m_pStorage;
    bool m_bExclusive;
    std::int32_t m_nCacheWindowSide;
    std::uintptr_t m_nMainThreadTag;
    Platform::RecursiveMutex m_chunkLock;
    ChunkCache m_chunkCache;
    // The positions a block read found empty, under the chunk lock, valid for the tick and the
    // cache's leave count they were learnt at.
    LackingChunkMemo m_emptyReads;
    std::int32_t m_nEmptyReadsTick = 0;
    std::uint64_t m_nEmptyReadsLeaveCount = 0;
    BlockIdChangeRegistry m_blockIdChanges;
    std::int32_t m_nCacheTimeout = kDefaultCacheTimeout;
    PhysicsWorld m_physicsWorld;
    PathFind2D m_pathFinder2d{&m_physicsWorld};
    ZEPH::PlaneObjectManager m_planeObjects;
    World* m_pWorld;
    std::vector<Object*> m_objects{nullptr};
    std::vector<ObjectBox> m_objectBoxes{ObjectBox{}};
    ObjectSpansX m_objectSpansX;
    std::map<std::int32_t, std::size_t> m_objectIndexById;
    // Each queued object's place in the queue, by objID, so that a leaving object is taken out
    // at once instead of searched for along the queue.
    std::unordered_map<std::int32_t, std::list<Object*>::iterator> m_pendingObjectIds;
    std::list<Object*> m_pendingObjects;
    std::set<Object*> m_sphereEventObjects;
    // Objects of m_objects that own spheres.
    std::unordered_set<Object*> m_sphereOwners;
    RegionManager m_regionManager;
    float m_fMaxCanMoveSlopeSin = 0.7411810f;
    float m_fMoveDownGravity = 0.0f;
    bool m_bUseDefaultCollisionFilter = true;
    bool m_bCustomCollisionFilter = false;
    std::int32_t m_nCollisionMask = 0;
    std::int32_t m_nCollisionGroup = 0;
    float m_fMonsterViewDistance = 64.0f;
    float m_fPlayerViewDistance = 64.0f;
    float m_fSceneViewDistance = 128.0f;
    float m_fEffectViewDistance = 64.0f;
    bool m_bEnableMapViewDistanceConfig = false;
    bool m_viewDistanceSet[4] = {false, false, false, false};
    std::vector<std::shared_ptr<btCollisionObject>> m_staticColliders;
    std::vector<std::shared_ptr<btCollisionObject>> m_addedCollisionObjects;
    std::uint32_t m_nNextCollisionObjectNumber = 0;
    std::shared_ptr<btCollisionObject> m_pMapCollider;
    MapInstanceProxy* m_pTerrainProxy = nullptr;
    Scene* m_pScene = nullptr;
    Instance* m_pSceneTerrain = nullptr;
    float m_fTouchdownPosY = -30.0f;
    float m_fTouchupPosY = 720.0f;
    bool m_bTouchupUnlimited = false;
};
}
