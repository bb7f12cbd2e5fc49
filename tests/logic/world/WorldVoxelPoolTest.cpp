/*
 * Checks the order in which a world takes down its voxel parts. The global memory pool exists
 * while the world lives and is gone after its reset, and a voxel server with loads still queued
 * runs them to the end while the pool is still there. One test looks at the pool and the editing
 * mode directly; the other gives the server a deliberately slow stream that counts its calls by
 * whether the pool was present.
 */
#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/VoxelEditingMode.h"
#include "logic/voxel/VoxelMemoryPool.h"
#include "logic/voxel/server/VoxelServer.h"
#include "logic/voxel/streams/VoxelStream.h"
#include "logic/world/World.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace
{
TEST(WorldVoxelPool, TheWorldHoldsThePoolForItsLifetimeAndAnswersTheEditingMode)
{
    LogCapture::install();
    auto world = std::make_unique<QUADRON::World>("voxels");
    QUADRON::VoxelMemoryPool* pool = QUADRON::VoxelMemoryPool::get();
    ASSERT_NE(pool, nullptr);

    ZEPH::Ref<QUADRON::VoxelBuffer> buffer(new QUADRON::VoxelBuffer());
    buffer->create(4, 4, 4);
    buffer->put_voxel(1, 0, 0, 0, 0);
    // The count matches one array of 4 x 4 x 4 = 64 voxels at one byte each.
    EXPECT_EQ(pool->memory_in_use(), 64u);

    EXPECT_FALSE(QUADRON::isVoxelEditingMode());
    world->setEditorType(2);
    EXPECT_TRUE(QUADRON::isVoxelEditingMode());

    world.reset();
    EXPECT_EQ(QUADRON::VoxelMemoryPool::get(), nullptr);
    EXPECT_FALSE(QUADRON::isVoxelEditingMode());
    // The buffer outlives the pool: its array goes back to the engine allocator.
    buffer.reset();
}

// A stream slow over each block, noting whether the memory pool was still there when it filled it.
class SlowFillingStream : public QUADRON::VoxelStream
{
public:
    void emerge_block(ZEPH::Ref<QUADRON::VoxelBuffer> buffer, const ZEPH::Vector3i&, std::int32_t) override
    {
        // The delay keeps blocks waiting when the world is reset: 20 loads of 5 ms are about 100
        // ms of work for one thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        (QUADRON::VoxelMemoryPool::get() != nullptr ? withPool : withoutPool).fetch_add(1);
        buffer->put_voxel(1, 0, 0, 0, QUADRON::VoxelBuffer::TYPE_CHANNEL);
    }

    // Atomic, so that fills running on several threads are counted without loss.
    std::atomic<int> withPool{0};
    std::atomic<int> withoutPool{0};
};

TEST(WorldVoxelPool, TheVoxelServerEndsItsWorkBeforeThePoolGoes)
{
    LogCapture::install();
    auto world = std::make_unique<QUADRON::World>("voxels");
    QUADRON::VoxelServer* server = world->getVoxelServer();
    ASSERT_NE(server, nullptr);
    // No "setting.json" turns the terrain on.
    EXPECT_FALSE(server->isEnabled());

    QUADRON::VolumeResultHandlers handlers;
    server->register_volume(1, &handlers, 1);
    ZEPH::Ref<SlowFillingStream> stream(new SlowFillingStream());
    server->assign_volume_stream(1, stream);
    constexpr int Loads = 20;
    for (int block = 0; block < Loads; ++block)
        server->queue_block_load(1, ZEPH::Vector3i(block, 0, 0));
    world.reset();
    // Queued loads are finished, not dropped. The test's own reference keeps the stream alive
    // after the world, so its counters can still be read.
    EXPECT_EQ(stream->withPool.load(), Loads);
    EXPECT_EQ(stream->withoutPool.load(), 0);
}
}

