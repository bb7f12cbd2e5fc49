#pragma once

#include "engine/math/Vector3i.h"
#include "engine/memory/Ref.h"
#include "engine/memory/RefCounted.h"
#include "logic/voxel/VoxelBuffer.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// One block of a batch: the buffer to fill or keep, its position and its level of detail.
struct VoxelStreamRequest
{
    ZEPH::Ref<VoxelBuffer> buffer;
    ZEPH::Vector3i position;
    std::int32_t lod = 0;
};

// Where the voxel server loads blocks from and keeps them: run on the streaming worker only.
// Each block call takes a reference to the buffer and drops it before returning.
class VoxelStream : public ZEPH::RefCounted
{
public:
    virtual void emerge_block(ZEPH::Ref<VoxelBuffer> buffer, const ZEPH::Vector3i& position, std::int32_t lod);
    virtual void store_block(ZEPH::Ref<VoxelBuffer> buffer, const ZEPH::Vector3i& position, std::int32_t lod);
    virtual void emerge_block_batch(const std::vector<VoxelStreamRequest>& requests);
    virtual void store_block_batch(const std::vector<VoxelStreamRequest>& requests);
    // The channels the stream loads and keeps: the distance channel.
    virtual std::uint32_t handled_channel_mask() const { return 1u << VoxelBuffer::DISTANCE_CHANNEL; }
};

// A stream backed by files, whose block size and level count come from what it stores.
class VoxelStreamFile : public VoxelStream
{
public:
    virtual std::uint32_t get_block_size_exponent() const = 0;
    virtual std::uint32_t lod_count() const = 0;
};
}
