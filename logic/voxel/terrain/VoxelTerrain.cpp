/*
 * Runs one smooth terrain from creation to destruction: its maps, its stream and its registration
 * as a volume of the voxel server. The constructor registers the volume, createTerrain adds the
 * block-file stream, and scene notifications then switch the tick on and off. Each tick runs
 * process, which takes in results and sends new mesh work, before edits are turned into dirty
 * blocks and the server takes its own step. Mesh results come back through onMeshResult and a
 * spread task into m_meshResults. The volume id ties these paths together, so it must stay
 * registered for as long as results may reach the terrain.
 */
#include "logic/voxel/terrain/VoxelTerrain.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/instance/InstanceRegistrar.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Signal.h"
#include "logic/voxel/streams/VoxelStreamBlockFiles.h"
#include "logic/voxel/terrain/CurrentVoxelServer.h"
#include "logic/voxel/terrain/EditorVoxelViewer.h"
#include "logic/voxel/terrain/VoxelTerrainEngineSave.h"
#include "logic/voxel/terrain/TerrainMeshManager.h"
#include "logic/voxel/terrain/TerrainShapeFinisher.h"
#include "logic/voxel/terrain/TerrainVertexManager.h"

#include <string>

namespace QUADRON
{
namespace
{
constexpr std::int32_t EnteredScene = 1;
constexpr std::int32_t LeavingScene = 2;
// Half the span of an int32 voxel axis, as the meshing bounds are sized.
constexpr std::int32_t BoundsHalfExtent = 536870911;

// One listener serves the whole process. It is a function-local static, so it is constructed on
// first use, and until setLifeListener is called it is an empty function, which callers test
// before calling.
VoxelTerrain::LifeListener& lifeListener()
{
    static VoxelTerrain::LifeListener s_listener;
    return s_listener;
}

// Null when no world link is installed as well as when the link reports no world; the manager
// getters and isEditor all build on this.
World* currentWorld()
{
    const SceneWorldLink& link = Scene::getWorldLink();
    return link.current != nullptr ? link.current() : nullptr;
}
}

// The editor's scratch copy of a terrain's block files: a fresh folder under the resource
// cache for each terrain made, so two editor terrains never share one and the game's own
// "terrain/" folder holds only terrains by name.
ZEPH::String VoxelTerrain::freshCachePath()
{
    const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
    ZEPH::String root = roots != nullptr ? roots->getResourceCachePath() : ZEPH::String();
    // The separator is added only to a root that lacks one, and an empty root stays empty so that
    // the path remains relative. A root of "cache" and an id of 57 give "cache/terrain/57/".
    if (!root.empty() && root.back() != '/' && root.back() != '\\')
        root += "/";
    return root + "terrain/" + std::to_string(Instance::allocateId()).c_str() + "/";
}

VoxelTerrain::ApplyMeshUpdateTask::ApplyMeshUpdateTask(VoxelServer& server, std::uint64_t volumeId,
                                                       VoxelTerrain* terrain, MeshRequestResult&& result)
    : m_server(server)
    , m_volumeId(volumeId)
    , m_pTerrain(terrain)
    , m_result(std::move(result))
{
}

// Only queues the result: applyMeshResults spends the time budget on it during a later step of the
// terrain's tick. The volume must be checked before m_pTerrain is touched, because that pointer
// dangles once the terrain is gone.
void VoxelTerrain::ApplyMeshUpdateTask::run()
{
    if (!m_server.volume_exists(m_volumeId))
    {
        ZEPH_LOG_DEBUG("Cancelling ApplyMeshUpdateTask, volume_id is invalid");
        return;
    }
    m_pTerrain->m_meshResults.push_back(std::move(m_result));
}

void VoxelTerrain::setLifeListener(LifeListener listener)
{
    lifeListener() = std::move(listener);
}

// The maps and the mesher exist before anything outside is told of the terrain, so the life
// listener can already use them. It is called before the volume id is allocated, though, and still
// reads 0 from getVolumeId.
VoxelTerrain::VoxelTerrain(const ZEPH::String& name)
    : m_name(name)
    , m_dataMap(new VoxelDataMap())
    , m_meshMap(new VoxelMeshMap())
    , m_mesher(new VoxelMesherSurfaceNets())
{
    VoxelServer* server = voxelServer();
    m_bEnabled = server != nullptr && server->isEnabled();
    if (isEditor())
    {
        // The viewer becomes a child of the terrain and is remembered by runtime id rather than by
        // pointer, so the terrain keeps no dangling pointer when the viewer goes first.
        auto* viewer = new EditorVoxelViewer();
        m_editorViewerId = static_cast<std::uint64_t>(viewer->getRuntimeID());
        viewer->setParent(this);
    }
    m_boundsInVoxels = VoxelBox::fromCenterExtents(ZEPH::Vector3i(0, 0, 0),
                                                   ZEPH::Vector3i(BoundsHalfExtent, BoundsHalfExtent, BoundsHalfExtent));
    if (lifeListener())
        lifeListener()(*this, true);
    // The signal is the point where the scene is told; the destructor does not touch the scene.
    connect(Signals::on_destroy, [this](const ZEPH::String&, const Variant* const*, std::int32_t) { onDestroyed(); });
    // The handlers must be filled in before register_volume is given their address. That address
    // points into this object, so the volume has to be unregistered before the object goes.
    m_resultHandlers.meshResultCallback = &VoxelTerrain::onMeshResult;
    m_resultHandlers.context = this;
    if (TerrainShapeFinisher::pays())
        m_resultHandlers.meshFinisher = std::make_shared<TerrainShapeFinisher>();
    m_volumeId = static_cast<std::uint64_t>(allocateId());
    if (server != nullptr)
    {
        server->register_volume(m_volumeId, &m_resultHandlers, 1);
        server->assign_volume_mesher(m_volumeId, m_mesher);
    }
}

// The order matters: the listener is called while the members still exist, the stream is detached
// and its running requests finish before the cache folder is cleared, and the volume is
// unregistered before the members holding the result handlers are destroyed.
VoxelTerrain::~VoxelTerrain()
{
    if (m_voxelTool)
        m_voxelTool->detach();
    m_dataMap->clear();
    m_meshMap->clear();
    if (lifeListener())
        lifeListener()(*this, false);
    if (auto* files = dynamic_cast<VoxelStreamBlockFiles*>(m_stream.get()))
    {
        // A block request in flight still reads the stream and writes its cache folder: the
        // queued ones are cancelled and the running ones finish before the folder goes.
        if (VoxelServer* server = voxelServer())
            server->assign_volume_stream(m_volumeId, nullptr);
        waitForStreaming();
        files->clearCache();
    }
    m_stream = nullptr;
    // From here no result of the volume reaches the terrain: a queued mesh task finds it gone.
    if (VoxelServer* server = voxelServer())
        server->unregister_volume(m_volumeId);
}

void VoxelTerrain::registerClass()
{
    // Not registerInstanceClassOnce: its viewer class is declared between the parent and its own record.
    static bool s_registered = false;
    // Later calls return at once, so the classes and the scene's terrain creator are installed a
    // single time. The flag is set before the work, which also stops a nested call from repeating
    // it.
    if (s_registered)
        return;
    s_registered = true;
    Instance::registerClass();
    EditorVoxelViewer::registerClass();
    INSTANCE_BINDER::registerInstanceCreator<VoxelTerrain>(
        staticTypeName().str(), Instance::staticTypeName().str(), "VoxelTerrain", true, [](lua_State* L) {
            LUA_REGISTER::setLuaClassName(typeid(VoxelTerrain), "VoxelTerrain");
            const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
            LUA_REGISTER::class_def<VoxelTerrain>("VoxelTerrain", L)
                .parent<Instance>(parent.c_str())
                .method("saveTerrain", &VoxelTerrain::saveTerrain)
                .method("clearStorage", &VoxelTerrain::clearStorage)
                .function("engineSaveCallback", &engineSaveCallbackScript);
        });
    Scene::setTerrainCreator([](const ZEPH::String& mapName) -> Instance* { return createTerrain(mapName); });
}

QUADRON_DEFINE_INSTANCE_TYPE(VoxelTerrain, Instance, "VoxelTerrain")

VoxelTerrain* VoxelTerrain::createTerrain(const ZEPH::String& name)
{
    // The terrain is returned in every case. With no server, a disabled one or no stream to be
    // had, the caller gets a terrain without a stream, and m_bEnabled keeps the value the
    // constructor gave it.
    auto* terrain = new VoxelTerrain(name);
    VoxelServer* server = terrain->voxelServer();
    if (server == nullptr || !server->isEnabled())
        return terrain;
    const bool editor = terrain->isEditor();
    ZEPH::Ref<VoxelStreamBlockFiles> stream =
        VoxelStreamBlockFiles::createForTerrain(name, editor, editor ? freshCachePath() : ZEPH::String());
    if (!stream)
        return terrain;
    terrain->setStream(stream);
    ZEPH_LOG_DEBUG("[VoxelTerrain] terrain created!");
    ZEPH_LOG_DEBUG("[VoxelTerrain] terrain cachePath: %s", stream->getCachePath().c_str());
    ZEPH_LOG_DEBUG("[VoxelTerrain] terrain savePath: %s", stream->getSavePath().c_str());
    ZEPH_LOG_DEBUG("[VoxelTerrain] isEmptyStream?: %d", 0);
    ZEPH_LOG_DEBUG("[VoxelTerrain] isUseCache?: %d", stream->isUseCache() ? 1 : 0);
    ZEPH_LOG_DEBUG("[VoxelTerrain] isUseZip?: %d", stream->isUseZip() ? 1 : 0);
    terrain->m_bEnabled = true;
    terrain->m_bStopLoading = false;
    return terrain;
}

void VoxelTerrain::setStream(ZEPH::Ref<VoxelStream> stream)
{
    m_stream = std::move(stream);
    onStreamParamsChanged();
}

// Starts the volume afresh around the current m_stream. The server lets go of the old stream
// first, then the results and queues that belong to it are dropped, and only after the maps are
// set up again does the server get the new stream and the mesher. Assigning the stream earlier
// would mix new blocks with old bookkeeping.
void VoxelTerrain::onStreamParamsChanged()
{
    VoxelServer* server = voxelServer();
    if (server != nullptr)
        server->assign_volume_stream(m_volumeId, nullptr);
    m_resultHandlers.dataResults.clear();
    dropMeshWork();
    // A file stream dictates the block size; with another kind of stream, or none, the data map
    // keeps its own.
    if (auto* file = dynamic_cast<VoxelStreamFile*>(m_stream.get()))
        m_dataMap->reconfigure(file->get_block_size_exponent());
    m_dataMap->reconfigure(m_dataMap->get_block_size_pow2());
    // The mesh map takes the data map's exponent, so a mesh block and the data block at the same
    // position cover the same voxels.
    m_meshMap->reconfigure(m_dataMap->get_block_size_pow2());
    m_blocksAwaitingData.clear();
    m_loadQueue.clear();
    m_blocksToSave.clear();
    // The viewer list and its index are emptied together, since an index entry left behind would
    // point into a list that no longer holds its viewer.
    m_viewers.clear();
    m_viewerIndex.clear();
    if (server == nullptr)
        return;
    if (m_stream)
        server->assign_volume_stream(m_volumeId, m_stream);
    server->assign_volume_mesher(m_volumeId, m_mesher);
}

// Throws away results not yet applied and blocks not yet sent. The numbers are the mesh states of
// the meshing code: a block at 4, sent, goes back to 3, not sent, because the answer it waited for
// may just have been discarded.
void VoxelTerrain::dropMeshWork()
{
    m_meshResults.clear();
    m_meshUpdateQueue.clear();
    for (const std::unique_ptr<VoxelMeshBlock>& block : m_meshMap->blocks())
        if (block->mesh_state() == 4)
            block->change_mesh_state(3);
}

// Static, so the server can call it through a plain function pointer; the context is the terrain
// set in the constructor. The result is moved into a task instead of being applied here, and it is
// dropped when there is no server.
void VoxelTerrain::onMeshResult(void* context, MeshRequestResult&& result)
{
    auto* terrain = static_cast<VoxelTerrain*>(context);
    if (VoxelServer* server = terrain->voxelServer())
        server->queue_spread_task(std::make_unique<ApplyMeshUpdateTask>(*server, terrain->m_volumeId, terrain, std::move(result)));
}

void VoxelTerrain::onDestroyed()
{
    Scene* scene = getScene();
    if (scene == nullptr)
        return;
    // Removes the colliders while the scene is still known; a terrain outside a scene has already
    // returned above.
    if (TerrainMeshManager* manager = terrainMeshManager())
        manager->removeCollisionObject(scene);
    // Clears the scene's terrain only when it is this one, so that destroying an old terrain does
    // not unset a newer one.
    if (scene->getTerrain(false) == this)
        scene->setTerrain(nullptr);
}

// Forward notifications reach the base class first and reversed ones reach it last, so the
// terrain's own handling is nested inside the base's. Exactly one of the two base calls runs.
void VoxelTerrain::notification(std::int32_t code, bool reversed)
{
    if (!reversed)
        Instance::notification(code, reversed);
    handleNotification(code);
    if (reversed)
        Instance::notification(code, reversed);
}

void VoxelTerrain::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::VoxelTerrain::handleNotification");
    // A disabled terrain ignores every code, so it never enables its tick or loads stored meshes
    // from here.
    if (!m_bEnabled)
        return;
    Scene* scene = getScene();
    if (code == EnteredScene)
    {
        // Stored meshes and vertices are asked for before the tick starts, since outside the
        // editor the tick builds its blocks from them.
        if (TerrainMeshManager* manager = terrainMeshManager())
            manager->loadTerrainMesh(m_name, scene);
        if (TerrainVertexManager* vertices = terrainVertexManager())
            vertices->loadTerrainVertex(m_name);
        if (VoxelServer* server = voxelServer())
            server->assign_volume_mesher(m_volumeId, m_mesher);
        enableTick(TICK_GROUP);
    }
    else if (code == LeavingScene)
    {
        // The tick stops before the colliders go and the mesh blocks are taken out of the scene,
        // so no further tick works on a scene being left.
        disableTick(TICK_GROUP);
        if (TerrainMeshManager* manager = terrainMeshManager())
            manager->removeCollisionObject(scene);
        for (const std::unique_ptr<VoxelMeshBlock>& block : m_meshMap->blocks())
            block->set_scene(nullptr);
    }
    else if (code == CanTick::TickNotificationBase + TICK_GROUP)
    {
        // Edits are sent after process has applied this tick's results, and the editor then saves
        // the blocks those edits modified. The server steps last, when the requests queued earlier
        // in the tick are already with it.
        process();
        sendDirtyVoxels();
        if (isEditor())
            save_all_modified_blocks();
        if (VoxelServer* server = voxelServer())
            server->process();
    }
}

