#pragma once

#include "logic/voxel/server/IVoxelTask.h"
#include "logic/voxel/server/VoxelServer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QUADRON
{
// A block load or save for one volume, run on the streaming worker. A load that its volume's
// stream no longer backs is cancelled; every request comes back through apply_result, where
// only those made with the volume's current stream reach its data-result list.
class VoxelServer::BlockDataRequest : public IVoxelTask
{
public:
    enum Type : std::uint8_t
    {
        REQUEST_LOAD = 0,
        REQUEST_SAVE = 1,
    };

    BlockDataRequest(VoxelServer& server, std::uint64_t volumeId, const Volume& volume, Type type,
                     const ZEPH::Vector3i& position);

    void run(std::uint8_t threadIndex) override;
    void apply_result() override;
    std::int32_t current_priority() override;
    bool was_cancelled() override;

    ZEPH::Ref<VoxelBuffer> voxels;
    ZEPH::Vector3i position;
    std::uint64_t volumeId = 0;
    std::uint8_t lod = 0;
    std::uint8_t blockSize = 0;
    std::uint8_t type = REQUEST_LOAD;
    bool hasRun = false;
    bool tooFar = false;
    // Loads only.
    PriorityDependency priorityDependency;
    std::shared_ptr<StreamingDependency> streamingDependency;

private:
    VoxelServer& m_server;
};

// The mesh of one block for one volume, built on a general worker with that worker's mesher
// while the input buffer is locked exclusively, then given to the volume's finisher there.
class VoxelServer::BlockMeshRequest : public IVoxelTask
{
public:
    BlockMeshRequest(VoxelServer& server, std::uint64_t volumeId, const Volume& volume, const MeshRequestInput& input);

    void run(std::uint8_t threadIndex) override;
    void apply_result() override;
    std::int32_t current_priority() override;
    bool was_cancelled() override;

    ZEPH::Ref<VoxelBuffer> voxels;
    ZEPH::Vector3i position;
    std::uint64_t volumeId = 0;
    std::uint8_t lod = 0;
    bool hasMesh = false;
    bool tooFar = false;
    PriorityDependency priorityDependency;
    std::shared_ptr<MeshingDependency> meshingDependency;
    std::shared_ptr<const VoxelMeshFinisher> finisher;
    std::vector<VoxelMeshSurface> surfaces;
    std::shared_ptr<const VoxelMeshProduct> product;

private:
    VoxelServer& m_server;
};
}
