#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/VoxelEditingMode.h"
#include "logic/voxel/VoxelMemoryPool.h"
#include "logic/world/World.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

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
}
