#pragma once

#include "engine/memory/String.h"
#include "logic/world/ObjectTickSet.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

struct lua_State;

namespace LUA_REGISTER
{
class LuaEngine;
}

namespace QUADRON
{
class BlockConfigManager;
class BuffConfigManager;
class CprFutureList;
class DropItem;
class DropItemConfigManager;
class Entity;
class EntityConfigManager;
class MapInstance;
class MapInstanceProxy;
class MapManager;
class MessageQueue;
class MissileConfigManager;
class Object;
class SceneManager;
class StaticBatchManager;
class VoxelServer;
class TerrainMeshManager;
class TerrainVertexManager;
class WorldTickClock;

struct PacketStat
{
    std::uint32_t count = 0;
    std::uint32_t size = 0;
    std::uint32_t min = 0;
    std::uint32_t max = 0;
};

// The one game world of the logic layer. It owns the configuration tables of blocks and
// objects, the table of live objects, the world's script state and the managers of maps and
// scenes, and ticks them once per logic tick in a fixed order. The client's world derives from
// it and fills the slots the logic world leaves empty. Main thread only.
//
// Objects occupy slots 1 and up of a dense table (slot 0 stays null); ids map to slots, and a
// removal swaps the last object into the hole.
class World
{
public:
    static constexpr std::int32_t DefaultLocalIdBase = 0x70000000;
    // "handle_tick" never hears of more than a minute, whatever the clock did.
    static constexpr std::uint32_t MaxHandleTickElapsedMs = 60000;

    using MillisecondClock = std::function<std::uint32_t()>;

    // Without an engine the world creates and initialises its own.
    explicit World(const ZEPH::String& name = ZEPH::String(),
                   std::shared_ptr<LUA_REGISTER::LuaEngine> scriptEngine = nullptr);
    // Raises "release_game", deletes every object, then tears down in order.
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Always true; a double spawn or a spawn over a live object is reported and still stored.
    virtual bool spawnObject(Object* object);
    // False when the object is already removed or belongs to another world.
    virtual bool removeObject(Object* object);
    // An object being deleted leaves the object table and sets, so that no entry outlives it
    // (one the world removed is out already).
    void releaseObject(Object* object);
    // Files the object under newId instead of its id (before the object takes it); false, with the
    // double spawn reported, when another object holds newId.
    bool refileObject(Object* object, std::int32_t newId);
    // One logic tick.
    virtual void tick();

    // The live world, or null.
    static World* get();

    // Search paths, the script modules, the game-script limits, the World globals, then the
    // entry script ("/main.lua" when entryScript is empty).
    void initScript(const ZEPH::String& scriptRoot, const ZEPH::String& gameName, const ZEPH::String& language,
                    const ZEPH::String& entryScript);
    bool isScriptLoaded() const { return m_bScriptLoaded; }
    // The entry script's path as initScript ran it.
    const ZEPH::String& getScriptEntryPath() const { return m_strScriptEntryPath; }
    // Why the entry script did not run, as the engine logged it: a compile error, or a run
    // error followed by its traceback ("<file>:<line>: <reason>" where Lua names a place).
    // Empty when it ran or was not found.
    const ZEPH::String& getScriptError() const { return m_strScriptError; }
    bool isScriptCompileError() const { return m_bScriptCompileError; }

    LUA_REGISTER::LuaEngine* getScriptEngine() const { return m_pLuaEngine.get(); }
    const std::shared_ptr<LUA_REGISTER::LuaEngine>& getLuaEngine() const { return m_pLuaEngine; }
    lua_State* getLuaState() const;
    const ZEPH::String& getName() const { return m_strName; }

