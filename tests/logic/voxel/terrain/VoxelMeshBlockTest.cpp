/*
 * Checks what a mesh block keeps from a padded voxel buffer: its origin, and its types as either
 * an array copied into pool memory or one uniform value. The block owns that array, gives it back
 * when it saves again or is destroyed, and type_at reads whichever form is present. The tests
 * follow ownership through the pool's memory count, so the order of saves, scopes and measurements
 * matters.
 */
#include "logic/voxel/terrain/VoxelMeshBlock.h"

#include "engine/log/LogConfig.h"
#include "logic/voxel/VoxelBuffer.h"
#include "tests/engine/log/MessageRecorder.h"
#include "tests/logic/voxel/VoxelPoolFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace QUADRON
{
namespace
{
using VoxelMeshBlockTest = VoxelPoolFixture;
using ZEPH::Vector3i;

std::unique_ptr<VoxelMeshBlock> newBlock(const Vector3i& position = Vector3i(1, 0, 0))
{
    // create returns a raw pointer that the caller owns; the unique_ptr deletes the block, which
    // also returns its type array.
    return std::unique_ptr<VoxelMeshBlock>(VoxelMeshBlock::create(position, 16, 0));
}

ZEPH::Ref<VoxelBuffer> paddedBuffer()
{
    ZEPH::Ref<VoxelBuffer> voxels(new VoxelBuffer());
    voxels->create(20, 20, 20);
    return voxels;
}

TEST_F(VoxelMeshBlockTest, TheOriginIsThePositionTimesTheBlockSizeAtItsLod)
{
    auto block = newBlock();
    EXPECT_EQ(block->m_origin, Vector3i(16, 0, 0));
    EXPECT_EQ(block->m_meshOffset, ZEPH::Vector3(0.0f));
    EXPECT_EQ(block->m_typeSize, Vector3i(0));
    // At lod 1 a block spans 16 * 2 = 32 units, so (-1, 2, 3) starts at (-32, 64, 96).
    std::unique_ptr<VoxelMeshBlock> coarse(VoxelMeshBlock::create(Vector3i(-1, 2, 3), 16, 1));
    EXPECT_EQ(coarse->m_origin, Vector3i(-32, 64, 96));
}

TEST_F(VoxelMeshBlockTest, ATypeArrayIsCopiedFromThePoolAndGoesBackToIt)
{
    auto voxels = paddedBuffer();
    voxels->put_voxel(5, 3, 4, 6, VoxelBuffer::TYPE_CHANNEL);
    voxels->put_voxel(9, 19, 19, 19, VoxelBuffer::TYPE_CHANNEL);
    // Measured after the writes, so that memory the buffer already holds is not counted as the
    // block's.
    const std::uint64_t before = pool().memory_in_use();
    {
        auto block = newBlock();
        block->saveTypeChannelWithPadding(voxels);
        EXPECT_EQ(block->m_typeSize, Vector3i(20));
        ASSERT_NE(block->m_typeData, nullptr);
        // One byte per voxel: 20 * 20 * 20.
        EXPECT_EQ(block->m_typeDataSize, 8000u);
        EXPECT_EQ(pool().memory_in_use(), before + 8000);
        EXPECT_EQ(block->type_at(Vector3i(3, 4, 6)), 5);
        EXPECT_EQ(block->type_at(Vector3i(19, 19, 19)), 9);
        // The first voxel with x and y swapped, which would read 5 if the axes were mixed up.
        EXPECT_EQ(block->type_at(Vector3i(4, 3, 6)), 0);
        // A copy: later edits of the buffer do not reach it.
        voxels->put_voxel(1, 3, 4, 6, VoxelBuffer::TYPE_CHANNEL);
        EXPECT_EQ(block->type_at(Vector3i(3, 4, 6)), 5);
        // Saving again gives the earlier copy back first.
        block->saveTypeChannelWithPadding(voxels);
        // Without the return of the first array this would be 16000 above the start.
        EXPECT_EQ(pool().memory_in_use(), before + 8000);
        EXPECT_EQ(block->type_at(Vector3i(3, 4, 6)), 1);
    }
    EXPECT_EQ(pool().memory_in_use(), before);
    // The returned array stays in the pool for reuse, and idle arrays do not count as memory in
    // use.
    EXPECT_GE(pool().idle_array_count(8000), 1u);
}

TEST_F(VoxelMeshBlockTest, SingleValuedChannelsKeepOneTypeUnlessTheDistanceHasAnArray)
{
    struct Case
    {
        const char* name;
        bool distanceArray;
        std::uint8_t expectedUniform;
        const char* error;
    } cases[] = {
        {"type and distance single-valued", false, 7, nullptr},
        {"distance array beside a single type", true, 4, "invalid state"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        auto voxels = paddedBuffer();
        voxels->fill(7, VoxelBuffer::TYPE_CHANNEL);
        // One differing voxel is enough to give the distance channel an array, while the type
        // channel stays single-valued.
        if (test.distanceArray)
            voxels->put_voxel(12, 1, 2, 3, VoxelBuffer::DISTANCE_CHANNEL);
        auto block = newBlock();
        // Differs from the filled type 7, so the result shows whether the save took the buffer's
        // type or left the block's value alone.
        block->m_uniformType = 4;
        ZEPH::MessageRecorder recorder;
        block->saveTypeChannelWithPadding(voxels);
        EXPECT_EQ(block->m_typeData, nullptr);
        EXPECT_EQ(block->m_typeDataSize, 0u);
        EXPECT_EQ(block->m_uniformType, test.expectedUniform);
        // With no array, any position reads the uniform type.
        EXPECT_EQ(block->type_at(Vector3i(2, 2, 2)), test.expectedUniform);
        const auto messages = recorder.messages();
        ASSERT_EQ(messages.size(), test.error != nullptr ? 1u : 0u);
        if (test.error != nullptr)
        {
            EXPECT_EQ(messages[0].level, ZEPH::LogLevels::Error);
            EXPECT_EQ(messages[0].text, test.error);
        }
    }
}
}
}
