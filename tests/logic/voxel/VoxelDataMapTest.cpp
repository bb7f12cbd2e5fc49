/*
 * Checks VoxelDataMap, which stores cubic voxel buffers as blocks and splits a voxel position into
 * a block position and an offset inside that block. Writes create missing blocks, while reads of
 * missing ones fall back to the channel defaults. Each stored block holds a reference to its map,
 * so a map with blocks keeps itself alive. For that reason every case that stores blocks clears or
 * erases them before it ends.
 */
#include "logic/voxel/VoxelDataMap.h"

#include "engine/log/LogConfig.h"
#include "logic/voxel/VoxelFatalError.h"
#include "tests/engine/log/MessageRecorder.h"
#include "tests/logic/voxel/VoxelPoolFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace QUADRON
{
namespace
{
using VoxelDataMapTest = VoxelPoolFixture;

ZEPH::Ref<VoxelDataMap> newMap()
{
    return ZEPH::Ref<VoxelDataMap>(new VoxelDataMap());
}

TEST_F(VoxelDataMapTest, BlockSizeExponentStaysWithinOneToEight)
{
    // An accepted exponent gives the size 1 << pow2 and the mask size - 1, so 8 gives 256 and 255.
    // A refused one logs an error and leaves the map at 16 and 15.
    struct Case
    {
        std::uint32_t pow2;
        std::int32_t size;
        std::uint32_t mask;
        const char* error;
    } cases[] = {
        {0, 16, 15, "Block size is too small"},
        {9, 16, 15, "Block size is too big"},
        {8, 256, 255, nullptr},
        {1, 2, 1, nullptr},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.pow2);
        ZEPH::MessageRecorder recorder;
        auto map = newMap();
        map->set_block_size_pow2(test.pow2);
        EXPECT_EQ(map->get_block_size(), test.size);
        EXPECT_EQ(map->get_block_size_mask(), test.mask);
        const auto messages = recorder.messages();
        ASSERT_EQ(messages.size(), test.error != nullptr ? 1u : 0u);
        if (test.error != nullptr)
        {
            EXPECT_EQ(messages[0].level, ZEPH::LogLevels::Error);
            EXPECT_EQ(messages[0].text, test.error);
        }
    }
}

TEST_F(VoxelDataMapTest, AnEmptyMapReadsTheDefaultVoxel)
{
    auto map = newMap();
    const ZEPH::Vector3i p(123, -77, 5);
    EXPECT_EQ(map->read_voxel(p, 1), 254u);
    EXPECT_FLOAT_EQ(map->read_voxel_f(p, 1), 1.0f);
    EXPECT_EQ(map->read_voxel(p, 0), 0u);
    // Channel 7 is the last one; channel 8 does not exist and reads as 0.
    EXPECT_EQ(map->read_voxel(p, 7), 0u);
    EXPECT_EQ(map->read_voxel(p, 8), 0u);
    EXPECT_EQ(map->read_voxel_f(p, 8), 0.0f);
    // Reading must not create blocks, or mere lookups would make the map grow.
    EXPECT_EQ(map->get_block_count(), 0u);
}

TEST_F(VoxelDataMapTest, WritingCreatesTheBlockWithTheDefaultsAndClampsNegativeValues)
{
    auto map = newMap();
    const ZEPH::Vector3i voxel(-1, -1, -1);
    // Block positions round down, not towards zero: voxel -1 is in block -1, at offset -1 & 15 =
    // 15. Truncation would put it in block 0.
    EXPECT_EQ(map->voxel_to_block(voxel), ZEPH::Vector3i(-1));
    EXPECT_EQ(map->to_local(voxel), ZEPH::Vector3i(15));

    // The negative value ends up as the channel's largest, 255, and not as 0.
    map->write_voxel(-5, voxel, 0);
    VoxelDataBlock* block = map->find_block(ZEPH::Vector3i(-1));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->m_voxels->get_size(), ZEPH::Vector3i(16));
    EXPECT_EQ(block->m_voxels->voxel_at(15, 15, 15, 0), 255u);
    EXPECT_EQ(map->read_voxel(voxel, 0), 255u);
    // Voxel -16 is the opposite corner of the same block, -16 & 15 = 0, so this reads a channel of
    // an existing block that was not written.
    EXPECT_EQ(map->read_voxel(ZEPH::Vector3i(-16), 1), 254u);
    EXPECT_TRUE(block->m_voxels->is_channel_compressed(1));
    EXPECT_EQ(block->m_map.get(), map.get());

    // At 8 bits -1 is stored as 0. The write lands in the block already there, so the count stays
    // at 1.
    map->write_voxel_f(-1.0f, ZEPH::Vector3i(-16), 1);
    EXPECT_EQ(map->read_voxel(ZEPH::Vector3i(-16), 1), 0u);
    EXPECT_EQ(map->get_block_count(), 1u);
    map->clear();
}

