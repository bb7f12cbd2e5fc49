/*
 * Checks how a VoxelBuffer stores its channels: each is either compressed to one default value or
 * backed by an array, taken from the process-wide VoxelMemoryPool if one is installed. The cases
 * write, fill, expand, reset and compress channels, then compare the channel's form, the values
 * read back and the bytes the pool counts. All but the last run on a fixture that installs a fresh
 * pool, so byte counts start at zero. The editing-mode query is global too, and the cases that set
 * it clear it again.
 */
#include "logic/voxel/VoxelBuffer.h"

#include "logic/voxel/VoxelEditingMode.h"
#include "engine/log/LogConfig.h"
#include "tests/engine/log/MessageRecorder.h"
#include "tests/logic/voxel/VoxelPoolFixture.h"

#include <gtest/gtest.h>

#include <span>

namespace QUADRON
{
namespace
{
using VoxelBufferTest = VoxelPoolFixture;

ZEPH::Ref<VoxelBuffer> newBuffer(std::int32_t side = 16)
{
    ZEPH::Ref<VoxelBuffer> buffer(new VoxelBuffer());
    buffer->create(side, side, side);
    return buffer;
}

// The span starts empty, so a call that leaves it untouched counts as 0 bytes.
std::size_t arrayBytes(const VoxelBuffer& buffer, std::uint32_t channel)
{
    std::span<std::uint8_t> data;
    buffer.channel_data(channel, data);
    return data.size();
}

TEST_F(VoxelBufferTest, NewBufferHasNoArraysAndReadsItsDefaults)
{
    auto buffer = newBuffer();
    for (std::uint32_t c = 0; c < VoxelBuffer::MAX_CHANNELS; ++c)
        EXPECT_TRUE(buffer->is_channel_compressed(c)) << c;
    // The stored default 254 is the real value 1: at 8 bits -1 is stored as 0, 0 as 127 and 1 as
    // 254.
    EXPECT_EQ(buffer->voxel_at(0, 0, 0, 1), 254u);
    EXPECT_FLOAT_EQ(buffer->voxel_at_f(0, 0, 0, 1), 1.0f);
    EXPECT_EQ(buffer->channel_depth(2), VoxelBuffer::DEPTH_64);
    // Neither creating the buffer nor reading it may take memory from the pool.
    EXPECT_EQ(pool().memory_total(), 0u);
}

TEST_F(VoxelBufferTest, OnlyAValueOtherThanTheDefaultGivesAChannelItsArray)
{
    auto buffer = newBuffer();
    // Writing the value the channel already reads as must not cost an array.
    buffer->put_voxel(254, 3, 4, 5, 1);
    EXPECT_TRUE(buffer->is_channel_compressed(1));

    buffer->put_voxel(10, 3, 4, 5, 1);
    ASSERT_FALSE(buffer->is_channel_compressed(1));
    // 16 * 16 * 16 voxels at one byte each make 4096.
    EXPECT_EQ(arrayBytes(*buffer, 1), 4096u);
    EXPECT_EQ(pool().memory_in_use(), 4096u);
    // A recycled array can hold old data, so it has to be filled with the default before the
    // write. The scan proves it: exactly one voxel differs from 254.
    std::size_t notDefault = 0;
    for (std::int32_t z = 0; z < 16; ++z)
        for (std::int32_t x = 0; x < 16; ++x)
            for (std::int32_t y = 0; y < 16; ++y)
                notDefault += buffer->voxel_at(x, y, z, 1) != 254u;
    EXPECT_EQ(notDefault, 1u);
    EXPECT_EQ(buffer->voxel_at(3, 4, 5, 1), 10u);
    EXPECT_FALSE(buffer->is_single_value(1));
}

TEST_F(VoxelBufferTest, StoredValuesAreClampedAndEncodedByDepth)
{
    // At 8 and 16 bits the range -1 to 1 is spread over 0 to 254 and 0 to 65534, and values beyond
    // it are clamped. At 32 and 64 bits the raw value is the bit pattern of the float or double,
    // so 0.5 becomes 0x3F000000 or 0x3FE0000000000000.
    struct Case
    {
        const char* what;
        std::uint8_t depth;
        float real;
        std::uint64_t raw;
    } cases[] = {
        {"-1 on 8 bits", VoxelBuffer::DEPTH_8, -1.0f, 0},
        {"1 on 8 bits", VoxelBuffer::DEPTH_8, 1.0f, 254},
        {"2 on 8 bits", VoxelBuffer::DEPTH_8, 2.0f, 254},
        {"-3 on 8 bits", VoxelBuffer::DEPTH_8, -3.0f, 0},
        {"1 on 16 bits", VoxelBuffer::DEPTH_16, 1.0f, 65534},
        {"0.5 on 32 bits", VoxelBuffer::DEPTH_32, 0.5f, 0x3F000000u},
        {"0.5 on 64 bits", VoxelBuffer::DEPTH_64, 0.5f, 0x3FE0000000000000ull},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        auto buffer = newBuffer(4);
        buffer->set_channel_depth(3, test.depth);
        buffer->put_voxel_f(test.real, 1, 1, 1, 3);
        EXPECT_EQ(buffer->voxel_at(1, 1, 1, 3), test.raw);
    }
    // NaN lies nowhere in the range, yet must give a defined result: 0, the same as -1.
    EXPECT_EQ(VoxelBuffer::real_to_stored(std::numeric_limits<float>::quiet_NaN(), VoxelBuffer::DEPTH_8), 0u);
    EXPECT_FLOAT_EQ(VoxelBuffer::stored_to_real(127, VoxelBuffer::DEPTH_8), 0.0f);
    EXPECT_FLOAT_EQ(VoxelBuffer::stored_to_real(0x3F000000u, VoxelBuffer::DEPTH_32), 0.5f);

    auto buffer = newBuffer(4);
    // Integers are clamped to the depth as well: 300 becomes 255, where cutting it to a byte would
    // give 44.
    buffer->put_voxel(300, 0, 0, 0, 0);
    EXPECT_EQ(buffer->voxel_at(0, 0, 0, 0), 255u);
    buffer->fill(70000, 4);
    EXPECT_EQ(buffer->voxel_at(2, 2, 2, 4), 255u);
}

TEST_F(VoxelBufferTest, PositionsOutsideTheBoxAndChannelsAboveSevenAreIgnored)
{
    auto buffer = newBuffer();
    // -1 and 16 are the nearest positions outside a side of 16. Neither write may reach a
    // neighbouring element or create an array.
    buffer->put_voxel(9, -1, 0, 0, 0);
    buffer->put_voxel(9, 0, 16, 0, 0);
    EXPECT_TRUE(buffer->is_channel_compressed(0));
    // A read outside the box gives the channel's default, here 254, and not a plain 0.
    EXPECT_EQ(buffer->voxel_at(-1, 0, 0, 1), 254u);

    buffer->put_voxel(9, 0, 0, 0, 8);
    buffer->fill_box(9, ZEPH::Vector3i(0), ZEPH::Vector3i(4), 8);
    // A channel that does not exist reads as 0 and counts as single-valued, but not as compressed,
    // so callers can't take those two answers as equivalent.
    EXPECT_EQ(buffer->voxel_at(0, 0, 0, 8), 0u);
    EXPECT_EQ(buffer->voxel_at_f(0, 0, 0, 8), 0.0f);
    EXPECT_TRUE(buffer->is_single_value(8));
    EXPECT_FALSE(buffer->is_channel_compressed(8));
    EXPECT_EQ(buffer->channel_depth(8), 0u);
    EXPECT_EQ(pool().memory_total(), 0u);
}

TEST_F(VoxelBufferTest, CreateKeepsTheDataForTheSameSizeAndRefillsForAnother)
{
    auto buffer = newBuffer();
    buffer->put_voxel(10, 1, 2, 3, 0);
    // Creating with the same size is no reset: the voxel written before is still there.
    buffer->create(16, 16, 16);
    EXPECT_EQ(buffer->voxel_at(1, 2, 3, 0), 10u);

    buffer->create(8, 8, 8);
    EXPECT_EQ(buffer->get_size(), ZEPH::Vector3i(8));
    // A channel that had an array keeps that form at the new size, 8 * 8 * 8 = 512 bytes, but its
    // old content is replaced by the default. Channel 1, which had none, stays compressed.
    EXPECT_FALSE(buffer->is_channel_compressed(0));
    EXPECT_EQ(arrayBytes(*buffer, 0), 512u);
    EXPECT_EQ(buffer->voxel_at(1, 2, 3, 0), 0u);
    EXPECT_TRUE(buffer->is_single_value(0));
    EXPECT_TRUE(buffer->is_channel_compressed(1));

    // Both sizes are refused, and the buffer keeps the size it had.
    buffer->create(70000, 1, 1);
    buffer->create(-1, 1, 1);
    EXPECT_EQ(buffer->get_size(), ZEPH::Vector3i(8));
}

TEST_F(VoxelBufferTest, ChangingTheDepthOfAChannelWithDataWarnsAndResetsIt)
{
    ZEPH::MessageRecorder recorder;
    auto fresh = newBuffer();
    // Without an array there is nothing to lose, so no warning is logged.
    fresh->set_channel_depth(2, 3);
    EXPECT_EQ(fresh->channel_depth(2), 3u);
    EXPECT_TRUE(recorder.messages().empty());

    auto buffer = newBuffer();
    buffer->put_voxel(7, 0, 0, 0, 0);
    // The array was laid out for the old depth, so it is dropped: the channel reads its default
    // again and the bytes go back to the pool.
    buffer->set_channel_depth(0, VoxelBuffer::DEPTH_16);
    EXPECT_TRUE(buffer->is_channel_compressed(0));
    EXPECT_EQ(buffer->channel_depth(0), VoxelBuffer::DEPTH_16);
    EXPECT_EQ(buffer->voxel_at(0, 0, 0, 0), 0u);
    const auto messages = recorder.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].level, ZEPH::LogLevels::Warning);
    EXPECT_EQ(messages[0].text, "Changing VoxelBuffer depth with present data, this will reset the channel");
    EXPECT_EQ(pool().memory_in_use(), 0u);