    // Objects; lookups skip removed ones.
    Object* getObject(std::int32_t id) const;
    Entity* getEntity(std::int32_t id) const;
    DropItem* getDropItem(std::int32_t id) const;
    std::vector<Object*> getAllObject() const;
    std::vector<Entity*> getAllEntity() const;
    std::vector<DropItem*> getAllDropItem() const;
    // A fresh local id from localIdBase + 1 to 2147483647, wrapping, skipping ids in use.
    std::int32_t nextLocalID();
    void addToFirstObjectSet(Object* object);
    void addToStaticTickOnceSet(Object* object);
    void addToStaticTickSet(Object* object);
    std::size_t eraseFromFirstObjectSet(Object* object);
    // Deleted once the tick running now is over (or at destruction).
    void queueObjectDeletion(Object* object);
    const std::vector<Object*>& getObjectSlots() const { return m_objects; }
    const ObjectTickSet& getTickObjects() const { return m_tickObjects; }
    const ObjectTickSet& getStaticTickOnceObjects() const { return m_staticTickOnceObjects; }
    std::int32_t getLocalIdBase() const { return m_nLocalIdBase; }
    void setLocalIdCounter(std::int32_t counter) { m_nLocalIdCounter = counter; }

    // With -1: any editor mode (the editor flag or a non-zero editor type); otherwise whether
    // the editor type has any bit of the mask. Inline: input handlers ask it on every event.
    bool checkEditor(std::int32_t mask) const
    {
        if (mask == -1)
            return m_bEditor || m_nEditorType != 0;
        return (m_nEditorType & mask) != 0;
    }
    // The client pushes its overlapping entities apart itself while entities may be pushed, the
    // editor is off and Bullet does not simulate them.
    bool solvesPenetration() const
    {
        return canPushable && isClient() && !checkEditor(-1) && !getEnablePhysicsSimulation();
    }

    // Maps, through the map manager.
    MapInstance* createMap(std::int32_t mapId, const ZEPH::String& name, bool exclusive);
    void removeMapInstance(std::int32_t mapId);
    MapInstance* findMapInstance(std::int32_t mapId) const;
    // Every map the world created, in ascending map id.
    void forEachMapInstance(const std::function<void(MapInstance&)>& visit) const;

    // The text of a named resource of the cache folder, else fetched from base + name and
    // cached. Empty when neither works.
    ZEPH::String httpGetResource(const ZEPH::String& base, const ZEPH::String& name);
    // Drops the finished asynchronous HTTP requests.
    void checkCprHttpFuture();

    // Packet statistics, filled by the packet code.
    std::map<std::int32_t, PacketStat>& getPacketStats() { return m_packetStats; }
    void clearPacketCount() { m_packetStats.clear(); }

    // Slots the client's world fills.
    SceneManager* getSceneManager() const { return m_pSceneManager; }
    // Not owned.
    void setSceneManager(SceneManager* sceneManager) { m_pSceneManager = sceneManager; }
    // Owned, deleted through its virtual destructor.
    void adoptSceneManager(std::unique_ptr<SceneManager> sceneManager);
    MapManager* getMapManager() const { return m_pMapManager.get(); }
    void setMapManager(std::unique_ptr<MapManager> mapManager);
    BlockConfigManager* getBlockConfigManager() const { return m_pBlockConfigManager.get(); }
    void setBlockConfigManager(std::unique_ptr<BlockConfigManager> manager);
    WorldTickClock* getTickClock() const { return m_pTickClock.get(); }
    void setTickClock(std::unique_ptr<WorldTickClock> clock);
    // Made by the world; replaced by tests that record what batches are given.
    StaticBatchManager& getStaticBatchManager() const { return *m_pStaticBatchManager; }
    void setStaticBatchManager(std::unique_ptr<StaticBatchManager> manager);
    EntityConfigManager& getEntityConfigManager() const { return *m_pEntityConfigManager; }
    BuffConfigManager& getBuffConfigManager() const { return *m_pBuffConfigManager; }
    MissileConfigManager& getMissileConfigManager() const { return *m_pMissileConfigManager; }
    DropItemConfigManager& getDropItemConfigManager() const { return *m_pDropItemConfigManager; }
    // The voxel terrain's server, made by the construction with the game's "useVoxelTerrain";
    // another may be set in its place (kept alive by whoever sets it), the own one stays owned.
    VoxelServer* getVoxelServer() const { return m_pVoxelServer; }
    void setVoxelServer(VoxelServer* server) { m_pVoxelServer = server; }
    // The smooth terrain's stores of block meshes and vertex data, made with the world and
    // freed after its maps (the block colliders are then out of every physics world).
    TerrainMeshManager* getTerrainMeshManager() const { return m_pTerrainMeshManager.get(); }
    TerrainVertexManager* getTerrainVertexManager() const { return m_pTerrainVertexManager.get(); }
    MapInstanceProxy* getMapInstanceProxy() const { return m_pMapInstanceProxy; }
    void setMapInstanceProxy(MapInstanceProxy* proxy) { m_pMapInstanceProxy = proxy; }