TEST_F(VoxelDataMapTest, BufferCopyPutsABlockAtItsOffsetAndDefaultsElsewhere)
{
    auto map = newMap();
    ZEPH::Ref<VoxelBuffer> voxels(new VoxelBuffer());
    voxels->create(16, 16, 16);
    for (std::int32_t i = 0; i < 16; ++i)
        voxels->put_voxel(static_cast<std::uint64_t>(i + 1), i, i, i, 0);
    voxels->fill(100, 1);
    ASSERT_NE(map->put_block_voxels(ZEPH::Vector3i(0), voxels), nullptr);

    VoxelBuffer dst;
    dst.create(20, 20, 20);
    dst.put_voxel(42, 0, 0, 0, 3);
    // The copy starts at voxel -2, so index i in dst is voxel i - 2 and the block covers indices 2
    // to 17. The mask 0b011 selects channels 0 and 1, so the 42 in channel 3 must survive.
    map->get_buffer_copy(ZEPH::Vector3i(-2), dst, 0b011);
    for (std::int32_t i = 0; i < 20; ++i)
    {
        SCOPED_TRACE(i);
        const bool inside = i >= 2 && i <= 17;
        // Voxel k on the diagonal holds k + 1, so index i reads i - 1: 1 at index 2 and 16 at
        // index 17.
        EXPECT_EQ(dst.voxel_at(i, i, i, 0), inside ? static_cast<std::uint64_t>(i - 1) : 0u);
        // Index 1 in y is voxel -1, just below the block, so the default shows along the whole
        // row.
        EXPECT_EQ(dst.voxel_at(i, 1, 5, 1), 254u);
        EXPECT_EQ(dst.voxel_at(i, 2, 17, 1), inside ? 100u : 254u);
    }
    // Index 18 in z is voxel 16, the first one past the block.
    EXPECT_EQ(dst.voxel_at(2, 17, 18, 1), 254u);
    EXPECT_EQ(dst.voxel_at(0, 0, 0, 3), 42u);
    map->clear();
}

TEST_F(VoxelDataMapTest, AreaLoadedNeedsEveryBlockTheBoxTouches)
{
    auto map = newMap();
    map->make_default_block(ZEPH::Vector3i(1, 0, 0));
    // Voxels 16 to 31 lie in block 1 alone. Moved back by one, the box covers 15 to 30 and also
    // needs block 0, which is still missing.
    EXPECT_TRUE(map->is_area_fully_loaded(ZEPH::Vector3i(16, 0, 0), ZEPH::Vector3i(16)));
    EXPECT_FALSE(map->is_area_fully_loaded(ZEPH::Vector3i(15, 0, 0), ZEPH::Vector3i(16)));
    map->make_default_block(ZEPH::Vector3i(0));
    EXPECT_TRUE(map->is_area_fully_loaded(ZEPH::Vector3i(15, 0, 0), ZEPH::Vector3i(16)));
    // An empty box touches no block, so it counts as loaded even far from any.
    EXPECT_TRUE(map->is_area_fully_loaded(ZEPH::Vector3i(-512), ZEPH::Vector3i(0)));
    EXPECT_FALSE(map->is_area_fully_loaded(ZEPH::Vector3i(-1, 0, 0), ZEPH::Vector3i(1)));
    map->clear();
    EXPECT_FALSE(map->contains_block(ZEPH::Vector3i(0)));
}

TEST_F(VoxelDataMapTest, ErasingMovesTheLastBlockIntoTheHoleAndForgetsTheCache)
{
    auto map = newMap();
    const ZEPH::Vector3i a(0, 0, 0), b(1, 0, 0), c(2, 0, 0);
    for (const ZEPH::Vector3i& p : {a, b, c})
        map->make_default_block(p);
    VoxelDataBlock* third = map->find_block(c);
    std::vector<ZEPH::Vector3i> seen;
    // The callback receives the block while it is still valid, so its position can be read.
    map->erase_block(a, [&](VoxelDataBlock* block) { seen.push_back(block->m_position); });
    EXPECT_EQ(seen, std::vector<ZEPH::Vector3i>{a});

    std::vector<VoxelDataBlock*> order;
    map->for_all_blocks([&](VoxelDataBlock* block) { order.push_back(block); });
    ASSERT_EQ(order.size(), 2u);
    // The last block fills the freed slot, so the order becomes c, b. Code that walks the blocks
    // can't rely on insertion order after an erase.
    EXPECT_EQ(order[0], third);
    EXPECT_EQ(map->peek_block(c), third);
    // The index entry of the moved block now names slot 0: erasing it leaves only b.
    map->erase_block(c, [](VoxelDataBlock*) {});
    // Block c was looked up earlier; a remembered pointer to it would now dangle, so the lookup
    // has to return null.
    EXPECT_EQ(map->find_block(c), nullptr);
    EXPECT_NE(map->find_block(b), nullptr);
    EXPECT_EQ(map->get_block_count(), 1u);

    map->erase_block(b, [](VoxelDataBlock*) {});
    EXPECT_EQ(map->find_block(b), nullptr);
    EXPECT_EQ(map->get_block_count(), 0u);
}

