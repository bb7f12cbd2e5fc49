/*
 * Drives VoxelServer through its public calls with recording streams, meshers and tasks, then
 * compares the event log and the results handed back. Requests go to worker pools; process() on
 * the test's thread brings their results to the volume's handlers. Gates hold a worker inside a
 * call so that a test can arrange the queue behind it, and must be opened before the test waits
 * for that work. A test clock makes the time-spread budget exact, without real delays.
 */
#include "logic/voxel/server/VoxelServer.h"

#include "engine/log/Log.h"
#include "logic/voxel/server/VoxelServerRequests.h"

#include "tests/engine/log/MessageRecorder.h"
#include "tests/logic/voxel/VoxelPoolFixture.h"
#include "tests/logic/voxel/server/VoxelServerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace QUADRON
{
namespace
{
using Events = std::vector<std::string>;

// A terrain's side of the server: one volume of kind 1 whose mesh results are kept.
class VoxelServerTest : public VoxelPoolFixture
{
protected:
    static constexpr std::uint64_t VolumeId = 42;

    void SetUp() override
    {
        VoxelPoolFixture::SetUp();
        // Asked for on the test's own thread before the server exists; the mesh callback compares
        // its thread with this one.
        RecordingTask::mainThread();
        // The callback is a plain function without captures, so it reaches the fixture through
        // this pointer.
        handlers.context = this;
        handlers.meshResultCallback = [](void* context, MeshRequestResult&& result) {
            auto* test = static_cast<VoxelServerTest*>(context);
            test->meshResults.push_back(std::move(result));
            test->meshResultsOffMainThread += std::this_thread::get_id() != RecordingTask::mainThread();
        };
        server = std::make_unique<VoxelServer>(true);
        server->register_volume(VolumeId, &handlers, 1);
    }
    void TearDown() override
    {
        // The server goes before the base fixture ends, because its outstanding requests can still
        // hold voxel buffers.
        server.reset();
        VoxelPoolFixture::TearDown();
    }

    // With a gate, a test can wait until a call has reached the stream and hold it there until the
    // gate is opened.
    ZEPH::Ref<VoxelStream> stream(const std::string& name, Gate* gate = nullptr)
    {
        return ZEPH::Ref<VoxelStream>(new RecordingStream(log, name, gate));
    }
    ZEPH::Ref<VoxelMesher> mesher(const std::string& name, bool givesSurface = true, Gate* gate = nullptr)
    {
        return ZEPH::Ref<VoxelMesher>(new RecordingMesher(log, name, givesSurface, gate));
    }
    static ZEPH::Ref<VoxelBuffer> block(std::uint64_t type = 0)
    {
        ZEPH::Ref<VoxelBuffer> buffer(new VoxelBuffer());
        buffer->create(4, 4, 4);
        buffer->fill(type, VoxelBuffer::TYPE_CHANNEL);
        return buffer;
    }
    void meshBlock(const ZEPH::Vector3i& position, std::uint64_t volume = VolumeId)
    {
        server->queue_block_mesh(volume, MeshRequestInput{block(), position, 0});
    }
    // Steps until done (or a few seconds have passed).
    void processUntil(const std::function<bool()>& done)
    {
        // The condition is tested before the first step, so process() is not called when it
        // already holds. Running out of steps is not reported, which is why tests assert the
        // outcome again afterwards.
        for (int step = 0; step < 5000 && !done(); ++step)
        {
            server->process();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void processUntilMeshResults(std::size_t count)
    {
        processUntil([&] { return meshResults.size() >= count; });
    }
    std::vector<std::string> streamCalls() const
    {
        std::vector<std::string> calls;
        // The spaces around the words matter: "files load 16,0,0" is kept, while the closing event
        // "files loaded" is not. The list therefore holds calls that began, whether or not they
        // ended.
        for (const std::string& event : log.events())
            if (event.find(" load ") != std::string::npos || event.find(" store ") != std::string::npos)
                calls.push_back(event);
        return calls;
    }

    // Every priority update falls due at once.
    TestVoxelClock clock{1000};
    CallLog log;
    VolumeResultHandlers handlers;
    std::vector<MeshRequestResult> meshResults;
    int meshResultsOffMainThread = 0;
    // Last of the members, so it is destroyed first and the clock, log and handlers above outlive
    // it.
    std::unique_ptr<VoxelServer> server;
};

TEST(VoxelServerLifetime, ConstructionAndDestructionAreLoggedAtDebugLevel)
{
    for (const bool enabled : {false, true})
    {
        SCOPED_TRACE(enabled);
        ZEPH::MessageRecorder recorder;
        // The temporary pointer is reset at once, so creation and destruction both fall within the
        // recorder's life.
        std::make_unique<VoxelServer>(enabled).reset();
        const auto messages = recorder.messages();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].text, std::string("[VoxelServer] VoxelServer created! isEnableVoxelTerrain? ") + (enabled ? "1" : "0"));
        EXPECT_EQ(messages[1].text, "VoxelServer::~VoxelServer()");
        for (const Platform::LogMessage& message : messages)
            EXPECT_EQ(message.level, ZEPH::LogLevels::Debug);
    }
}

TEST_F(VoxelServerTest, SavesRunBeforeLoadsOnTheStreamingPool)
{
    Gate gate;
    server->assign_volume_stream(VolumeId, stream("files", &gate));
    server->queue_block_load(VolumeId, ZEPH::Vector3i(9, 9, 9));
    // The worker must already be inside the first load. If that load were still queued, the saves
    // would overtake it and the expected order would not hold.
    gate.waitForArrivals(1);
    server->queue_block_load(VolumeId, ZEPH::Vector3i(1, 0, 0));
    server->queue_block_save(VolumeId, block(3), ZEPH::Vector3i(2, 0, 0));
    server->queue_block_load(VolumeId, ZEPH::Vector3i(3, 0, 0));
    server->queue_block_save(VolumeId, block(5), ZEPH::Vector3i(4, 0, 0));
    gate.open();
    server->drain_all_tasks();
    // Saves come first in the order queued, then the loads in theirs. A load is logged with the
    // block position times 16 (9 becomes 144, 3 becomes 48), a store with the position as queued.
    EXPECT_EQ(streamCalls(), (Events{"files load 144,144,144 size 16 lod 0", "files store 2,0,0 type 3",
                                     "files store 4,0,0 type 5", "files load 16,0,0 size 16 lod 0",
                                     "files load 48,0,0 size 16 lod 0"}));
}

// Loads a block wholly outside the surface at x = 0 and a block crossing it elsewhere, both
// with distance arrays.
class SurfaceStream : public VoxelStream
{
public:
    void emerge_block(ZEPH::Ref<VoxelBuffer> buffer, const ZEPH::Vector3i& origin, std::int32_t) override
    {
        buffer->fill(3, VoxelBuffer::TYPE_CHANNEL);
        buffer->fill(250, VoxelBuffer::DISTANCE_CHANNEL);
        // Forces a full array even though each entry is 250, so the test can tell whether the
        // server folds it back into a single value.
        buffer->expand_channel(VoxelBuffer::DISTANCE_CHANNEL);
        // One differing voxel is enough to make the channel uneven, and its array must then
        // survive.
        if (origin.x != 0)
            buffer->put_voxel(10, 1, 1, 1, VoxelBuffer::DISTANCE_CHANNEL);
    }
    void store_block(ZEPH::Ref<VoxelBuffer>, const ZEPH::Vector3i&, std::int32_t) override {}
};

TEST_F(VoxelServerTest, ALoadedBlockOfOneDistanceKeepsNoDistanceArray)
{
    server->assign_volume_stream(VolumeId, ZEPH::Ref<VoxelStream>(new SurfaceStream()));
    server->queue_block_load(VolumeId, ZEPH::Vector3i(0, 0, 0));
    server->queue_block_load(VolumeId, ZEPH::Vector3i(1, 0, 0));
    processUntil([&] { return handlers.dataResults.size() == 2; });
    ASSERT_EQ(handlers.dataResults.size(), 2u);
    for (const DataRequestResult& result : handlers.dataResults)
    {
        SCOPED_TRACE(result.position.x);
        ASSERT_TRUE(result.voxels);
        const VoxelBuffer& voxels = *result.voxels;
        // Only the block at x = 0 may be compressed. The value checks that follow make sure that
        // folding the channel loses nothing and leaves the type channel alone.
        EXPECT_EQ(voxels.is_channel_compressed(VoxelBuffer::DISTANCE_CHANNEL), result.position.x == 0);
        EXPECT_EQ(voxels.voxel_at(0, 0, 0, VoxelBuffer::DISTANCE_CHANNEL), 250u);
        EXPECT_EQ(voxels.voxel_at(1, 1, 1, VoxelBuffer::DISTANCE_CHANNEL), result.position.x == 0 ? 250u : 10u);
        EXPECT_EQ(voxels.voxel_at(1, 1, 1, VoxelBuffer::TYPE_CHANNEL), 3u);
    }
}

TEST_F(VoxelServerTest, PrioritiesFollowTheLevelOfDetailAlone)
{
    // The published record puts every request and every viewer at the origin.
    server->addViewer(1, 0);
    server->process();
    const VoxelServer::Volume volume;
    VoxelServer::BlockDataRequest load(*server, VolumeId, volume, VoxelServer::BlockDataRequest::REQUEST_LOAD,
                                       ZEPH::Vector3i(3, 4, 5));
    VoxelServer::BlockDataRequest save(*server, VolumeId, volume, VoxelServer::BlockDataRequest::REQUEST_SAVE,
                                       ZEPH::Vector3i(3, 4, 5));
    VoxelServer::BlockMeshRequest mesh(*server, VolumeId, volume, MeshRequestInput{block(), ZEPH::Vector3i(3, 4, 5), 0});
    VoxelServer::BlockMeshRequest coarse(*server, VolumeId, volume, MeshRequestInput{block(), ZEPH::Vector3i(3, 4, 5), 3});
    // Each level of detail takes 10000 off: level 0 gives 320000, and level 3 gives 320000 - 30000
    // = 290000. A save has 0, the lower number, in keeping with saves running before loads.
    const struct
    {
        IVoxelTask& task;
        std::int32_t priority;
    } cases[] = {{load, 320000}, {save, 0}, {mesh, 320000}, {coarse, 290000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.priority);
        EXPECT_EQ(c.task.current_priority(), c.priority);
        EXPECT_FALSE(c.task.was_cancelled());
    }
}

TEST_F(VoxelServerTest, ANewStreamCancelsTheQueuedLoadsAndDropsTheirResults)
{
    Gate gate;
    server->assign_volume_stream(VolumeId, stream("old", &gate));
    server->queue_block_load(VolumeId, ZEPH::Vector3i(0, 0, 0));
    // Holds the first load inside the old stream, so the next two are certainly still queued when
    // the stream is replaced.
    gate.waitForArrivals(1);
    server->queue_block_load(VolumeId, ZEPH::Vector3i(1, 0, 0));
    server->queue_block_load(VolumeId, ZEPH::Vector3i(2, 0, 0));
    server->assign_volume_stream(VolumeId, stream("new"));
    server->queue_block_load(VolumeId, ZEPH::Vector3i(5, 0, 0));
    gate.open();
    processUntil([&] { return !handlers.dataResults.empty(); });
    // One result is already there at this point. Draining and stepping once more gives a stale
    // result from the old stream the chance to appear, so that the count of 1 means something.
    server->drain_all_tasks();
    server->process();
    // The load that had begun runs to its end on the old stream, yet its result is dropped; the
    // two queued behind it never reach a stream. The new load is at 5 * 16 = 80.
    EXPECT_EQ(streamCalls(), (Events{"old load 0,0,0 size 16 lod 0", "new load 80,0,0 size 16 lod 0"}));
    ASSERT_EQ(handlers.dataResults.size(), 1u);
    const DataRequestResult& result = handlers.dataResults[0];
    EXPECT_EQ(result.type, DataRequestResult::RESULT_LOADED);
    EXPECT_EQ(result.position, ZEPH::Vector3i(5, 0, 0));
    EXPECT_FALSE(result.dropped);
    ASSERT_TRUE(result.voxels);
    EXPECT_EQ(result.voxels->voxel_at(1, 2, 3, VoxelBuffer::TYPE_CHANNEL), 7u);
}

TEST_F(VoxelServerTest, ANewMesherLetsTheQueuedMeshesRunWithTheOldOneAndDropsThem)
{
    Gate gate;
    server->assign_volume_mesher(VolumeId, mesher("old", true, &gate));
    EXPECT_EQ(log.count("old cloned"), 2u);
    for (int block = 0; block < 5; ++block)
        meshBlock(ZEPH::Vector3i(block, 0, 0));
    // Waits until each general worker is held in the old mesher, so the replacement happens with
    // meshes both running and queued.
    gate.waitForArrivals(static_cast<int>(VoxelServer::GENERAL_WORKERS));
    server->assign_volume_mesher(VolumeId, mesher("new"));
    meshBlock(ZEPH::Vector3i(9, 9, 9));
    gate.open();
    // Unlike queued loads, queued meshes are not cancelled: all five must end on the old mesher,
    // and only their results are discarded.
    processUntil([&] { return !meshResults.empty() && log.count("old mesh ends") == 5; });
    // A mesh is logged as ended before its result can be collected, so a short pause and one more
    // step let a wrongly kept result turn up.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    server->process();
    EXPECT_EQ(log.count("old mesh ends"), 5u);
    EXPECT_EQ(log.count("new mesh ends"), 1u);
    ASSERT_EQ(meshResults.size(), 1u);
    EXPECT_EQ(meshResults[0].position, ZEPH::Vector3i(9, 9, 9));
}

TEST_F(VoxelServerTest, AMeshWithoutSurfacesComesBackDropped)
{
    struct Case
    {
        bool givesSurface;
        std::int32_t type;
    };
    const Case cases[] = {{true, MeshRequestResult::RESULT_MESHED}, {false, MeshRequestResult::RESULT_DROPPED}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.givesSurface);
        meshResults.clear();
        server->assign_volume_mesher(VolumeId, mesher("terrain", c.givesSurface));
        const ZEPH::Ref<VoxelBuffer> voxels = block();
        server->queue_block_mesh(VolumeId, MeshRequestInput{voxels, ZEPH::Vector3i(1, 2, 3), 0});
        processUntilMeshResults(1);
        ASSERT_EQ(meshResults.size(), 1u);
        const MeshRequestResult& result = meshResults[0];
        EXPECT_EQ(result.type, c.type);
        EXPECT_EQ(result.surfaces.size(), c.givesSurface ? 1u : 0u);
        EXPECT_EQ(result.position, ZEPH::Vector3i(1, 2, 3));
        // Even a dropped result must hand back the very buffer that was queued, not a copy.
        EXPECT_EQ(result.voxels.get(), voxels.get());
        EXPECT_EQ(meshResultsOffMainThread, 0);
    }
}

// The volume's finisher runs on the worker that meshed the block, and only for a mesh with
// surfaces; its product comes back with the result.
TEST_F(VoxelServerTest, TheFinisherMakesItsProductOnTheMeshingWorker)
{
    struct Made : VoxelMeshProduct
    {
        std::size_t surfaces = 0;
        bool offMainThread = false;
    };
    struct Finisher : VoxelMeshFinisher
    {
        // Runs on a worker through a const method and writes only to the product it has just made,
        // so it needs no lock.
        std::shared_ptr<const VoxelMeshProduct> finish(const std::vector<VoxelMeshSurface>& surfaces) const override
        {
            auto made = std::make_shared<Made>();
            made->surfaces = surfaces.size();
            made->offMainThread = std::this_thread::get_id() != RecordingTask::mainThread();
            return made;
        }
    };
    // Set after the volume was registered; the server was given the address of handlers, so it
    // sees the change. It is in place before the first mesh is queued.
    handlers.meshFinisher = std::make_shared<Finisher>();
    for (const bool givesSurface : {true, false})
    {
        SCOPED_TRACE(givesSurface);
        meshResults.clear();
        server->assign_volume_mesher(VolumeId, mesher("terrain", givesSurface));
        meshBlock(ZEPH::Vector3i(1, 2, 3));
        processUntilMeshResults(1);
        ASSERT_EQ(meshResults.size(), 1u);
        // The cast gives null for a missing product too, which is the expected outcome for the
        // mesh without surfaces.
        const auto* made = dynamic_cast<const Made*>(meshResults[0].product.get());
        EXPECT_EQ(made != nullptr, givesSurface);
        if (made != nullptr)
        {
            EXPECT_EQ(made->surfaces, 1u);
            EXPECT_TRUE(made->offMainThread);
        }
    }
}

TEST_F(VoxelServerTest, ASaveCopiesTheBlockOnlyOnceItsMeshHasLetGo)
{
    Gate gate;
    server->assign_volume_stream(VolumeId, stream("files"));
    server->assign_volume_mesher(VolumeId, mesher("terrain", true, &gate));
    const ZEPH::Ref<VoxelBuffer> shared = block(3);
    server->queue_block_mesh(VolumeId, MeshRequestInput{shared, ZEPH::Vector3i(), 0});
    gate.waitForArrivals(1);
    server->queue_block_save(VolumeId, shared, ZEPH::Vector3i(6, 0, 0));
    // Gives the streaming worker time to store too early. The pause cannot cause a false failure,
    // since the mesh still holds the block until the gate opens.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(log.count("files store 6,0,0 type 3"), 0u);
    gate.open();
    server->drain_all_tasks();
    // The order is the proof: the store stands after the end of the mesh, although the two run on
    // different pools.
    EXPECT_EQ(log.events(), (Events{"terrain cloned", "terrain cloned", "terrain mesh begins", "terrain mesh ends",
                                    "files store 6,0,0 type 3"}));
}

TEST_F(VoxelServerTest, RemovingTheOnlyVolumeWaitsForTheStreamingPoolAndDiscardsItsResults)
{
    Gate streamGate;
    Gate meshGate;
    server->assign_volume_stream(VolumeId, stream("files", &streamGate));
    server->assign_volume_mesher(VolumeId, mesher("terrain", true, &meshGate));
    meshBlock(ZEPH::Vector3i(1, 1, 1));
    meshGate.waitForArrivals(1);
    for (int block = 0; block < 3; ++block)
        server->queue_block_load(VolumeId, ZEPH::Vector3i(block, 0, 0));
    streamGate.waitForArrivals(1);
    // The gate has to be opened from a second thread, because unregister_volume blocks this one
    // until the streaming pool is done. Opening it after that call would hang the test.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        streamGate.open();
    });
    ZEPH::MessageRecorder recorder;
    server->unregister_volume(VolumeId);
    // Loads that had begun have ended; the rest were cancelled, and none is applied.
    EXPECT_GE(log.count("files loaded"), 1u);
    // As many loads ended as began, so none was still running when unregister_volume returned.
    EXPECT_EQ(log.count("files loaded"), streamCalls().size());
    opener.join();
    // Opened only after the volume is gone: removal does not wait for the mesh, whose late result
    // must find no volume and log exactly one line.
    meshGate.open();
    const auto lostMeshLines = [&] {
        std::size_t lines = 0;
        for (const Platform::LogMessage& message : recorder.messages())
            lines += message.text == "Mesh request response came back but volume wasn't found";
        return lines;
    };
    processUntil([&] { return lostMeshLines() != 0; });
    EXPECT_EQ(lostMeshLines(), 1u);
    // Load results are discarded during the removal itself, so none is left to look for its volume
    // in a later step.
    for (const Platform::LogMessage& message : recorder.messages())
        EXPECT_NE(message.text, "Stream data request response came back but volume wasn't found");
    EXPECT_TRUE(handlers.dataResults.empty());
    EXPECT_TRUE(meshResults.empty());
}