    // The milliseconds "handle_tick" measures with: the engine root's timer unless replaced.
    void setMillisecondClock(MillisecondClock clock) { m_clock = std::move(clock); }

    std::int32_t getTickCount() const { return m_nTickCount; }
    std::uint32_t getLastHandleTickTime() const { return m_nLastHandleTickTime; }

    bool isClient() const { return m_bClient; }
    bool isEditor() const { return m_bEditor; }
    void setEditor(bool isEditor) { m_bEditor = isEditor; }
    std::int32_t getEditorType() const { return m_nEditorType; }
    void setEditorType(std::int32_t editorType) { m_nEditorType = editorType; }
    // While not 0 a moving node does not move its children.
    std::int32_t getOpType() const { return m_nOpType; }
    void setOpType(std::int32_t opType) { m_nOpType = opType; }
    // While off, the maps' physics only keeps its broadphase pairs current: nothing moves.
    bool getEnablePhysicsSimulation() const { return m_bEnablePhysicsSimulation; }
    void setEnablePhysicsSimulation(bool enable) { m_bEnablePhysicsSimulation = enable; }

    // Script-visible state the world stores and never advances itself.
    bool isTimeStopped() const { return m_bTimeStopped; }
    void setTimeStopped(bool stopped) { m_bTimeStopped = stopped; }
    // In ticks, which the sky and the fog read as a 64-bit integer. A time past MaxWorldTime, a
    // speed past MaxWorldTimeSpeed or either of no number is refused (logged).
    static constexpr double MaxWorldTime = 1e15;
    static constexpr double MaxWorldTimeSpeed = 1e6;
    double getWorldTime() const { return m_dWorldTime; }
    void setWorldTime(double time);
    double getWorldTimeSpeed() const { return m_dWorldTimeSpeed; }
    void setWorldTimeSpeed(double speed);
    // One tick of the clock: the speed added, the time held at MaxWorldTime once it gets there.
    void advanceWorldTime();
    bool isGamePause() const { return m_bGamePause; }
    void setGamePause(bool pause) { m_bGamePause = pause; }
    bool getNeedShowLuaErrorMessage() const { return m_bNeedShowLuaErrorMessage; }
    void setNeedShowLuaErrorMessage(bool show) { m_bNeedShowLuaErrorMessage = show; }
    void setEnableCollision(bool enable) { m_bEnableCollision = enable; }
    bool getEnableCollision() const { return m_bEnableCollision; }
    void setWorldDisableShadow(bool disable) { m_bWorldDisableShadow = disable; }
    bool getWorldDisableShadow() const { return m_bWorldDisableShadow; }
    std::int64_t currentSyncTick() const;

    // The script class "World" binds these by name.
    friend void openWorldScriptClass(lua_State* L);

    // Counted up by the client's entities, reset every tick.
    std::int32_t normalEntityTickCount = 0;
    std::int32_t staticEntityTickCount = 0;
    std::int32_t normalEntityLateTickCount = 0;
    std::int32_t staticEntityLateTickCount = 0;
    bool disableStaticEntityTick = false;
    bool enableBatchSceneStatic = false;
    bool isEditorEnvironment = false;
    bool disableGetMouseOver = false;
    bool isForTest = false;
    bool canPushable = true;
    bool isHideActor = false;
    bool isUseTerrainViewr = true;
    bool isUsePhysical = true;
    bool packetCountEnable = false;
    bool disableDrawSelectionBox = false;
    bool disableCameraCollision = false;
    bool enableMapEvent = false;

protected:
    // The milliseconds of the world's clock (the root timer's unless replaced).
    std::uint32_t nowMilliseconds() const;

