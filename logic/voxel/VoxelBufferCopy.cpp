/*
 * Copies and fills boxes of voxels between channel arrays. Every box copy is first clipped to both
 * source and destination, then done in runs along y, the axis whose neighbours lie next to each
 * other in an array. copy_region picks the cheaper path: an expanded source goes through copy_3d,
 * a compressed one becomes a fill_box with its single value. copy_whole bypasses the clipping and
 * duplicates whole arrays. No lock is taken here, so callers must hold those of the buffers
 * involved.
 */
#include "logic/voxel/VoxelBuffer.h"

#include "logic/voxel/VoxelFatalError.h"
#include "logic/voxel/VoxelMemoryPool.h"

#include <cstring>

namespace QUADRON
{
namespace
{
bool hasPositiveExtent(const ZEPH::Vector3i& extent)
{
    // Each axis is tested by itself, since clipping can leave negative extents and two of them
    // would multiply to a positive volume.
    return extent.x > 0 && extent.y > 0 && extent.z > 0;
}

std::uint64_t volumeOf(const ZEPH::Vector3i& size)
{
    // Widening the first factor makes the whole product 64-bit; 65535 cubed is far beyond 32 bits.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(size.x)) * static_cast<std::uint32_t>(size.y) *
           static_cast<std::uint32_t>(size.z);
}
}

void clip_copy_region(ZEPH::Vector3i& src_min, ZEPH::Vector3i& src_max, ZEPH::Vector3i& dst_min,
                      const ZEPH::Vector3i& src_size, const ZEPH::Vector3i& dst_size)
{
    // Both minimums move together, so each voxel keeps its target. With S = D = 16, source -2..10
    // and dst_min 12: dst_min becomes 14 and src_min 0, then 14 + 10 exceeds 16 and src_max
    // becomes 2, leaving two voxels for 14 and 15. A box wholly outside ends with src_max at or
    // below src_min, so callers must test the extent.
    for (int i = 0; i < 3; ++i)
    {
        if (src_min[i] < 0)
        {
            dst_min[i] -= src_min[i];
            src_min[i] = 0;
        }
        if (src_max[i] > src_size[i])
            src_max[i] = src_size[i];
        if (dst_min[i] < 0)
        {
            src_min[i] -= dst_min[i];
            dst_min[i] = 0;
        }
        if (dst_min[i] + (src_max[i] - src_min[i]) > dst_size[i])
            src_max[i] = src_min[i] + dst_size[i] - dst_min[i];
    }
}

void VoxelBuffer::copy_3d(std::uint8_t* dst, const ZEPH::Vector3i& dst_size, ZEPH::Vector3i dst_min,
                          const std::uint8_t* src, const ZEPH::Vector3i& src_size, ZEPH::Vector3i src_min,
                          ZEPH::Vector3i src_max, std::uint32_t element_bytes)
{
    // Comes before the clipping, which expects src_min to be the lower corner.
    ZEPH::Vector3i::order_min_max(src_min, src_max);
    clip_copy_region(src_min, src_max, dst_min, src_size, dst_size);
    const ZEPH::Vector3i extent = src_max - src_min;
    if (!hasPositiveExtent(extent))
        return;
    const std::uint64_t srcBytes = volumeOf(src_size) * element_bytes;
    const std::uint64_t dstBytes = volumeOf(dst_size) * element_bytes;
    // After clipping, an extent equal to both sizes means that both minimums are 0, so the arrays
    // correspond byte for byte.
    if (extent == src_size && extent == dst_size)
    {
        std::memmove(dst, src, srcBytes);
        return;
    }
    const std::uint64_t runBytes = static_cast<std::uint64_t>(extent.y) * element_bytes;
    for (std::int32_t z = 0; z < extent.z; ++z)
    {
        for (std::int32_t x = 0; x < extent.x; ++x)
        {
            const std::uint64_t from =
                ZEPH::Vector3i(src_min.x + x, src_min.y, src_min.z + z).linear_index(src_size) * element_bytes;
            const std::uint64_t to =
                ZEPH::Vector3i(dst_min.x + x, dst_min.y, dst_min.z + z).linear_index(dst_size) * element_bytes;
            // A last check before each write: a run reaching past either array stops with a fatal
            // error instead of touching foreign memory.
            if (from + runBytes > srcBytes || to + runBytes > dstBytes)
                raiseVoxelFatalError("VoxelBuffer: copy run outside an array");
            std::memmove(dst + to, src + from, runBytes);
        }
    }
}

void VoxelBuffer::copy_region(const VoxelBuffer& other, ZEPH::Vector3i src_min, ZEPH::Vector3i src_max,
                              ZEPH::Vector3i dst_min, std::uint32_t channel)
{
    if (channel >= MAX_CHANNELS)
        return;
    const Channel& from = other.m_channels[channel];
    Channel& to = m_channels[channel];
    // Elements of different widths cannot be copied as bytes, so such a request is ignored.
    if (from.depth != to.depth)
        return;
    if (from.data != nullptr)
    {
        // The destination needs a full array first, so that voxels outside the copied box keep
        // their value. If none can be allocated, it stays as it was.
        if (decompress(channel))
            copy_3d(to.data, m_size, dst_min, from.data, other.m_size, src_min, src_max, depth_bits(to.depth) / 8);
        return;
    }
    // A compressed source equal to the default: the destination's contents there are taken
    // to be the default already.
    if (from.defval == to.defval)
        return;
    ZEPH::Vector3i::order_min_max(src_min, src_max);
    // A compressed source still has bounds: only the part of the box inside other is filled.
    clip_copy_region(src_min, src_max, dst_min, other.m_size, m_size);
    const ZEPH::Vector3i extent = src_max - src_min;
    if (hasPositiveExtent(extent))
        fill_box(from.defval, dst_min, dst_min + extent, channel);
}

void VoxelBuffer::fill_box(std::uint64_t value, ZEPH::Vector3i min, ZEPH::Vector3i max, std::uint32_t channel)
{
    if (channel >= MAX_CHANNELS)
        return;
    ZEPH::Vector3i::order_min_max(min, max);
    const ZEPH::Vector3i limit = m_size + ZEPH::Vector3i(1);
    min.clamp_into(ZEPH::Vector3i(0), limit);
    max.clamp_into(ZEPH::Vector3i(0), limit);
    const ZEPH::Vector3i extent = max - min;
    if (!hasPositiveExtent(extent))
        return;
    Channel& ch = m_channels[channel];
    value = clamp_value_to_depth(value, ch.depth);
    // As in put_voxel, a compressed channel that already reads as this value needs no array.
    if (ch.data == nullptr && ch.defval == value)
        return;
    if (!decompress(channel))
        return;
    const std::uint32_t elementBytes = depth_bits(ch.depth) / 8;
    // One run per x and z: a box of 4×3×2 takes 8 runs of 3 elements.
    for (std::int32_t z = min.z; z < max.z; ++z)
    {
        for (std::int32_t x = min.x; x < max.x; ++x)
        {
            const std::size_t start = ZEPH::Vector3i(x, min.y, z).linear_index(m_size);
            fill_run(ch.data + start * elementBytes, static_cast<std::size_t>(extent.y), value, ch.depth);
        }
    }
}

ZEPH::Ref<VoxelBuffer> VoxelBuffer::copy_whole() const
{
    ZEPH::Ref<VoxelBuffer> copy(new VoxelBuffer());
    // The new buffer has no arrays yet, so this only sets its size and allocates nothing.
    copy->create(m_size);
    for (std::uint32_t c = 0; c < MAX_CHANNELS; ++c)
    {
        const Channel& from = m_channels[c];
        Channel& to = copy->m_channels[c];
        // A channel of another depth than a new buffer's keeps the new buffer's default.
        if (from.depth != to.depth)
            continue;
        copy->release_array(to);
        if (from.data != nullptr)
        {
            // Size and depth match the source, so its byte count fits as it is and the array can
            // be copied whole.
            to.data = static_cast<std::uint8_t*>(allocateVoxelArray(from.size_in_bytes));
            if (to.data != nullptr)
            {
                std::memcpy(to.data, from.data, from.size_in_bytes);
                to.size_in_bytes = from.size_in_bytes;
            }
        }
        to.defval = from.defval;
        to.depth = from.depth;
    }
    return copy;
}
}