TEST_F(VoxelServerTest, RequestsForAnUnregisteredVolumeDoNothing)
{
    server->assign_volume_stream(VolumeId, stream("files"));
    server->assign_volume_mesher(VolumeId, mesher("terrain"));
    constexpr std::uint64_t Unknown = 7;
    server->queue_block_load(Unknown, ZEPH::Vector3i(1, 0, 0));
    server->queue_block_save(Unknown, block(), ZEPH::Vector3i(1, 0, 0));
    server->queue_block_mesh(Unknown, MeshRequestInput{block(), ZEPH::Vector3i(1, 0, 0), 0});
    // A request of the registered volume behind them shows that the pools have got that far.
    meshBlock(ZEPH::Vector3i(2, 0, 0));
    server->drain_all_tasks();
    processUntilMeshResults(1);
    EXPECT_FALSE(server->volume_exists(Unknown));
    EXPECT_TRUE(streamCalls().empty());
    EXPECT_EQ(log.count("terrain mesh begins"), 1u);
    ASSERT_EQ(meshResults.size(), 1u);
    EXPECT_EQ(meshResults[0].position, ZEPH::Vector3i(2, 0, 0));
}

// Advances the test clock by its cost when it runs.
class CostlyTask : public IVoxelTimeSpreadTask
{
public:
    CostlyTask(CallLog& log, TestVoxelClock& clock, int number, std::uint64_t microseconds)
        : m_log(log), m_clock(clock), m_nNumber(number), m_nMicroseconds(microseconds)
    {
    }
    void run() override
    {
        // The clock moves only by the cost of tasks, so the number run in a step follows from the
        // costs and not from the speed of the machine.
        m_log.add("spread " + std::to_string(m_nNumber));
        m_clock.advanceMicroseconds(m_nMicroseconds);
    }

private:
    CallLog& m_log;
    TestVoxelClock& m_clock;
    int m_nNumber;
    std::uint64_t m_nMicroseconds;
};