    bool m_bClient = false; // set only by the client world's constructor

private:
    // Whether the game's "setting.json" turns the voxel terrain on.
    bool readGameSetting();
    void openScriptModules(lua_State* L);
    void setWorldScriptGlobals(lua_State* L, const ZEPH::String& gameName, const ZEPH::String& language);
    // The global script function under the traceback handler; an error is reported and swallowed.
    void raiseScriptEvent(const char* function);
    void raiseHandleTick(std::uint32_t elapsedMs);
    void deleteQueuedObjects();
    // Takes the object out of the table (when it is the one filed under its id) and the sets.
    void unfileObject(Object* object);
    // "ENGINE_EXCEPTION" text of an inconsistent object table; the caller logs and reports it.
    static ZEPH::String bookkeepingReport(const char* operation, const char* format, ...)
        __attribute__((format(printf, 2, 3)));

    // The voxel memory pool lives in its own holder, filled at construction and emptied at
    // destruction, after the voxel server has joined its workers.
    MessageQueue* m_pMessageQueue = nullptr;
    VoxelServer* m_pVoxelServer = nullptr;
    std::unique_ptr<VoxelServer> m_pOwnedVoxelServer;
    // Created empty and released at destruction; its user lies outside the world.
    std::unique_ptr<std::weak_ptr<void>> m_pWeakHolder;
    CprFutureList* m_pHttpFutures = nullptr; // the program-wide list; empty until HTTP has one
    std::unique_ptr<EntityConfigManager> m_pEntityConfigManager;
    std::unique_ptr<BuffConfigManager> m_pBuffConfigManager;
    std::unique_ptr<MissileConfigManager> m_pMissileConfigManager;
    std::unique_ptr<DropItemConfigManager> m_pDropItemConfigManager;
    std::uint32_t m_nLastHandleTickTime = 0;
    bool m_bTimeStopped = false;
    double m_dWorldTime = 0.0;
    double m_dWorldTimeSpeed = 1.0;
    bool m_bGamePause = false;
    std::int32_t m_nLocalIdBase = DefaultLocalIdBase;
    std::vector<Object*> m_objects;
    std::map<std::int32_t, std::int32_t> m_objectSlotById;
    ObjectTickSet m_tickObjects;
    ObjectTickSet m_staticTickOnceObjects;
    ObjectTickSet m_staticTickObjects;
    std::vector<Object*> m_tickSnapshot; // reused every tick
    std::vector<Object*> m_objectsToDelete;
    std::unique_ptr<BlockConfigManager> m_pBlockConfigManager;
    std::shared_ptr<LUA_REGISTER::LuaEngine> m_pLuaEngine;
    std::unique_ptr<MapManager> m_pMapManager;
    // The maps made through createMap, walked in ascending id by the tick and block reloads.
    std::set<std::int32_t> m_createdMapIds;
    std::unique_ptr<SceneManager> m_pOwnedSceneManager;
    SceneManager* m_pSceneManager = nullptr;
    std::unique_ptr<WorldTickClock> m_pTickClock;
    // The atlas manager joins here with its subsystem.
    std::unique_ptr<StaticBatchManager> m_pStaticBatchManager;
    std::unique_ptr<TerrainMeshManager> m_pTerrainMeshManager;
    std::unique_ptr<TerrainVertexManager> m_pTerrainVertexManager;
    std::int32_t m_nTickCount = 0;
    std::int32_t m_nLocalIdCounter = DefaultLocalIdBase;
    bool m_bScriptLoaded = false;
    bool m_bScriptCompileError = false;
    ZEPH::String m_strScriptEntryPath;
    ZEPH::String m_strScriptError;
    bool m_bNeedShowLuaErrorMessage = false;
    bool m_bWorldDisableShadow = false;
    ZEPH::String m_strName;
    bool m_bEditor = false;
    std::int32_t m_nEditorType = 0;
    bool m_bEnablePhysicsSimulation = true;
    MapInstanceProxy* m_pMapInstanceProxy = nullptr;
    std::map<std::int32_t, PacketStat> m_packetStats;
    bool m_bEnableCollision = true;
    std::int32_t m_nOpType = 0;
    MillisecondClock m_clock;
};
}
