#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3i.h"
#include "engine/memory/Ref.h"
#include "engine/memory/String.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceType.h"
#include "logic/navigation/NavigationTerrainSource.h"
#include "logic/voxel/EngineSaveParams.h"
#include "logic/voxel/VoxelDataMap.h"
#include "logic/voxel/meshers/VoxelMesherSurfaceNets.h"
#include "logic/voxel/server/IVoxelTimeSpreadTask.h"
#include "logic/voxel/server/VoxelServer.h"
#include "logic/voxel/streams/VoxelStream.h"
#include "logic/voxel/terrain/TerrainViewer.h"
#include "logic/voxel/terrain/VoxelBox.h"
#include "logic/voxel/terrain/VoxelMeshMap.h"
#include "logic/voxel/terrain/VoxelToolTerrain.h"

#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace QUADRON
{
class EditorVoxelViewer;
class TerrainMeshManager;
class TerrainVertexManager;

// The smooth terrain of a map scene, a child of its root Workspace: the voxel data of the loaded
// blocks, the mesh blocks, the block-file stream and the mesher, registered with the world's
// voxel server as one volume. Each tick it loads and releases blocks around the viewers of its
// scene, meshes blocks whose neighbourhood is loaded (the mesher in the editor, the meshes of
// the terrain mesh file in a game), applies mesh results within a budget and runs the voxel
// server's main-thread step. Main thread only.
class VoxelTerrain : public Instance, public NavigationTerrainSource
{
public:
    using LoadedMeshes = std::unordered_map<ZEPH::Vector3i, std::vector<VoxelMeshSurface>, ZEPH::BlockPositionHash>;
    using PositionSet = std::unordered_set<ZEPH::Vector3i, ZEPH::BlockPositionHash>;
    // Told of each terrain made (true) and of each going (false): the client's drawing follows.
    using LifeListener = std::function<void(VoxelTerrain& terrain, bool made)>;

    static constexpr std::int32_t TICK_GROUP = 0;
    static constexpr std::int32_t MAX_VIEW_DISTANCE = 256;
    static constexpr std::uint32_t MESH_RESULT_BUDGET_MS = 24;

    struct BlockSaveItem
    {
        ZEPH::Ref<VoxelBuffer> voxels;
        ZEPH::Vector3i position;
    };

    // Appends its mesh result to the terrain while the terrain's volume is still registered; a
    // terrain unregisters its volume when it goes, so the pointer is live exactly then.
    class ApplyMeshUpdateTask : public IVoxelTimeSpreadTask
    {
    public:
        ApplyMeshUpdateTask(VoxelServer& server, std::uint64_t volumeId, VoxelTerrain* terrain,
                            MeshRequestResult&& result);
        void run() override;

    private:
        VoxelServer& m_server;
        std::uint64_t m_volumeId;
        VoxelTerrain* m_pTerrain;
        MeshRequestResult m_result;
    };

    // What a script is charged for a terrain it makes: a new one's data map, mesh map and mesher
    // take about 800 KB, as measured.
    static constexpr std::size_t ScriptChargeBytes = std::size_t(800) << 10;

    // The class creator's: registered with the voxel server, with no stream yet.
    explicit VoxelTerrain(const ZEPH::String& name = ZEPH::String());
    ~VoxelTerrain() override;

    // Declares the class "VoxelTerrain" (after Instance) with its creator and script class, and
    // installs the scene's terrain creator, once per process.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    void notification(std::int32_t code, bool reversed) override;

    // A terrain for the map's folder name, with its block-file stream when the voxel server is
    // enabled; in the editor each gets a fresh cache folder.
    static VoxelTerrain* createTerrain(const ZEPH::String& name);
    static void setLifeListener(LifeListener listener);
    // The instance as a voxel terrain when it is one, else null.
    static VoxelTerrain* fromInstance(Instance* instance) { return dynamic_cast<VoxelTerrain*>(instance); }

    const ZEPH::String& getTerrainName() const { return m_name; }
    const ZEPH::Ref<VoxelStream>& getStream() const { return m_stream; }
    // Replaces the stream and starts the volume's data afresh.
    void setStream(ZEPH::Ref<VoxelStream> stream);
    const ZEPH::Ref<VoxelDataMap>& getDataMap() const { return m_dataMap; }
    const ZEPH::Ref<VoxelMeshMap>& getMeshMap() const { return m_meshMap; }
    const ZEPH::Ref<VoxelMesherSurfaceNets>& getMesher() const { return m_mesher; }
    std::uint64_t getVolumeId() const { return m_volumeId; }
    bool isEnabled() const { return m_bEnabled; }
    const std::vector<TerrainViewer>& getViewers() const { return m_viewers; }
    // Null for a viewer the terrain does not follow.
    const TerrainViewer* findViewer(std::uint64_t viewerId) const;
    const std::unordered_map<ZEPH::Vector3i, std::int32_t, ZEPH::BlockPositionHash>& getBlocksAwaitingData() const
    {
        return m_blocksAwaitingData;
    }
    const std::vector<ZEPH::Vector3i>& getLoadQueue() const { return m_loadQueue; }
    std::size_t getPendingMeshResultCount() const { return m_meshResults.size(); }

    void addDirtyVoxel(const ZEPH::Vector3i& voxel);
    // The block's collider in the scene the block leaves (through its world's terrain mesh
    // manager); with removeData also the block's stored meshes.
    void removeBlockCollision(Scene* scene, const ZEPH::Vector3i& blockKey, bool removeData);
    // The terrain's merged collision mesh, as its world's terrain mesh manager keeps it.
    bool fillNavigationGeometry(ZEPH::NavigationGeometry* geometry) override;
    // The mesh blocks with geometry inside the frustum, in the octree's order.
    void cullMeshBlocks(const ZEPH::Frustum& frustum, std::vector<VoxelMeshBlock*>& out)
    {
        m_meshMap->collect_visible_blocks(frustum, out);
    }

    // The per-tick work, in its order (also the tick notification's first step).
    void process();
    // Sends the queued loads and saves to the voxel server.
    void send_block_data_requests();
    // Queues a copy of every modified data block for saving, then sends.
    void save_all_modified_blocks();
    void removeWaitList(const ZEPH::Vector3i& position);

    // Editing and saving.
    static constexpr std::uint32_t SAVE_WAIT_TIMEOUT_MS = 5000;
    // The editor's viewer, the terrain's child in the editor; null elsewhere or once it went.
    // Edits reach data blocks only while there is one, and meshes are rebuilt around it unless
    // a save waits.
    EditorVoxelViewer* getEditorViewer() const;
    // Made by the first clearStorage; null before.
    const ZEPH::Ref<VoxelToolTerrain>& getVoxelTool() const { return m_voxelTool; }
    // The scene's static batches saved and the batch of every shape, depth-first; the hook
    // that does it lives above the terrain (with the shapes and the batching), null until it
    // is installed.
    using EngineSaveHook = std::function<std::vector<EngineSaveParams>(VoxelTerrain& terrain)>;
    static void setEngineSaveHook(EngineSaveHook hook);
    std::vector<EngineSaveParams> engineSaveCallback();
    // Turns the edits collected since the last tick into modified, dirty blocks.
    void sendDirtyVoxels();
    void make_block_dirty(const ZEPH::Vector3i& position);
    bool isInEditorRange(const ZEPH::Vector3i& position) const;
    void reloadDirtyBlocks();
    // Writes the terrain's files, at once when nothing is dirty, else once the edited blocks are
    // remeshed (or the wait times out).
    void saveTerrain();
    // Empties the terrain and its stored blocks; blocks entering a view are no longer requested.
    void clearStorage();
    bool isSaving() const { return m_bSaving; }
    bool isDirty() const { return m_bDirty; }
    const PositionSet& getDirtyBlocks() const { return m_dirtyBlocks; }
    const PositionSet& getWaitList() const { return m_waitList; }
    void scheduleMeshUpdatesInArea(const VoxelBox& voxelArea);
    void tryScheduleMeshUpdate(VoxelMeshBlock& block);

    ZEPH::String m_name;
    // Whether the block meshes come from m_loadedMeshes (by mesh-block position) rather than
    // from the mesher; both written by the terrain mesh manager.
    bool m_bMeshesLoaded = false;
    LoadedMeshes m_loadedMeshes;

private:
    static void onMeshResult(void* context, MeshRequestResult&& result);
    void handleNotification(std::int32_t code);
    void onStreamParamsChanged();
    void dropMeshWork();
    void onDestroyed();

    // The viewer pass and the data blocks.
    void removeDestoryViewers();
    std::vector<std::size_t> destroyViewers();
    void updateViewer(std::uint64_t viewerId, const VoxelServer::Viewer& viewer, const ZEPH::Vector3* cameraPosition);
    std::size_t findViewerIndex(std::uint64_t viewerId) const;
    void updateVisibleBlock();
    void removeViewerAt(std::size_t index);
    void viewDataBlock(const ZEPH::Vector3i& position);
    void releaseDataBlock(const ZEPH::Vector3i& position);
    void viewMeshBlock(const ZEPH::Vector3i& position);
    // A new mesh block of the scene in the mesh map; null when it cannot be made.
    VoxelMeshBlock* createMeshBlock(const ZEPH::Vector3i& position);
    void releaseMeshBlock(const ZEPH::Vector3i& position);
    void applyDataResults();

    // Meshing.
    void processMeshUpdateQueue();
    ZEPH::Ref<VoxelBuffer> copyPaddedVoxels(const ZEPH::Vector3i& position);
    // Whether every data block the padded copy of the mesh block reads keeps one and the same
    // distance without an array.
    bool hasOneDistanceAround(const ZEPH::Vector3i& position);
    void requestBlockMesh(VoxelMeshBlock& block);
    void buildMeshFromLoaded(VoxelMeshBlock& block);
    void applyMeshResults();
    void applyMeshResult(const MeshRequestResult& result);
    void clearBlockMesh(VoxelMeshBlock& block);
    std::int32_t wantedLod(const VoxelMeshBlock& block) const;

    VoxelServer* voxelServer() const;
    TerrainMeshManager* terrainMeshManager() const;
    TerrainVertexManager* terrainVertexManager() const;
    bool isEditor() const;
    void checkSaveTimeout();
    // A result the editor no longer looks at while no save waits for it.
    bool isOutsideEditorView(const ZEPH::Vector3i& position) const;
    void resetTerrain();
    // A fresh folder of the editor's scratch copy of the block files.
    static ZEPH::String freshCachePath();
    void writeTerrain();
    // Lets the block requests in flight finish before the stream's files are written or cleared.
    void waitForStreaming();

    std::vector<BlockSaveItem> m_blocksToSave;
    // Where a block was marked modified since the last save of the modified blocks: the editor
    // saves them every tick, and walking every loaded block for the flag was most of an idle tick.
    std::vector<ZEPH::Vector3i> m_modifiedPositions;
    std::unordered_map<ZEPH::Vector3i, std::int32_t, ZEPH::BlockPositionHash> m_blocksAwaitingData;
    std::vector<ZEPH::Vector3i> m_loadQueue;
    std::vector<ZEPH::Vector3i> m_meshUpdateQueue;
    std::vector<MeshRequestResult> m_meshResults;
    ZEPH::Ref<VoxelDataMap> m_dataMap;
    ZEPH::Ref<VoxelMeshMap> m_meshMap;
    ZEPH::Ref<VoxelStream> m_stream;
    ZEPH::Ref<VoxelMesherSurfaceNets> m_mesher;
    bool m_bEnabled = false;
    VoxelBox m_boundsInVoxels;
    std::int32_t m_maxViewDistance = MAX_VIEW_DISTANCE;
    std::vector<TerrainViewer> m_viewers;
    std::map<std::uint64_t, std::size_t> m_viewerIndex;
    ZEPH::Box m_dirtyBox;
    PositionSet m_waitList;
    PositionSet m_dirtyBlocks;
    bool m_bDirty = false;
    bool m_bSaving = false;
    std::uint32_t m_waitStartMs = 0;
    // The viewer's runtime id (also its voxel-server viewer id); 0 = none.
    std::uint64_t m_editorViewerId = 0;
    ZEPH::Ref<VoxelToolTerrain> m_voxelTool;
    std::uint64_t m_volumeId = 0;
    VolumeResultHandlers m_resultHandlers;
    bool m_bStopLoading = false;
};
}