// Departed viewers go first, so no work is done for them. Mesh requests are sent before results
// are applied, and the save timeout is checked last, after this tick's results have had their
// chance to shorten the wait list.
void VoxelTerrain::process()
{
    ZEPH_PROFILE_NAMED("QUADRON::VoxelTerrain::process");
    removeDestoryViewers();
    applyDataResults();
    if (m_bSaving)
        reloadDirtyBlocks();
    processMeshUpdateQueue();
    applyMeshResults();
    checkSaveTimeout();
}

// Edits are merged into one box rather than listed. Edits at x = 0 and x = 100 therefore mark
// everything between them too.
void VoxelTerrain::addDirtyVoxel(const ZEPH::Vector3i& voxel)
{
    m_dirtyBox.mergePoint(ZEPH::Vector3(static_cast<float>(voxel.x), static_cast<float>(voxel.y),
                                        static_cast<float>(voxel.z)));
}

// Does nothing without a manager or a scene, and then the stored meshes stay as well, even with
// removeData.
void VoxelTerrain::removeBlockCollision(Scene* scene, const ZEPH::Vector3i& blockKey, bool removeData)
{
    TerrainMeshManager* manager = terrainMeshManager();
    if (manager != nullptr && scene != nullptr)
        manager->removeCollisionObject(scene, blockKey, removeData, m_name);
}

bool VoxelTerrain::fillNavigationGeometry(ZEPH::NavigationGeometry* geometry)
{
    TerrainMeshManager* manager = terrainMeshManager();
    return manager != nullptr && manager->fillNavigationGeometry(geometry, m_name);
}

VoxelServer* VoxelTerrain::voxelServer() const { return currentVoxelServer(); }

TerrainMeshManager* VoxelTerrain::terrainMeshManager() const
{
    World* world = currentWorld();
    return world != nullptr ? Scene::getWorldLink().terrainMeshManager(*world) : nullptr;
}

// Callers must allow for null: there may be no world, or the link may have no vertex manager
// function installed.
TerrainVertexManager* VoxelTerrain::terrainVertexManager() const
{
    World* world = currentWorld();
    const SceneWorldLink& link = Scene::getWorldLink();
    return world != nullptr && link.terrainVertexManager != nullptr ? link.terrainVertexManager(*world) : nullptr;
}

// Without a world the answer is false, so the terrain then takes the game's paths.
bool VoxelTerrain::isEditor() const
{
    World* world = currentWorld();
    return world != nullptr && Scene::getWorldLink().isEditor(*world);
}
}
