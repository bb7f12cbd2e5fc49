#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/VoxelMemoryPool.h"
#include "logic/voxel/streams/VoxelBlockSerializerInternal.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// Packing and unpacking typical terrain blocks (all uniform; a distance array; type and
// distance arrays) against calling LZ4 directly: on the serialized bytes to pack, and to unpack
// LZ4 followed by the plain reading of the records into the same block.
namespace
{
using QUADRON::VoxelBuffer;

enum BlockKind
{
    AllUniform,
    DistanceArray,
    TypeAndDistanceArrays,
};

// A hillside: distance falls with height, types change in bands.
ZEPH::Ref<VoxelBuffer> typicalBlock(std::int64_t kind)
{
    ZEPH::Ref<VoxelBuffer> buffer(new VoxelBuffer());
    buffer->create(16, 16, 16);
    buffer->set_channel_depth(2, VoxelBuffer::DEPTH_8);
    buffer->reset_channel(0, 3);
    if (kind == AllUniform)
        return buffer;
    for (std::int32_t z = 0; z < 16; ++z)
        for (std::int32_t x = 0; x < 16; ++x)
            for (std::int32_t y = 0; y < 16; ++y)
            {
                const std::int32_t surface = 6 + (x + z) / 4;
                buffer->put_voxel(static_cast<std::uint64_t>(std::clamp(127 + (y - surface) * 24, 0, 254)), x, y, z, 1);
                if (kind == TypeAndDistanceArrays)
                    buffer->put_voxel(static_cast<std::uint64_t>(y < surface - 3 ? 2 : (y < surface ? 1 : 0)), x, y, z, 0);
            }
    return buffer;
}

struct PoolScope
{
    PoolScope() { QUADRON::VoxelMemoryPool::install(std::make_unique<QUADRON::VoxelMemoryPool>()); }
    ~PoolScope() { QUADRON::VoxelMemoryPool::install(nullptr); }
};

void packBlock(benchmark::State& state)
{
    PoolScope pool;
    ZEPH::Ref<VoxelBuffer> block = typicalBlock(state.range(0));
    QUADRON::VoxelBlockSerializerInternal serializer;
    for (auto _ : state)
        benchmark::DoNotOptimize(serializer.pack_block(*block).data());
}

void lz4CompressDirectly(benchmark::State& state)
{
    PoolScope pool;
    ZEPH::Ref<VoxelBuffer> block = typicalBlock(state.range(0));
    QUADRON::VoxelBlockSerializerInternal serializer;
    const std::span<const std::uint8_t> plain = serializer.serialize(*block);
    std::vector<char> out(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(plain.size()))));
    for (auto _ : state)
        benchmark::DoNotOptimize(LZ4_compress_default(reinterpret_cast<const char*>(plain.data()), out.data(),
                                                      static_cast<int>(plain.size()), static_cast<int>(out.size())));
}

// Both unpacking sides end with the block that was packed, or the row is refused.
void checkUnpacked(benchmark::State& state, const VoxelBuffer& unpacked)
{
    QUADRON::VoxelBlockSerializerInternal serializer;
    const std::span<const std::uint8_t> got = serializer.serialize(unpacked);
    const std::vector<std::uint8_t> gotBytes(got.begin(), got.end());
    const std::span<const std::uint8_t> want = serializer.serialize(*typicalBlock(state.range(0)));
    if (!std::equal(gotBytes.begin(), gotBytes.end(), want.begin(), want.end()))
        state.SkipWithError("the unpacked block differs from the packed one");
}

void unpackBlock(benchmark::State& state)
{
    PoolScope pool;
    QUADRON::VoxelBlockSerializerInternal writer;
    const std::span<const std::uint8_t> packedSpan = writer.pack_block(*typicalBlock(state.range(0)));
    const std::vector<std::uint8_t> packed(packedSpan.begin(), packedSpan.end());
    ZEPH::Ref<VoxelBuffer> target = typicalBlock(AllUniform);
    QUADRON::VoxelBlockSerializerInternal reader;
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.unpack_block(packed, *target));
    checkUnpacked(state, *target);
}

// What a user unpacking the same bytes into the same usable block does besides LZ4: each
// channel record read into the block (a uniform value, big-endian in the channel's depth, or
// the array copied in) and the trailer checked, as a plain loop over the public buffer calls.
bool readChannels(const std::uint8_t* in, const std::uint8_t* end, VoxelBuffer& block)
{
    for (std::uint32_t c = 0; c < VoxelBuffer::MAX_CHANNELS; ++c)
    {
        if (in == end)
            return false;
        const std::uint8_t compression = *in++;
        if (compression == 1)
        {
            const std::uint32_t width = VoxelBuffer::depth_bits(block.channel_depth(c)) / 8;
            if (static_cast<std::size_t>(end - in) < width)
                return false;
            std::uint64_t value = 0;
            for (std::uint32_t i = 0; i < width; ++i)
                value = value << 8 | *in++;
            block.reset_channel(c, value);
            continue;
        }
        if (compression != 0)
            return false;
        block.expand_channel(c);
        std::span<std::uint8_t> array;
        if (!block.channel_data(c, array) || static_cast<std::size_t>(end - in) < array.size())
            return false;
        std::memcpy(array.data(), in, array.size());
        in += array.size();
    }
    return end - in == 4 && in[0] == 0x90 && in[1] == 0x0D && in[2] == 0xF0 && in[3] == 0x0D;
}

// The reference: LZ4_decompress_safe into a kept buffer of the stated size, then the records
// read into the same block as ours fills.
void lz4DecompressDirectly(benchmark::State& state)
{
    PoolScope pool;
    QUADRON::VoxelBlockSerializerInternal writer;
    const std::span<const std::uint8_t> packedSpan = writer.pack_block(*typicalBlock(state.range(0)));
    const std::vector<std::uint8_t> packed(packedSpan.begin(), packedSpan.end());
    ZEPH::Ref<VoxelBuffer> target = typicalBlock(AllUniform);
    std::vector<std::uint8_t> plain;
    for (auto _ : state)
    {
        const std::size_t stated = std::size_t{packed[0]} << 24 | std::size_t{packed[1]} << 16 |
                                   std::size_t{packed[2]} << 8 | packed[3];
        plain.resize(stated);
        const int decoded = LZ4_decompress_safe(reinterpret_cast<const char*>(packed.data() + 4),
                                                reinterpret_cast<char*>(plain.data()),
                                                static_cast<int>(packed.size() - 4), static_cast<int>(stated));
        benchmark::DoNotOptimize(decoded == static_cast<int>(stated) &&
                                 readChannels(plain.data(), plain.data() + stated, *target));
    }
    checkUnpacked(state, *target);
}

BENCHMARK(packBlock)->DenseRange(AllUniform, TypeAndDistanceArrays);
BENCHMARK(lz4CompressDirectly)->DenseRange(AllUniform, TypeAndDistanceArrays);
BENCHMARK(unpackBlock)->DenseRange(AllUniform, TypeAndDistanceArrays);
BENCHMARK(lz4DecompressDirectly)->DenseRange(AllUniform, TypeAndDistanceArrays);
}
