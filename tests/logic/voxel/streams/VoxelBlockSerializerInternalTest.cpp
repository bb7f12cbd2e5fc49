/*
 * Pins down the bytes that VoxelBlockSerializerInternal writes and checks that its readers refuse
 * damaged ones. A serialized block has one entry per channel in channel order, a mode byte of 1
 * with a single value or 0 with the whole array, and ends in 90 0D F0 0D. The packed form puts the
 * plain size, big-endian, before an LZ4 block of those bytes. Value widths are not in the bytes,
 * so a target needs the source's channel depths before it is read into. Round trips are judged by
 * serializing the target again.
 */
#include "logic/voxel/streams/VoxelBlockSerializerInternal.h"

#include "engine/stream/MemoryDataStream.h"
#include "tests/logic/voxel/streams/VoxelStreamFixture.h"
#include "tests/support/AddressSpaceLimit.h"

#include <gtest/gtest.h>

#include <lz4.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace QUADRON
{
namespace
{
using VoxelBlockSerializerTest = VoxelStreamFixture;

// Channels 0..7 uniform with the values 1..8, channel 2 set to 8 bits.
ZEPH::Ref<VoxelBuffer> uniformEightBitBlock()
{
    ZEPH::Ref<VoxelBuffer> buffer(new VoxelBuffer());
    buffer->create(16, 16, 16);
    // With this channel narrowed, each of the eight takes a mode byte and one value byte, so the
    // block serializes to 8 × 2 + 4 = 20 bytes; later tests index into that layout.
    buffer->set_channel_depth(2, VoxelBuffer::DEPTH_8);
    for (std::uint32_t c = 0; c < VoxelBuffer::MAX_CHANNELS; ++c)
        buffer->reset_channel(c, c + 1);
    return buffer;
}

std::string bytesOfList(std::initializer_list<unsigned> values)
{
    std::string bytes;
    for (unsigned value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

TEST_F(VoxelBlockSerializerTest, SerializedBlocksAreByteExact)
{
    VoxelBlockSerializerInternal serializer;
    auto uniform = uniformEightBitBlock();
    EXPECT_EQ(toHex(bytesOf(serializer.serialize(*uniform))),
              toHex(bytesOfList({1, 1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6, 1, 7, 1, 8, 0x90, 0x0D, 0xF0, 0x0D})));

    // A new buffer's channel 2 is 64 bits wide: its value takes eight bytes.
    auto fresh = block();
    EXPECT_EQ(toHex(bytesOf(serializer.serialize(*fresh))),
              toHex(bytesOfList({1, 0, 1, 254, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0x90, 0x0D,
                                 0xF0, 0x0D})));

    // One differing voxel turns channel 1 from a single value into an array, whose other voxels
    // keep the 2 that filled it.
    uniform->put_voxel(9, 3, 4, 5, 1);
    const std::string withArray = bytesOf(serializer.serialize(*uniform));
    // Channel 0 takes 2 bytes, channel 1 a mode byte and 4096 voxels, the six others 12 and the
    // trailer 4: 2 + 4097 + 12 + 4 = 4115. The array therefore starts at offset 3.
    ASSERT_EQ(withArray.size(), 4115u);
    EXPECT_EQ(withArray.substr(0, 3), bytesOfList({1, 1, 0}));
    const std::size_t voxel = 3 + ZEPH::Vector3i(3, 4, 5).linear_index(ZEPH::Vector3i(16));
    EXPECT_EQ(withArray[voxel], 9);
    EXPECT_EQ(withArray[voxel + 1], 2);
    EXPECT_EQ(withArray.substr(3 + 4096), bytesOfList({1, 3, 1, 4, 1, 5, 1, 6, 1, 7, 1, 8, 0x90, 0x0D, 0xF0, 0x0D}));
}

TEST_F(VoxelBlockSerializerTest, SixteenBitValuesAreBigEndianUniformAndLittleEndianInArrays)
{
    VoxelBlockSerializerInternal serializer;
    auto buffer = uniformEightBitBlock();
    buffer->set_channel_depth(1, VoxelBuffer::DEPTH_16);
    buffer->reset_channel(1, 0x1234);
    EXPECT_EQ(bytesOf(serializer.serialize(*buffer)).substr(2, 3), bytesOfList({1, 0x12, 0x34}));

    // The fill of 7 differs from the voxel stored next, which forces an array. Voxel (0, 0, 0) is
    // its first element, so its two bytes follow the mode byte directly, low byte first.
    buffer->reset_channel(1, 7);
    buffer->put_voxel(0x1234, 0, 0, 0, 1);
    EXPECT_EQ(bytesOf(serializer.serialize(*buffer)).substr(2, 3), bytesOfList({0, 0x34, 0x12}));
}

TEST_F(VoxelBlockSerializerTest, PackedBlocksRoundTripIntoAFreshBuffer)
{
    VoxelBlockSerializerInternal writer;
    auto source = uniformEightBitBlock();
    // Step 7 leaves the voxels between at the fill value 1. Index i stands for x + 16y + 256z, so
    // i = 259 puts 259 % 251 = 8 at (3, 0, 1); the modulus keeps values within 8 bits.
    for (std::int32_t i = 0; i < 4096; i += 7)
        source->put_voxel(static_cast<std::uint64_t>(i % 251), i % 16, (i / 16) % 16, i / 256, 0);
    const std::string packed = bytesOf(writer.pack_block(*source));

    VoxelBlockSerializerInternal reader;
    auto target = block();
    // A new block's channel 2 is 64 bits wide, but the source wrote one byte for it; without this
    // the reader would take eight bytes there and lose its place.
    target->set_channel_depth(2, VoxelBuffer::DEPTH_8);
    ASSERT_TRUE(reader.unpack_block(std::span(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size()),
                                    *target));
    EXPECT_EQ(bytesOf(reader.serialize(*target)), bytesOf(writer.serialize(*source)));
}

// Each uniform value is read at its own channel's width: the widest value of every depth, on a
// target whose channels hold arrays and other values first, comes back whole.
TEST_F(VoxelBlockSerializerTest, UniformValuesOfEveryDepthRoundTrip)
{
    constexpr std::array<std::uint8_t, VoxelBuffer::MAX_CHANNELS> Depths{
        VoxelBuffer::DEPTH_64, VoxelBuffer::DEPTH_8,  VoxelBuffer::DEPTH_32, VoxelBuffer::DEPTH_16,
        VoxelBuffer::DEPTH_8,  VoxelBuffer::DEPTH_64, VoxelBuffer::DEPTH_16, VoxelBuffer::DEPTH_32};
    auto source = block();
    auto target = block();
    for (std::uint32_t c = 0; c < VoxelBuffer::MAX_CHANNELS; ++c)
    {
        source->set_channel_depth(c, Depths[c]);
        target->set_channel_depth(c, Depths[c]);
        const std::uint32_t bits = VoxelBuffer::depth_bits(Depths[c]);
        // 64 bits needs its own branch because shifting a 64-bit value by 64 is undefined.
        // Subtracting c makes channels of equal width differ: channel 1 gets 255 - 1 = 254,
        // channel 4 gets 251.
        source->reset_channel(c, (bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1) - c);
        target->put_voxel(1, 2, 3, 4, c);
    }
    VoxelBlockSerializerInternal writer;
    const std::string packed = bytesOf(writer.pack_block(*source));
    VoxelBlockSerializerInternal reader;
    ASSERT_TRUE(reader.unpack_block(std::span(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size()),
                                    *target));
    for (std::uint32_t c = 0; c < VoxelBuffer::MAX_CHANNELS; ++c)
    {
        SCOPED_TRACE(c);
        // Reading must turn the array that put_voxel made in the target back into a single value.
        EXPECT_TRUE(target->is_channel_compressed(c));
        EXPECT_EQ(target->channel_default(c), source->channel_default(c));
    }
}

// Python's lz4 module judges our compressed block and writes one that we must read.
TEST_F(VoxelBlockSerializerTest, CompressedBlocksAgreeWithAnIndependentLz4)
{
    VoxelBlockSerializerInternal serializer;
    auto source = uniformEightBitBlock();
    for (std::int32_t i = 0; i < 4096; ++i)
        source->put_voxel(static_cast<std::uint64_t>((i * 13) % 200), i % 16, (i / 16) % 16, i / 256, 1);
    const std::string plain = bytesOf(serializer.serialize(*source));
    // The compressed bytes are not compared with the module's, since two LZ4 encoders may pack the
    // same input differently; the decompressed bytes have to agree.
    write("ours.lz4", bytesOf(serializer.pack_block(*source)));
    write("plain.bin", plain);

    // The script passes the size from the big-endian prefix to decompress. For its own block it
    // writes that prefix itself and sets store_size=False, as the module's built-in prefix is
    // little-endian.
    const std::string script =
        "import lz4.block, sys\n"
        "d = open(sys.argv[1] + '/ours.lz4', 'rb').read()\n"
        "n = int.from_bytes(d[:4], 'big')\n"
        "open(sys.argv[1] + '/theirs.plain', 'wb').write(lz4.block.decompress(d[4:], uncompressed_size=n))\n"
        "p = open(sys.argv[1] + '/plain.bin', 'rb').read()\n"
        "open(sys.argv[1] + '/theirs.lz4', 'wb').write(len(p).to_bytes(4, 'big') + "
        "lz4.block.compress(p, store_size=False))\n";
    write("judge.py", script);
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + path("judge.py") + "' '" + m_root.string() + "'").c_str()), 0)
        << "python3-lz4 (scripts/install-deps.sh) must judge the block";
    EXPECT_EQ(read("theirs.plain"), plain);

    const std::string theirs = read("theirs.lz4");
    auto target = block();
    target->set_channel_depth(2, VoxelBuffer::DEPTH_8);
    ASSERT_TRUE(serializer.unpack_block(
        std::span(reinterpret_cast<const std::uint8_t*>(theirs.data()), theirs.size()), *target));
    EXPECT_EQ(bytesOf(serializer.serialize(*target)), plain);
}

std::vector<std::uint8_t> vectorOf(std::span<const std::uint8_t> bytes)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Uniform values near the end of the bytes are read without reaching past them, and blocks of
// every size, the largest all-uniform one among them, unpack the same: each value with its
// every byte distinct, every shorter prefix refused, the whole read back byte for byte.
TEST_F(VoxelBlockSerializerTest, UniformBlocksReadTheSameAtEveryLengthAndDepth)
{
    using Depths = std::array<std::uint8_t, VoxelBuffer::MAX_CHANNELS>;
    struct Case
    {
        const char* name;
        Depths depths;
        bool withArray;
    };
    constexpr std::uint8_t D8 = VoxelBuffer::DEPTH_8, D16 = VoxelBuffer::DEPTH_16, D32 = VoxelBuffer::DEPTH_32,
                           D64 = VoxelBuffer::DEPTH_64;
    // Sizes run from 8 × 2 + 4 = 20 bytes, through 8 × 9 + 4 = 76 for all 64 bits, to 9 + 4097 + 9
    // + 3 + 5 + 2 + 9 + 3 + 4 = 4141 with the array.
    const Case cases[] = {
        {"all 8 bits", {D8, D8, D8, D8, D8, D8, D8, D8}, false},
        {"all 64 bits", {D64, D64, D64, D64, D64, D64, D64, D64}, false},
        {"wide last", {D8, D16, D8, D32, D8, D8, D16, D64}, false},
        {"narrow last", {D64, D32, D64, D16, D64, D8, D64, D8}, false},
        {"an array among them", {D64, D8, D64, D16, D32, D8, D64, D16}, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        auto source = block();
        for (std::uint32_t c = 0; c < VoxelBuffer::MAX_CHANNELS; ++c)
        {
            source->set_channel_depth(c, test.depths[c]);
            const std::uint32_t bytes = VoxelBuffer::depth_bits(test.depths[c]) / 8;
            std::uint64_t value = 0;
            // Byte b of channel c is 0x81 + 8c + b, so a 16-bit channel 3 holds 0x999A. The
            // largest, for c = 7 and b = 7, is 0xC0, so nothing carries into the byte above.
            for (std::uint32_t b = 0; b < bytes; ++b)
                value = value << 8 | (0x81 + 8 * c + b);
            source->reset_channel(c, value);
        }
        if (test.withArray)
            source->put_voxel(7, 1, 2, 3, 1);
        VoxelBlockSerializerInternal writer;
        const std::vector<std::uint8_t> plain = vectorOf(writer.serialize(*source));
        const std::vector<std::uint8_t> packed = vectorOf(writer.pack_block(*source));

        VoxelBlockSerializerInternal reader;
        auto target = block();
        for (std::uint32_t c = 0; c < VoxelBuffer::MAX_CHANNELS; ++c)
            target->set_channel_depth(c, test.depths[c]);
        // One target takes all the short reads and then the whole one, so whatever a refused read
        // left behind must be overwritten.
        for (std::size_t length = 0; length < plain.size(); ++length)
            EXPECT_FALSE(reader.deserialize(std::span(plain.data(), length), *target)) << length;
        ASSERT_TRUE(reader.deserialize(plain, *target));
        EXPECT_EQ(vectorOf(reader.serialize(*target)), plain);

        auto unpacked = block();
        for (std::uint32_t c = 0; c < VoxelBuffer::MAX_CHANNELS; ++c)
            unpacked->set_channel_depth(c, test.depths[c]);
        ASSERT_TRUE(reader.unpack_block(packed, *unpacked));
        EXPECT_EQ(vectorOf(reader.serialize(*unpacked)), plain);
    }
}

// Overwrites the big-endian size prefix and leaves the LZ4 data alone: 4115 becomes 00 00 10 13.
// The vector must hold at least four bytes.
void setStatedSize(std::vector<std::uint8_t>& packed, std::uint32_t size)
{
    for (int i = 0; i < 4; ++i)
        packed[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
}

TEST_F(VoxelBlockSerializerTest, DamagedBlocksAreRefused)
{
    VoxelBlockSerializerInternal serializer;
    auto source = uniformEightBitBlock();
    source->put_voxel(9, 3, 4, 5, 1);
    auto target = block();
    target->set_channel_depth(2, VoxelBuffer::DEPTH_8);

    // The serialized block without its last byte, compressed: a size of 4115 stated, 4114 inside.
    std::vector<std::uint8_t> plain = vectorOf(serializer.serialize(*source));
    // The trailer loses one byte, which leaves 4114 to compress. LZ4 needs at most 4114 + 4114 /
    // 255 + 16 = 4146 bytes for them, so the room for 8000 suffices.
    plain.pop_back();
    std::vector<std::uint8_t> packed(4 + 8000);
    const int written = LZ4_compress_default(reinterpret_cast<const char*>(plain.data()),
                                             reinterpret_cast<char*>(packed.data() + 4), 4114, 8000);
    packed.resize(4 + static_cast<std::size_t>(written));
    setStatedSize(packed, 4115);
    EXPECT_FALSE(serializer.unpack_block(packed, *target));

    // A size no 16³ buffer can have: refused before anything is sized.
    std::vector<std::uint8_t> huge = vectorOf(serializer.pack_block(*source));
    setStatedSize(huge, 0xFFFFFFFFu);
    // Under a 256 MiB cap a buffer of the stated 4 GiB cannot be allocated, so sizing one before
    // the check would show. The stream form is also told a length far beyond what the stream
    // holds.
    EXPECT_WITHIN_ADDRESS_SPACE(std::size_t(256) << 20, {
        EXPECT_FALSE(serializer.unpack_block(huge, *target));
        ZEPH::MemoryDataStream stream(huge.data(), huge.size());
        EXPECT_FALSE(serializer.unpack_block(stream, 0xFFFFFFFFu, *target));
    });
    // One byte above the limit tests the boundary itself; the three bytes after that are too few
    // for the size prefix.
    setStatedSize(huge, static_cast<std::uint32_t>(VoxelBlockSerializerInternal::largest_serialized_size(*target) + 1));
    EXPECT_FALSE(serializer.unpack_block(huge, *target));
    EXPECT_FALSE(serializer.unpack_block(std::span(huge.data(), 3), *target));

    // A compression byte of 2.
    std::vector<std::uint8_t> badMode = vectorOf(serializer.serialize(*uniformEightBitBlock()));
    // Channels 0 and 1 take two bytes each, so index 4 is channel 2's mode byte.
    badMode[4] = 2;
    EXPECT_FALSE(serializer.deserialize(badMode, *target));
}

TEST_F(VoxelBlockSerializerTest, ATruncatedBlockFailsOnItsTrailerWithItsChannelsSet)
{
    VoxelBlockSerializerInternal serializer;
    const std::vector<std::uint8_t> whole = vectorOf(serializer.serialize(*uniformEightBitBlock()));
    auto target = block();
    target->set_channel_depth(2, VoxelBuffer::DEPTH_8);
    // 19 of the 20 bytes hold all eight channels and lack just the trailer's last byte, so the
    // read fails after the channels were set. A false result does not mean an untouched target.
    EXPECT_FALSE(serializer.deserialize(std::span(whole.data(), 19), *target));
    for (std::uint32_t c = 0; c < VoxelBuffer::MAX_CHANNELS; ++c)
        EXPECT_EQ(target->voxel_at(0, 0, 0, c), c + 1) << c;

    std::vector<std::uint8_t> badTrailer = whole;
    // The length is right here, so the refusal has to come from the trailer's value.
    badTrailer.back() = 0x0E;
    EXPECT_FALSE(serializer.deserialize(badTrailer, *target));
    EXPECT_TRUE(serializer.deserialize(whole, *target));
}

TEST_F(VoxelBlockSerializerTest, TheStreamFormReadsOnlyWhatTheStreamHolds)
{
    VoxelBlockSerializerInternal serializer;
    std::vector<std::uint8_t> packed = vectorOf(serializer.pack_block(*uniformEightBitBlock()));
    auto target = block();
    target->set_channel_depth(2, VoxelBuffer::DEPTH_8);
    ZEPH::MemoryDataStream stream(packed.data(), packed.size());
    // Asking for one byte more than the stream holds must fail without consuming anything, as the
    // next call needs the prefix at the same position.
    EXPECT_FALSE(serializer.unpack_block(stream, static_cast<std::uint32_t>(packed.size() + 1), *target));
    EXPECT_EQ(stream.tell(), 0u);
    EXPECT_TRUE(serializer.unpack_block(stream, static_cast<std::uint32_t>(packed.size()), *target));
    EXPECT_EQ(target->voxel_at(0, 0, 0, 7), 8u);
}
}
}