    // A default above the new depth's range is clamped with it.
    buffer->set_channel_depth(5, VoxelBuffer::DEPTH_64);
    buffer->reset_channel(5, 1000);
    buffer->set_channel_depth(5, VoxelBuffer::DEPTH_8);
    EXPECT_EQ(buffer->channel_default(5), 255u);
}

TEST_F(VoxelBufferTest, FillResetAndFreeKeepEachChannelsForm)
{
    auto buffer = newBuffer(4);
    // Expanding first makes the fill write the elements of an array. The default stays 0, which is
    // why freeing the channel below brings back 0 and not 5.
    buffer->expand_channel(3);
    buffer->fill(5, 3);
    EXPECT_FALSE(buffer->is_channel_compressed(3));
    EXPECT_EQ(buffer->channel_default(3), 0u);
    EXPECT_EQ(buffer->voxel_at(3, 3, 3, 3), 5u);
    EXPECT_TRUE(buffer->is_single_value(3));

    buffer->free_channel(3);
    EXPECT_TRUE(buffer->is_channel_compressed(3));
    EXPECT_EQ(buffer->voxel_at(3, 3, 3, 3), 0u);

    buffer->put_voxel(1, 0, 0, 0, 0);
    buffer->put_voxel(1, 0, 0, 0, 1);
    EXPECT_FALSE(buffer->are_type_and_distance_compressed());
    // Resetting drops the array and makes the given value the new default, so a voxel that was
    // never written reads 4.
    buffer->reset_channel(0, 4);
    buffer->reset_channel(1, 254);
    EXPECT_TRUE(buffer->are_type_and_distance_compressed());
    EXPECT_EQ(buffer->voxel_at(2, 2, 2, 0), 4u);
    EXPECT_EQ(pool().memory_in_use(), 0u);
    // Both arrays, of 4 * 4 * 4 = 64 bytes, wait in the pool for reuse.
    EXPECT_EQ(pool().idle_array_count(64), 2u);
}

