#pragma once

#include "engine/math/Vector3.h"
#include "engine/math/Vector3i.h"
#include "engine/memory/Ref.h"
#include "logic/voxel/meshers/VoxelMesher.h"
#include "logic/voxel/server/IVoxelTimeSpreadTask.h"
#include "logic/voxel/server/VoxelMeshFinisher.h"
#include "logic/voxel/server/VoxelThreadPool.h"
#include "logic/voxel/streams/VoxelStream.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace QUADRON
{
class VoxelBuffer;

// A loaded or saved block, handed to its volume on the main thread.
struct DataRequestResult
{
    enum Type : std::int32_t
    {
        RESULT_LOADED = 0,
        RESULT_SAVED = 1,
    };

    std::int32_t type = RESULT_LOADED;
    // The loaded buffer; none after a save.
    ZEPH::Ref<VoxelBuffer> voxels;
    ZEPH::Vector3i position;
    std::uint8_t lod = 0;
    // The request never ran.
    bool dropped = false;
};

struct MeshRequestResult
{
    enum Type : std::int32_t
    {
        RESULT_MESHED = 0,
        // Never ran, or its mesh has no surface.
        RESULT_DROPPED = 1,
    };

    std::int32_t type = RESULT_DROPPED;
    // The surfaces with their transition lists, as the mesher filled them.
    std::vector<VoxelMeshSurface> surfaces;
    ZEPH::Vector3i position;
    // The buffer that was meshed.
    ZEPH::Ref<VoxelBuffer> voxels;
    std::uint8_t lod = 0;
    // The volume's finisher's, made from the surfaces; null without a finisher or a mesh.
    std::shared_ptr<const VoxelMeshProduct> product;
};

struct MeshRequestInput
{
    // Made for the request, with the border voxels the mesher needs.
    ZEPH::Ref<VoxelBuffer> voxels;
    ZEPH::Vector3i position;
    std::uint8_t lod = 0;
};

// A volume's result record, owned by the terrain that registers the volume: mesh results go to
// the callback at once, data results wait in the list until the terrain empties it.
struct VolumeResultHandlers
{
    // The callback may take the result's contents.
    using MeshResultCallback = void (*)(void* context, MeshRequestResult&& result);

    MeshResultCallback meshResultCallback = nullptr;
    void* context = nullptr;
    // Each mesh request takes the finisher there is when it is queued.
    std::shared_ptr<const VoxelMeshFinisher> meshFinisher;
    std::vector<DataRequestResult> dataResults;
};

// The one object through which voxel terrains get work done off the main thread: block loads
// and saves on the streaming pool, meshing on the general pool, results handed back to their
// volume on the main thread (dropped when the volume is gone or its stream or mesher was
// replaced since), main-thread tasks run within a time budget, and the table of viewers that
// the terrains load and mesh around. Every operation belongs to the main thread.
class VoxelServer
{
public:
    static constexpr std::uint32_t STREAMING_WORKERS = 1;
    static constexpr std::uint32_t STREAMING_TASKS_PER_PICK = 16;
    static constexpr std::uint32_t STREAMING_REFRESH_MILLISECONDS = 300;
    static constexpr std::uint32_t GENERAL_WORKERS = 3;
    static constexpr std::uint32_t GENERAL_TASKS_PER_PICK = 1;
    static constexpr std::uint32_t GENERAL_REFRESH_MILLISECONDS = 200;
    static constexpr std::uint32_t TIME_SPREAD_BUDGET_MICROSECONDS = 8000;
    static constexpr std::int32_t DEFAULT_VIEW_DISTANCE = 128;
    static constexpr std::int32_t DEFAULT_DATA_BLOCK_SIZE = 16;
    static constexpr float UNSET_HIGHEST_VIEW_DISTANCE = 999999.0f;

    struct Viewer
    {
        // Given by whoever registers the viewer (the id of its scene), never read here.
        std::uint64_t context = 0;
        ZEPH::Vector3 position;
        std::int32_t viewDistance = DEFAULT_VIEW_DISTANCE;
        // Without it a viewer loads nothing.
        bool requiresVisuals = false;
    };
    using ViewerTable = std::unordered_map<std::uint64_t, Viewer>;

    // A volume's stream or meshers as its requests were made with: retiring one clears the
    // flag, which queued requests read from the workers.
    struct StreamingDependency
    {
        ZEPH::Ref<VoxelStream> stream;
        std::atomic<bool> valid{true};
    };
    struct MeshingDependency
    {
        // One a general worker, by the worker's index.
        std::array<ZEPH::Ref<VoxelMesher>, GENERAL_WORKERS> meshers;
        std::atomic<bool> valid{true};
    };
    // Replaced, never changed but for its highest view distance, so workers read it unlocked.
    struct PriorityDependencyShared
    {
        std::vector<ZEPH::Vector3> viewerPositions;
        std::atomic<float> highestViewDistance{UNSET_HIGHEST_VIEW_DISTANCE};
    };
    struct PriorityDependency
    {
        std::shared_ptr<PriorityDependencyShared> shared;
        ZEPH::Vector3 worldPosition;
        float dropDistanceSquared = 0.0f;
    };

    struct Volume
    {
        // 0 or 1 (the terrain's): kind 1 requests are never dropped for distance.
        std::int32_t kind = 0;
        VolumeResultHandlers* callbacks = nullptr;
        ZEPH::Ref<VoxelStream> stream;
        std::array<ZEPH::Ref<VoxelMesher>, GENERAL_WORKERS> meshers;
        std::int32_t dataBlockSize = DEFAULT_DATA_BLOCK_SIZE;
        std::shared_ptr<StreamingDependency> streamingDependency;
        std::shared_ptr<MeshingDependency> meshingDependency;
    };

    class BlockDataRequest;
    class BlockMeshRequest;

    // enabled is the world's voxel terrain switch; it gates the viewer operations only.
    explicit VoxelServer(bool enabled);
    // Waits for the streaming pool and drops its results, runs the time-spread tasks left, then
    // stops the general pool and the streaming pool.
    ~VoxelServer();
    VoxelServer(const VoxelServer&) = delete;
    VoxelServer& operator=(const VoxelServer&) = delete;

    // The main-thread step: applies the pools' results, runs time-spread tasks for up to the
    // budget (at least one), and renews the shared priority record.
    void process();
    void queue_spread_task(std::unique_ptr<IVoxelTimeSpreadTask> task);
    // Waits for the streaming pool and deletes its finished tasks unapplied.
    void drain_all_tasks();
    // Waits for the streaming pool, keeping its results for the next main-thread step.
    void wait_for_streaming() { m_streamingPool.wait_for_all_tasks(); }
    // Waits for the general pool (meshing), keeping its results for the next main-thread step.
    void wait_for_meshing() { m_generalPool.wait_for_all_tasks(); }
    std::size_t spread_task_count() const { return m_timeSpreadTasks.size(); }

    // A null callbacks record is fatal. Registering an id again starts its volume afresh.
    std::uint64_t register_volume(std::uint64_t volumeId, VolumeResultHandlers* callbacks, std::int32_t kind);
    // Retires the volume's stream dependency: queued loads become cancelled.
    void assign_volume_stream(std::uint64_t volumeId, const ZEPH::Ref<VoxelStream>& stream);
    // The mesher and two clones of it; results of the meshers before are dropped.
    void assign_volume_mesher(std::uint64_t volumeId, const ZEPH::Ref<VoxelMesher>& mesher);
    // The last volume's going drains the streaming pool.
    void unregister_volume(std::uint64_t volumeId);
    bool volume_exists(std::uint64_t volumeId) const { return m_volumes.count(volumeId) != 0; }

    // For an id that is not registered nothing happens.
    void queue_block_load(std::uint64_t volumeId, const ZEPH::Vector3i& blockPosition);
    void queue_block_save(std::uint64_t volumeId, const ZEPH::Ref<VoxelBuffer>& voxels, const ZEPH::Vector3i& blockPosition);
    void queue_block_mesh(std::uint64_t volumeId, const MeshRequestInput& input);

    // Outside the editor only, while enabled: a viewer at the origin at the default distance.
    void addViewer(std::uint64_t id, std::uint64_t context);
    // In the editor only, while enabled: a viewer that needs visuals.
    void addViewerAt(std::uint64_t id, std::uint64_t context, const ZEPH::Vector3& position, std::int32_t viewDistance);
    // These do nothing while disabled or for an id that is not registered.
    void removeViewer(std::uint64_t id);
    void setViewerDistance(std::uint64_t id, std::int32_t viewDistance);
    void setViewerPosition(std::uint64_t id, const ZEPH::Vector3& position);
    void setViewerRequiresVisuals(std::uint64_t id, bool requiresVisuals);
    bool getViewerRequiresVisuals(std::uint64_t id) const;
    bool hasViewer(std::uint64_t id) const { return m_viewers.count(id) != 0; }
    const ViewerTable& getViewers() const { return m_viewers; }

    bool isEnabled() const { return m_bEnabled; }

private:
    Volume* find_volume(std::uint64_t volumeId);
    Volume& find_or_create_volume(std::uint64_t volumeId);
    PriorityDependency make_priority_dependency(const Volume& volume) const;
    void run_time_spread_tasks();
    void renew_priority_record();
    Viewer* find_viewer(std::uint64_t id);

    std::unordered_map<std::uint64_t, Volume> m_volumes;
    ViewerTable m_viewers;
    std::shared_ptr<PriorityDependencyShared> m_pPriorityShared;
    bool m_bEnabled = false;
    VoxelThreadPool m_streamingPool;
    VoxelThreadPool m_generalPool;
    std::deque<std::unique_ptr<IVoxelTimeSpreadTask>> m_timeSpreadTasks;
};
}