TEST_F(VoxelServerTest, TimeSpreadTasksRunWithinTheBudgetAndAtLeastOneAStep)
{
    struct Case
    {
        std::uint64_t cost;
        std::size_t perStep;
    };
    // A further task starts only if the time already spent leaves room: after 7999 a second one
    // runs, after 9000 it does not, and two of 5000 fill a step. The 9000 row also shows that one
    // task always runs, and free tasks all run at once.
    const Case cases[] = {{5000, 2}, {9000, 1}, {7999, 2}, {0, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cost);
        CallLog spread;
        for (int task = 0; task < 10; ++task)
            server->queue_spread_task(std::make_unique<CostlyTask>(spread, clock, task, c.cost));
        server->process();
        EXPECT_EQ(spread.events().size(), c.perStep);
        server->process();
        // The second step must do as much as the first, up to the ten there are: 2 * 10 is capped
        // at 10 for the free tasks.
        EXPECT_EQ(spread.events().size(), std::min<std::size_t>(10, 2 * c.perStep));
        // Empties the queue before the row ends. The tasks refer to this row's log, and leftovers
        // would also disturb the next row's counts. The loop ends because a step runs at least one
        // task.
        while (spread.events().size() < 10)
            server->process();
    }
}

TEST_F(VoxelServerTest, DestroyingTheServerRunsTheTimeSpreadTasksLeftInOrder)
{
    CallLog spread;
    for (int task = 0; task < 10; ++task)
        server->queue_spread_task(std::make_unique<CostlyTask>(spread, clock, task, 5000));
    server->process();
    // The step before ran two tasks of 5000, so the destructor has eight left to run, with no
    // budget to stop it. The log and clock they use must still exist here.
    server.reset();
    Events expected;
    for (int task = 0; task < 10; ++task)
        expected.push_back("spread " + std::to_string(task));
    EXPECT_EQ(spread.events(), expected);
}
}
}
