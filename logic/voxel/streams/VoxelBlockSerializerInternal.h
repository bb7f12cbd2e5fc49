#pragma once

#include "logic/voxel/VoxelBuffer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

union LZ4_stream_u;

namespace ZEPH
{
class DataStream;
}

namespace QUADRON
{
// Converts between a voxel buffer and the bytes of one block, plain (serialized) or LZ4
// compressed; the layouts are described in VoxelBlockSerializerInternal.cpp. Neither size nor
// depths are stored: the reader takes both from the buffer it fills. The two scratch vectors
// are kept between calls, so a returned span is valid until the next call; one thread at a time.
class VoxelBlockSerializerInternal
{
public:
    static constexpr std::uint32_t Trailer = 0x900DF00D;

    VoxelBlockSerializerInternal();

    std::span<const std::uint8_t> serialize(const VoxelBuffer& buffer);
    // False on a bad compression byte, a short read or a wrong trailer; the channels read
    // before the fault keep what they read.
    bool deserialize(std::span<const std::uint8_t> bytes, VoxelBuffer& buffer);

    std::span<const std::uint8_t> pack_block(const VoxelBuffer& buffer);
    bool unpack_block(std::span<const std::uint8_t> bytes, VoxelBuffer& buffer);
    // Reads byteCount bytes of a compressed block from the stream first; a count past the
    // stream's end is refused before anything is read.
    bool unpack_block(ZEPH::DataStream& stream, std::uint32_t byteCount, VoxelBuffer& buffer);

    // The largest serialized form a buffer of this size and these depths can have.
    static std::uint64_t largest_serialized_size(const VoxelBuffer& buffer);

private:
    std::vector<std::uint8_t> m_serialized;
    std::vector<std::uint8_t> m_compressed;
    std::unique_ptr<LZ4_stream_u, int (*)(LZ4_stream_u*)> m_lz4;
};
}
