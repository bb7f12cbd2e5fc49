// A compressed voxel block from bytes (a chunk record's payload): the first two bytes give the
// eight channel depths of the 16³ buffer it is decoded into, the rest is the block, decoded
// from memory and through a data stream.
#include "engine/stream/MemoryDataStream.h"
#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/streams/VoxelBlockSerializerInternal.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::uint16_t depths = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    QUADRON::VoxelBuffer buffer;
    buffer.create(16, 16, 16);
    for (std::uint32_t c = 0; c < QUADRON::VoxelBuffer::MAX_CHANNELS; ++c)
        buffer.set_channel_depth(c, static_cast<std::uint8_t>((depths >> (2 * c)) & 3));
    QUADRON::VoxelBlockSerializerInternal serializer;
    const std::span<const std::uint8_t> block(data + 2, size - 2);
    serializer.unpack_block(block, buffer);
    ZEPH::MemoryDataStream stream(const_cast<std::uint8_t*>(block.data()), block.size(), false, true);
    serializer.unpack_block(stream, static_cast<std::uint32_t>(block.size()), buffer);
    serializer.deserialize(block, buffer);
    return 0;
}
