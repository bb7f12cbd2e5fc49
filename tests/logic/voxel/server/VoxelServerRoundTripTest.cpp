/*
 * Runs a thousand loads and a thousand meshes through a real VoxelServer with block files and the
 * surface-nets mesher. A hundred blocks are saved first, so the loads meet both stored and absent
 * blocks. Results arrive while process() is stepped on the main thread, and counts per position
 * then show losses and duplicates.
 */
#include "logic/voxel/meshers/VoxelMesherSurfaceNets.h"
#include "logic/voxel/server/VoxelServer.h"
#include "logic/voxel/streams/VoxelStreamBlockFiles.h"

#include "tests/logic/voxel/meshers/SurfaceNetsFields.h"
#include "tests/logic/voxel/streams/VoxelStreamFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

namespace QUADRON
{
namespace
{
class VoxelServerRoundTrip : public VoxelStreamFixture
{
protected:
    static constexpr std::uint64_t VolumeId = 3;

    // Spreads the decimal digits over the axes: 347 becomes (7, 4, 3). The check on the loads
    // reverses it with x + 10y + 100z, so the two must change together.
    static ZEPH::Vector3i positionOf(int index) { return ZEPH::Vector3i(index % 10, index / 10 % 10, index / 100); }
    // Gives up silently after 60000 steps, at least a minute; the caller's own checks must notice
    // that the work is unfinished.
    void stepUntil(VoxelServer& server, const std::function<bool()>& done)
    {
        for (int step = 0; step < 60000 && !done(); ++step)
        {
            server.process();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

// The block files and the surface-nets mesher on the server's own workers: every request comes
// back once, on the main thread, whatever order the workers finish in.
TEST_F(VoxelServerRoundTrip, AThousandLoadsAndAThousandMeshesAllComeBackOnce)
{
    constexpr int Requests = 1000;
    constexpr int Saved = 100;
    struct Results
    {
        std::thread::id mainThread = std::this_thread::get_id();
        std::map<ZEPH::Vector3i, int> meshed;
        int offMainThread = 0;
    } results;
    VolumeResultHandlers handlers;
    handlers.context = &results;
    handlers.meshResultCallback = [](void* context, MeshRequestResult&& result) {
        auto* seen = static_cast<Results*>(context);
        // A meshed result adds 1 and anything else 1000, so a final count of exactly 1 means one
        // meshed result and nothing more. One mesh and one drop would give 1001.
        seen->meshed[result.position] += result.type == MeshRequestResult::RESULT_MESHED ? 1 : 1000;
        seen->offMainThread += std::this_thread::get_id() != seen->mainThread;
    };

    setEditing(true);
    ZEPH::Ref<VoxelStreamBlockFiles> files = VoxelStreamBlockFiles::createForTerrain("island", true, path("cache/1/").c_str());
    ASSERT_TRUE(files);
    // Declared after results and handlers, so it is destroyed before the objects its callbacks
    // write to.
    VoxelServer server(true);
    server.register_volume(VolumeId, &handlers, 1);
    server.assign_volume_stream(VolumeId, files);
    server.assign_volume_mesher(VolumeId, ZEPH::Ref<VoxelMesher>(new VoxelMesherSurfaceNets()));

    for (int index = 0; index < Saved; ++index)
    {
        ZEPH::Ref<VoxelBuffer> saved = block();
        // index + 1 keeps the stored value from being 0, which is what an unsaved block is
        // expected to read.
        saved->put_voxel(static_cast<std::uint64_t>(index + 1), 1, 2, 3, VoxelBuffer::TYPE_CHANNEL);
        server.queue_block_save(VolumeId, saved, positionOf(index));
    }
    stepUntil(server, [&] { return handlers.dataResults.size() == Saved; });
    ASSERT_EQ(handlers.dataResults.size(), static_cast<std::size_t>(Saved));
    // Removes the save results, since the wait below counts entries and must see loads only.
    handlers.dataResults.clear();

    // Ten inputs shared by the meshes: their workers take each one's lock in turn.
    std::vector<ZEPH::Ref<VoxelBuffer>> fields;
    for (int field = 0; field < 10; ++field)
        fields.push_back(makeField([field](int x, int y, int z) { return hillsVoxel(x, y, z, 3.0f * static_cast<float>(field)); }));
    for (int index = 0; index < Requests; ++index)
    {
        server.queue_block_load(VolumeId, positionOf(index));
        server.queue_block_mesh(VolumeId, MeshRequestInput{fields[static_cast<std::size_t>(index % 10)], positionOf(index), 0});
    }
    // Loads are counted by result but meshes by distinct position, so a repeated mesh cannot end
    // the wait early.
    stepUntil(server, [&] {
        return handlers.dataResults.size() == static_cast<std::size_t>(Requests) &&
               results.meshed.size() == static_cast<std::size_t>(Requests);
    });

    std::map<ZEPH::Vector3i, int> loaded;
    for (const DataRequestResult& result : handlers.dataResults)
    {
        ++loaded[result.position];
        ASSERT_TRUE(result.voxels);
        EXPECT_FALSE(result.dropped);
        const int index = result.position.x + 10 * result.position.y + 100 * result.position.z;
        const std::uint64_t expected = index < Saved ? static_cast<std::uint64_t>(index + 1) : 0;
        EXPECT_EQ(result.voxels->voxel_at(1, 2, 3, VoxelBuffer::TYPE_CHANNEL), expected) << index;
    }
    EXPECT_EQ(loaded.size(), static_cast<std::size_t>(Requests));
    for (const auto& [position, count] : loaded)
        EXPECT_EQ(count, 1);
    EXPECT_EQ(results.meshed.size(), static_cast<std::size_t>(Requests));
    for (const auto& [position, count] : results.meshed)
        EXPECT_EQ(count, 1);
    EXPECT_EQ(results.offMainThread, 0);
}
}
}
