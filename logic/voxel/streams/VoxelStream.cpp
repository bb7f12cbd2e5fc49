/*
 * Gives the default behaviour of a stream: the single-block calls do nothing, and the batch calls
 * pass their requests in order to the virtual single-block calls. A subclass that overrides only
 * the single-block calls therefore gets working batches too.
 */
#include "logic/voxel/streams/VoxelStream.h"

namespace QUADRON
{
void VoxelStream::emerge_block(ZEPH::Ref<VoxelBuffer> /*buffer*/, const ZEPH::Vector3i& /*position*/,
                               std::int32_t /*lod*/)
{
}

void VoxelStream::store_block(ZEPH::Ref<VoxelBuffer> /*buffer*/, const ZEPH::Vector3i& /*position*/,
                              std::int32_t /*lod*/)
{
}

void VoxelStream::emerge_block_batch(const std::vector<VoxelStreamRequest>& requests)
{
    for (const VoxelStreamRequest& request : requests)
        emerge_block(request.buffer, request.position, request.lod);
}

void VoxelStream::store_block_batch(const std::vector<VoxelStreamRequest>& requests)
{
    for (const VoxelStreamRequest& request : requests)
        store_block(request.buffer, request.position, request.lod);
}
}