// Each depth, with the odd value at the first, a middle and the last element: the array is
// uniform only without it, and only a uniform array is given up for its value.
TEST_F(VoxelBufferTest, OnlyAUniformArrayIsCompressedAndKeepsItsValue)
{
    const std::int32_t side = 4;
    const std::int32_t last = side - 1;
    // The first entry lies outside the box, so its write is ignored and the array stays uniform.
    const ZEPH::Vector3i odd[] = {{-1, 0, 0}, {0, 0, 0}, {1, 2, 1}, {last, last, last}};
    for (std::uint8_t depth = VoxelBuffer::DEPTH_8; depth <= VoxelBuffer::DEPTH_64; ++depth)
        for (const ZEPH::Vector3i& at : odd)
        {
            SCOPED_TRACE(testing::Message() << "depth " << int(depth) << " odd voxel " << at.x << "," << at.y << "," << at.z);
            auto buffer = newBuffer(side);
            buffer->set_channel_depth(1, depth);
            // Filled while compressed and then expanded, the channel has an array holding 200
            // everywhere.
            buffer->fill(200, 1);
            buffer->expand_channel(1);
            buffer->put_voxel(5, at, 1);
            const bool uniform = at.x < 0;
            EXPECT_EQ(buffer->is_single_value(1), uniform);
            buffer->compress_if_uniform(1);
            EXPECT_EQ(buffer->is_channel_compressed(1), uniform);
            // This voxel is none of the odd positions, so it reads 200 in every round.
            EXPECT_EQ(buffer->voxel_at(2, 1, 3, 1), 200u);
            // In the uniform round the position is outside, so this reads the default, which must
            // be 200 after compression.
            EXPECT_EQ(buffer->voxel_at(at, 1), uniform ? 200u : 5u);
        }
    auto compressed = newBuffer(side);
    compressed->compress_if_uniform(0);
    EXPECT_TRUE(compressed->is_channel_compressed(0));
    EXPECT_EQ(pool().memory_in_use(), 0u);
}