TEST_F(VoxelDataMapTest, AnEmptyCallbackThrowsAndKeepsTheBlock)
{
    auto map = newMap();
    map->make_default_block(ZEPH::Vector3i(0));
    // Calling an empty std::function throws. The block is still found afterwards, so the callback
    // must run before anything is removed.
    EXPECT_THROW(map->erase_block(ZEPH::Vector3i(0), VoxelDataMap::BlockCallback()), std::bad_function_call);
    EXPECT_NE(map->find_block(ZEPH::Vector3i(0)), nullptr);
    // There is no block here, so the callback is not called and nothing is thrown.
    map->erase_block(ZEPH::Vector3i(5), VoxelDataMap::BlockCallback());
    map->clear();
}

TEST_F(VoxelDataMapTest, BlocksNeedABufferOfTheBlockSize)
{
    auto map = newMap();
    EXPECT_EQ(map->put_block_voxels(ZEPH::Vector3i(0), ZEPH::Ref<VoxelBuffer>()), nullptr);
    ZEPH::Ref<VoxelBuffer> small(new VoxelBuffer());
    // A side of 8 does not fit the map's blocks of 16, so both the map and the block refuse it.
    small->create(8, 8, 8);
    EXPECT_EQ(map->put_block_voxels(ZEPH::Vector3i(0), small), nullptr);
    EXPECT_EQ(VoxelDataBlock::create(ZEPH::Vector3i(0), small, 16), nullptr);
    EXPECT_EQ(map->get_block_count(), 0u);

    // Created for a size of 8 the block is valid, and only its position, 3, conflicts with the 4
    // it is stored under below.
    auto block = VoxelDataBlock::create(ZEPH::Vector3i(3), small, 8);
    ASSERT_NE(block, nullptr);
    try
    {
        map->set_block(ZEPH::Vector3i(4), std::move(block));
        ADD_FAILURE() << "a block stored under another position was taken";
    }
    catch (const VoxelFatalError& error)
    {
        EXPECT_EQ(error.code(), 1);
    }
    // A null block is ignored and leaves no empty entry behind.
    map->set_block(ZEPH::Vector3i(4), nullptr);
    EXPECT_EQ(map->get_block_count(), 0u);
}

TEST_F(VoxelDataMapTest, ABlockStoredTwiceAtOnePositionReplacesTheFirst)
{
    auto map = newMap();
    map->make_default_block(ZEPH::Vector3i(0));
    // The replaced block has to give up its reference to the map; otherwise the count below would
    // be 3.
    VoxelDataBlock* second = map->make_default_block(ZEPH::Vector3i(0));
    EXPECT_EQ(map->get_block_count(), 1u);
    EXPECT_EQ(map->find_block(ZEPH::Vector3i(0)), second);
    // The map is held by the caller and by its one stored block.
    EXPECT_EQ(map->getRefCount(), 2);
    map->clear();
    EXPECT_EQ(map->getRefCount(), 1);
}

TEST_F(VoxelDataMapTest, ReconfigureDropsTheBlocksAndTheMapOutlivesItsLastHolderUntilCleared)
{
    auto map = newMap();
    map->make_default_block(ZEPH::Vector3i(0));
    map->reconfigure(3);
    EXPECT_EQ(map->get_block_count(), 0u);
    // With the exponent 3 a block has 8 voxels a side, so voxel 8 is the first of block 1.
    map->write_voxel(9, ZEPH::Vector3i(8, 0, 0), 0);
    EXPECT_EQ(map->find_block(ZEPH::Vector3i(1, 0, 0))->m_voxels->get_size(), ZEPH::Vector3i(8));

    // The raw pointer is the only way to reach the map after the reset, and it must not be used
    // once clear has returned.
    VoxelDataMap* raw = map.get();
    map.reset();
    // Kept alive by its block; clearing it releases the last reference (sanitizer-checked).
    raw->clear();
}
}
}
