#include "logic/voxel/VoxelBuffer.h"

#include "tests/logic/voxel/VoxelPoolFixture.h"

#include <gtest/gtest.h>

#include <span>

namespace QUADRON
{
namespace
{
using VoxelBufferCopyTest = VoxelPoolFixture;

ZEPH::Ref<VoxelBuffer> newBuffer(const ZEPH::Vector3i& size)
{
    ZEPH::Ref<VoxelBuffer> buffer(new VoxelBuffer());
    buffer->create(size);
    return buffer;
}

// Every voxel of the channel gets a value of its own position.
void numberVoxels(VoxelBuffer& buffer, std::uint32_t channel, std::uint64_t modulo)
{
    const ZEPH::Vector3i size = buffer.get_size();
    for (std::int32_t z = 0; z < size.z; ++z)
        for (std::int32_t x = 0; x < size.x; ++x)
            for (std::int32_t y = 0; y < size.y; ++y)
                buffer.put_voxel(1 + ZEPH::Vector3i(x, y, z).linear_index(size) % modulo, x, y, z, channel);
}

TEST_F(VoxelBufferCopyTest, AWhole16BitChannelCopiesItsArrayExactly)
{
    const ZEPH::Vector3i size(5, 6, 7);
    auto src = newBuffer(size);
    auto dst = newBuffer(size);
    src->set_channel_depth(3, VoxelBuffer::DEPTH_16);
    dst->set_channel_depth(3, VoxelBuffer::DEPTH_16);
    numberVoxels(*src, 3, 60000);

    dst->copy_region(*src, ZEPH::Vector3i(0), size, ZEPH::Vector3i(0), 3);
    std::span<std::uint8_t> from;
    std::span<std::uint8_t> to;
    ASSERT_TRUE(src->channel_data(3, from));
    ASSERT_TRUE(dst->channel_data(3, to));
    EXPECT_EQ(to.size(), 2u * 5 * 6 * 7);
    EXPECT_TRUE(std::equal(from.begin(), from.end(), to.begin(), to.end()));
}

TEST_F(VoxelBufferCopyTest, ANegativeSourceMinimumShiftsTheDestination)
{
    auto src = newBuffer(ZEPH::Vector3i(8));
    auto dst = newBuffer(ZEPH::Vector3i(8));
    numberVoxels(*src, 0, 250);

    dst->copy_region(*src, ZEPH::Vector3i(-2, 0, 0), ZEPH::Vector3i(8), ZEPH::Vector3i(1, 0, 0), 0);
    for (std::int32_t x = 0; x < 8; ++x)
    {
        SCOPED_TRACE(x);
        const std::uint64_t expected = x < 3 ? 0 : src->voxel_at(x - 3, 4, 5, 0);
        EXPECT_EQ(dst->voxel_at(x, 4, 5, 0), expected);
    }
}

TEST_F(VoxelBufferCopyTest, ACompressedSourceFillsOnlyWhereItDiffersFromTheDefault)
{
    auto dst = newBuffer(ZEPH::Vector3i(8));
    dst->put_voxel(9, 2, 2, 2, 0);
    auto sameAsDefault = newBuffer(ZEPH::Vector3i(4));
    dst->copy_region(*sameAsDefault, ZEPH::Vector3i(0), ZEPH::Vector3i(4), ZEPH::Vector3i(0), 0);
    EXPECT_EQ(dst->voxel_at(2, 2, 2, 0), 9u);

    auto other = newBuffer(ZEPH::Vector3i(4));
    other->fill(6, 0);
    // Reversed corners are sorted; the box is cut at the destination's edge.
    dst->copy_region(*other, ZEPH::Vector3i(4), ZEPH::Vector3i(0), ZEPH::Vector3i(6), 0);
    EXPECT_EQ(dst->voxel_at(5, 5, 5, 0), 0u);
    EXPECT_EQ(dst->voxel_at(6, 6, 6, 0), 6u);
    EXPECT_EQ(dst->voxel_at(7, 7, 7, 0), 6u);
    EXPECT_EQ(dst->voxel_at(2, 2, 2, 0), 9u);

    auto compressedDst = newBuffer(ZEPH::Vector3i(8));
    compressedDst->copy_region(*sameAsDefault, ZEPH::Vector3i(0), ZEPH::Vector3i(4), ZEPH::Vector3i(0), 0);
    EXPECT_TRUE(compressedDst->is_channel_compressed(0));
}

TEST_F(VoxelBufferCopyTest, ChannelsOfDifferentDepthsAreNotCopied)
{
    auto src = newBuffer(ZEPH::Vector3i(4));
    auto dst = newBuffer(ZEPH::Vector3i(4));
    src->set_channel_depth(0, VoxelBuffer::DEPTH_16);
    src->fill_box(300, ZEPH::Vector3i(0), ZEPH::Vector3i(4), 0);
    dst->copy_region(*src, ZEPH::Vector3i(0), ZEPH::Vector3i(4), ZEPH::Vector3i(0), 0);
    EXPECT_TRUE(dst->is_channel_compressed(0));
    EXPECT_EQ(dst->voxel_at(0, 0, 0, 0), 0u);
}

TEST_F(VoxelBufferCopyTest, FillBoxClipsToTheBufferAndSortsItsCorners)
{
    auto buffer = newBuffer(ZEPH::Vector3i(4));
    buffer->fill_box(7, ZEPH::Vector3i(6, 6, 6), ZEPH::Vector3i(2, 2, 2), 0);
    EXPECT_EQ(buffer->voxel_at(1, 1, 1, 0), 0u);
    EXPECT_EQ(buffer->voxel_at(2, 2, 2, 0), 7u);
    EXPECT_EQ(buffer->voxel_at(3, 3, 3, 0), 7u);
    EXPECT_EQ(buffer->voxel_at(3, 1, 3, 0), 0u);

    auto untouched = newBuffer(ZEPH::Vector3i(4));
    untouched->fill_box(7, ZEPH::Vector3i(4, 0, 0), ZEPH::Vector3i(9, 4, 4), 0);
    untouched->fill_box(0, ZEPH::Vector3i(0), ZEPH::Vector3i(4), 0);
    EXPECT_TRUE(untouched->is_channel_compressed(0));
}

TEST_F(VoxelBufferCopyTest, CopyWholeKeepsArraysDefaultsAndDepthsButNotAChangedDepth)
{
    auto buffer = newBuffer(ZEPH::Vector3i(4, 5, 6));
    numberVoxels(*buffer, 0, 200);
    buffer->reset_channel(3, 17);
    buffer->set_channel_depth(4, VoxelBuffer::DEPTH_16);
    buffer->fill_box(1000, ZEPH::Vector3i(0), ZEPH::Vector3i(2), 4);
    buffer->put_voxel(5, 1, 1, 1, 2);

    ZEPH::Ref<VoxelBuffer> copy = buffer->copy_whole();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->get_size(), buffer->get_size());
    std::span<std::uint8_t> from;
    std::span<std::uint8_t> to;
    ASSERT_TRUE(buffer->channel_data(0, from));
    ASSERT_TRUE(copy->channel_data(0, to));
    EXPECT_NE(from.data(), to.data());
    EXPECT_TRUE(std::equal(from.begin(), from.end(), to.begin(), to.end()));
    EXPECT_TRUE(copy->is_channel_compressed(3));
    EXPECT_EQ(copy->voxel_at(0, 0, 0, 3), 17u);
    EXPECT_EQ(copy->voxel_at(1, 1, 1, 2), 5u);
    EXPECT_EQ(copy->channel_depth(2), VoxelBuffer::DEPTH_64);
    EXPECT_EQ(copy->channel_depth(4), VoxelBuffer::DEPTH_8);
    EXPECT_TRUE(copy->is_channel_compressed(4));
    EXPECT_EQ(copy->voxel_at(0, 0, 0, 4), 0u);
    EXPECT_EQ(copy->voxel_at(0, 0, 0, 1), 254u);
}

TEST(VoxelBufferCopy3d, RunsLandAtTheirPositionsInBothBoxes)
{
    // A 2 × 3 × 2 source into a 4 × 4 × 4 destination at (1, 1, 1), 16-bit elements.
    const ZEPH::Vector3i srcSize(2, 3, 2);
    const ZEPH::Vector3i dstSize(4);
    std::vector<std::uint16_t> src(12);
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<std::uint16_t>(100 + i);
    std::vector<std::uint16_t> dst(64, 0);
    VoxelBuffer::copy_3d(reinterpret_cast<std::uint8_t*>(dst.data()), dstSize, ZEPH::Vector3i(1),
                         reinterpret_cast<const std::uint8_t*>(src.data()), srcSize, ZEPH::Vector3i(0), srcSize, 2);
    for (std::int32_t z = 0; z < 2; ++z)
        for (std::int32_t x = 0; x < 2; ++x)
            for (std::int32_t y = 0; y < 3; ++y)
                EXPECT_EQ(dst[ZEPH::Vector3i(x + 1, y + 1, z + 1).linear_index(dstSize)],
                          src[ZEPH::Vector3i(x, y, z).linear_index(srcSize)]);
    EXPECT_EQ(std::count(dst.begin(), dst.end(), 0), 64 - 12);
}
}
}