TEST_F(VoxelBufferTest, UsedTypesAreCollectedOnlyInEditingMode)
{
    auto buffer = newBuffer(4);
    buffer->put_voxel(3, 0, 0, 0, 0);
    buffer->put_voxel(9, 1, 2, 3, 0);
    std::set<std::uint8_t> types;
    // With no query set the editing mode counts as off, and the set is left alone.
    buffer->collect_used_types(types);
    EXPECT_TRUE(types.empty());

    setVoxelEditingModeQuery([] { return true; });
    buffer->collect_used_types(types);
    // The query is global, so it is cleared before the check to keep it from reaching later cases.
    setVoxelEditingModeQuery(nullptr);
    EXPECT_EQ(types, (std::set<std::uint8_t>{3, 9}));
}

// A type is an element's low byte; a compressed channel adds none, whatever its value, and the
// types already in the set stay.
TEST_F(VoxelBufferTest, UsedTypesAreTheNonZeroLowBytesOfAnArrayAtEachDepth)
{
    // One query serves all depths. The loop has only EXPECT checks, which don't leave the
    // function, so the clearing call at the end is reached.
    setVoxelEditingModeQuery([] { return true; });
    for (std::uint8_t depth = VoxelBuffer::DEPTH_8; depth <= VoxelBuffer::DEPTH_64; ++depth)
    {
        SCOPED_TRACE(static_cast<int>(depth));
        const auto collected = [](const VoxelBuffer& buffer) {
            // No buffer below holds 200, so finding it afterwards shows that collecting adds to
            // the set and doesn't replace it.
            std::set<std::uint8_t> types{200};
            buffer.collect_used_types(types);
            return types;
        };
        auto mixed = newBuffer(4);
        mixed->set_channel_depth(0, depth);
        mixed->put_voxel(3, 0, 0, 0, 0);
        mixed->put_voxel(255, 3, 3, 3, 0);
        mixed->put_voxel(3, 1, 2, 3, 0);
        // Above the low byte: 0x105 is type 5 and 0x100 is none (at 8 bits both clamp to 255).
        mixed->put_voxel(0x105, 2, 0, 1, 0);
        mixed->put_voxel(0x100, 1, 1, 1, 0);
        const std::set<std::uint8_t> wide{3, 5, 200, 255};
        EXPECT_EQ(collected(*mixed), depth == VoxelBuffer::DEPTH_8 ? (std::set<std::uint8_t>{3, 200, 255}) : wide);

        auto uniform = newBuffer(4);
        uniform->set_channel_depth(0, depth);
        // The same 7 is skipped while the channel is compressed and reported once it has an array:
        // the form decides, not the value.
        uniform->fill(7, 0);
        EXPECT_EQ(collected(*uniform), (std::set<std::uint8_t>{200}));
        uniform->expand_channel(0);
        EXPECT_EQ(collected(*uniform), (std::set<std::uint8_t>{7, 200}));

        auto empty = newBuffer(4);
        empty->set_channel_depth(0, depth);
        // An array of zeros adds nothing, since type 0 is not collected.
        empty->expand_channel(0);
        EXPECT_EQ(collected(*empty), (std::set<std::uint8_t>{200}));
    }
    setVoxelEditingModeQuery(nullptr);
}

TEST(VoxelBufferWithoutPool, ArraysOutlivingThePoolGoBackToTheEngineAllocator)
{
    VoxelMemoryPool::install(std::make_unique<VoxelMemoryPool>());
    auto fromPool = newBuffer();
    fromPool->put_voxel(1, 0, 0, 0, 0);
    // The pool goes away while the buffer still holds one of its arrays, so the release that
    // follows has to work without a pool.
    VoxelMemoryPool::install(nullptr);
    fromPool.reset();

    auto withoutPool = newBuffer();
    withoutPool->put_voxel(1, 0, 0, 0, 0);
    EXPECT_EQ(withoutPool->voxel_at(0, 0, 0, 0), 1u);
    // A pool installed meanwhile adopts the array it never handed out.
    VoxelMemoryPool::install(std::make_unique<VoxelMemoryPool>());
    withoutPool.reset();
    EXPECT_EQ(VoxelMemoryPool::get()->memory_total(), 4096u);
    // The adopted array was never counted as in use, so recycling it must not push this unsigned
    // count below zero.
    EXPECT_EQ(VoxelMemoryPool::get()->memory_in_use(), 0u);
    VoxelMemoryPool::install(nullptr);
}
}
}
