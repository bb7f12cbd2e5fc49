// Serialized block, for a buffer of size (X, Y, Z):
//
//   part              size        content
//   channel record 0  see below   channel 0 first, then 1 .. 7
//   ...
//   trailer           4           0x900DF00D, uint32 big-endian
//
// Channel record:
//
//   field        size             content
//   compression  1                0: the channel holds an array, 1: uniform (no array)
//   payload (0)  X*Y*Z*bits/8     the array as it lies in memory: voxel y + Y*(x + X*z), each value
//                                 in the channel's depth (8, 16, 32 or 64 bits), little-endian
//   payload (1)  bits/8           the uniform value in the channel's depth, big-endian
//
// Compressed block:
//
//   offset  size  content
//   0       4     size S of the serialized block, uint32 big-endian
//   4       rest  the serialized block as one LZ4 block (default acceleration)

#include "logic/voxel/streams/VoxelBlockSerializerInternal.h"

#include "engine/log/Log.h"
#include "engine/stream/DataStream.h"
#include "logic/voxel/VoxelFatalError.h"

#include <lz4.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace QUADRON
{
namespace
{
constexpr std::uint8_t ArrayRecord = 0;
constexpr std::uint8_t UniformRecord = 1;

std::uint32_t valueBytes(std::uint8_t depth)
{
    return VoxelBuffer::depth_bits(depth) / 8;
}

std::uint8_t* writeBigEndianValue(std::uint8_t* out, std::uint64_t value, std::uint32_t bytes)
{
    for (std::uint32_t i = bytes; i-- > 0;)
    {
        out[i] = static_cast<std::uint8_t>(value & 0xFF);
        value >>= 8;
    }
    return out + bytes;
}

std::uint64_t readBigEndianValue(const std::uint8_t* in, std::uint32_t bytes)
{
    std::uint64_t value = 0;
    for (std::uint32_t i = 0; i < bytes; ++i)
        value = (value << 8) | in[i];
    return value;
}

std::uint32_t readSizePrefix(const std::uint8_t* in)
{
    std::uint32_t word;
    std::memcpy(&word, in, sizeof(word));
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap32(word);
    return word;
}

// A serialized block of every channel uniform at any depth fits here: it is decoded on the
// stack rather than into the scratch vector.
constexpr std::uint32_t kSmallBlock = VoxelBuffer::MAX_CHANNELS * (1 + 8) + sizeof(VoxelBlockSerializerInternal::Trailer);

// The largest serialized size were every channel 8 bits deep: no buffer of this size has a
// smaller one, so a size within it needs no look at the depths.
std::uint64_t smallestLargestSize(const VoxelBuffer& buffer)
{
    const std::uint64_t volume = VoxelBuffer::bytes_for_volume(buffer.get_size(), VoxelBuffer::DEPTH_8);
    return sizeof(VoxelBlockSerializerInternal::Trailer) +
           VoxelBuffer::MAX_CHANNELS * (1 + std::max<std::uint64_t>(volume, 1));
}
}

std::uint64_t VoxelBlockSerializerInternal::largest_serialized_size(const VoxelBuffer& buffer)
{
    // Summed as scalars, straight from the buffer: an array of widths written here and read back
    // as a vector stalled on store forwarding, a quarter of the load of a uniform block.
    std::uint64_t widthSum = 0;
    for (std::uint32_t c = 0; c < VoxelBuffer::MAX_CHANNELS; ++c)
        widthSum += valueBytes(buffer.channel_depth(c));
    const std::uint64_t volume = VoxelBuffer::bytes_for_volume(buffer.get_size(), VoxelBuffer::DEPTH_8);
    return sizeof(Trailer) + VoxelBuffer::MAX_CHANNELS + std::max<std::uint64_t>(volume, 1) * widthSum;
}

std::span<const std::uint8_t> VoxelBlockSerializerInternal::serialize(const VoxelBuffer& buffer)
{
    // One look at each channel: the buffer's accessors are calls into another library.
    std::array<std::span<std::uint8_t>, VoxelBuffer::MAX_CHANNELS> arrays;
    std::array<std::uint32_t, VoxelBuffer::MAX_CHANNELS> widths;
    std::size_t total = sizeof(Trailer) + VoxelBuffer::MAX_CHANNELS;
    for (std::uint32_t c = 0; c < VoxelBuffer::MAX_CHANNELS; ++c)
    {
        widths[c] = valueBytes(buffer.channel_depth(c));
        total += buffer.channel_data(c, arrays[c]) ? arrays[c].size() : widths[c];
    }
    m_serialized.resize(total);

    std::uint8_t* out = m_serialized.data();
    for (std::uint32_t c = 0; c < VoxelBuffer::MAX_CHANNELS; ++c)
    {
        if (!arrays[c].empty())
        {
            *out++ = ArrayRecord;
            std::memcpy(out, arrays[c].data(), arrays[c].size());
            out += arrays[c].size();
        }
        else
        {
            *out++ = UniformRecord;
            out = writeBigEndianValue(out, buffer.channel_default(c), widths[c]);
        }
    }
    writeBigEndianValue(out, Trailer, sizeof(Trailer));
    return m_serialized;
}

bool VoxelBlockSerializerInternal::deserialize(std::span<const std::uint8_t> bytes, VoxelBuffer& buffer)
{
    const std::uint8_t* in = bytes.data();
    const std::uint8_t* const end = in + bytes.size();
    for (std::uint32_t c = 0; c < VoxelBuffer::MAX_CHANNELS; ++c)
    {
        if (in == end)
        {
            ZEPH_LOG_ERROR("deserialize error: Unexpected end of file");
            return false;
        }
        const std::uint8_t compression = *in++;
        if (compression == UniformRecord)
        {
            const std::uint32_t width = valueBytes(buffer.channel_depth(c));
            if (static_cast<std::size_t>(end - in) < width)
                return false;
            buffer.reset_channel(c, readBigEndianValue(in, width));
            in += width;
            continue;
        }
        if (compression != ArrayRecord)
            return false;
        buffer.expand_channel(c);
        std::span<std::uint8_t> array;
        if (!buffer.channel_data(c, array))
            return false;
        if (static_cast<std::size_t>(end - in) < array.size())
        {
            ZEPH_LOG_ERROR("deserialize error: Unexpected end of file");
            return false;
        }
        std::memcpy(array.data(), in, array.size());
        in += array.size();
    }
    return end - in >= 4 && readSizePrefix(in) == Trailer;
}

VoxelBlockSerializerInternal::VoxelBlockSerializerInternal() : m_lz4(LZ4_createStream(), LZ4_freeStream)
{
    if (!m_lz4)
        throw std::bad_alloc();
}

std::span<const std::uint8_t> VoxelBlockSerializerInternal::pack_block(const VoxelBuffer& buffer)
{
    const std::span<const std::uint8_t> plain = serialize(buffer);
    const int plainSize = static_cast<int>(plain.size());
    const int bound = LZ4_compressBound(plainSize);
    m_compressed.resize(static_cast<std::size_t>(bound) + 4);
    writeBigEndianValue(m_compressed.data(), plain.size(), 4);
    // A stream reset for each block compresses it on its own, as LZ4_compress_default does,
    // without clearing 16 KiB of hash table first: that clearing is most of the cost of a
    // small block.
    LZ4_resetStream_fast(m_lz4.get());
    const int written = LZ4_compress_fast_continue(m_lz4.get(), reinterpret_cast<const char*>(plain.data()),
                                                   reinterpret_cast<char*>(m_compressed.data() + 4), plainSize, bound,
                                                   1);
    if (written <= 0)
        raiseVoxelFatalError("VoxelBlockSerializerInternal::pack_block compression failed");
    m_compressed.resize(static_cast<std::size_t>(written) + 4);
    return m_compressed;
}

bool VoxelBlockSerializerInternal::unpack_block(std::span<const std::uint8_t> bytes, VoxelBuffer& buffer)
{
    if (bytes.size() < 4 || bytes.size() - 4 > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    // A stated size is trusted only as far as the buffer could ever need: a block from a file
    // may claim 4 GiB.
    const std::uint32_t stated = readSizePrefix(bytes.data());
    if (stated == 0 || (stated > smallestLargestSize(buffer) && stated > largest_serialized_size(buffer)))
        return false;
    std::array<std::uint8_t, kSmallBlock> small;
    std::uint8_t* plain = small.data();
    if (stated > kSmallBlock)
    {
        m_serialized.resize(stated);
        plain = m_serialized.data();
    }
    const int decoded = LZ4_decompress_safe(reinterpret_cast<const char*>(bytes.data() + 4),
                                            reinterpret_cast<char*>(plain), static_cast<int>(bytes.size() - 4),
                                            static_cast<int>(stated));
    if (decoded < 0 || static_cast<std::uint32_t>(decoded) != stated)
        return false;
    return deserialize(std::span<const std::uint8_t>(plain, stated), buffer);
}

bool VoxelBlockSerializerInternal::unpack_block(ZEPH::DataStream& stream, std::uint32_t byteCount, VoxelBuffer& buffer)
{
    const std::uint64_t position = stream.tell();
    if (position > stream.size() || byteCount > stream.size() - position)
        return false;
    m_compressed.resize(byteCount);
    if (stream.read(m_compressed.data(), byteCount) != byteCount)
        return false;
    return unpack_block(std::span<const std::uint8_t>(m_compressed), buffer);
}
}
