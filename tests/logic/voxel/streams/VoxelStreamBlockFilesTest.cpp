/*
 * Runs VoxelStreamBlockFiles against real files and checks both what it writes and what it loads.
 * A block goes from store_block into memory, to a chunk file in the cache folder on saveAllChunks,
 * and to the terrain's folder on saveCache, where a game stream finds it. The meta file fixes
 * block size and channel depths, and blocks that differ are left out. Chunk and meta bytes built
 * by hand serve as expected output and as damaged input.
 */
#include "logic/voxel/streams/VoxelStreamBlockFiles.h"

#include "tests/logic/voxel/streams/VoxelStreamFixture.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <set>

namespace QUADRON
{
namespace
{
// Braces pick the string's initializer-list constructor, so zero bytes are kept: 9999 becomes 00
// 00 27 0F.
std::string bigEndian(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// A record is 4 magic bytes, a version, three coordinates and a size, 4 + 1 + 12 + 4 = 21 bytes,
// then the packed block. Adding 10000 lets negative coordinates be stored as unsigned: -1 is
// written as 9999.
std::string blockRecord(const ZEPH::Vector3i& block, const std::string& packed, const char* magic = "VXB_")
{
    return std::string(magic, 4) + '\x01' + bigEndian(static_cast<std::uint32_t>(block.x + 10000)) +
           bigEndian(static_cast<std::uint32_t>(block.y + 10000)) + bigEndian(static_cast<std::uint32_t>(block.z + 10000)) +
           bigEndian(static_cast<std::uint32_t>(packed.size())) + packed;
}

// Version 1, one level, size exponent 4 for blocks of 2^4 = 16 voxels, then a depth byte of 0,
// meaning 8 bits, for each of the eight channels: 15 bytes.
const std::string EightBitMeta = std::string("VXBM\x01\x01\x04", 7) + std::string(8, '\0');

// Editor streams write to cache/1 and game streams read the terrain's folder; both name the same
// terrain, so data can pass from one to the other. Each helper sets the editing mode before it
// creates its stream.
class VoxelStreamBlockFilesTest : public VoxelStreamFixture
{
protected:
    ZEPH::Ref<VoxelStreamBlockFiles> editorStream()
    {
        setEditing(true);
        return VoxelStreamBlockFiles::createForTerrain("island", true, path("cache/1/").c_str());
    }
    ZEPH::Ref<VoxelStreamBlockFiles> gameStream()
    {
        setEditing(false);
        return VoxelStreamBlockFiles::createForTerrain("island", false, "");
    }
    // An 8-bit block (channel 2 too) whose type and distance channels hold the seed's arrays.
    static ZEPH::Ref<VoxelBuffer> patternBlock(std::uint32_t seed, std::uint8_t distanceDepth = VoxelBuffer::DEPTH_8)
    {
        ZEPH::Ref<VoxelBuffer> buffer = block();
        buffer->set_channel_depth(1, distanceDepth);
        buffer->set_channel_depth(2, VoxelBuffer::DEPTH_8);
        // The same seed gives the same block, so a test can build it again to compare. Types run
        // from 1 to 200 and distances from 0 to 249, so both fit in 8 bits; if a position repeats,
        // the later pair stays.
        std::mt19937 random(seed);
        for (std::int32_t i = 0; i < 64; ++i)
        {
            const ZEPH::Vector3i p(random() % 16, random() % 16, random() % 16);
            buffer->put_voxel(random() % 200 + 1, p, 0);
            buffer->put_voxel(random() % 250, p, 1);
        }
        return buffer;
    }
    static std::string packedOf(const VoxelBuffer& buffer)
    {
        VoxelBlockSerializerInternal serializer;
        return bytesOf(serializer.pack_block(buffer));
    }
    static std::string serializedOf(const VoxelBuffer& buffer)
    {
        VoxelBlockSerializerInternal serializer;
        return bytesOf(serializer.serialize(buffer));
    }
    // A buffer with the meta's depths, filled from the stream.
    static ZEPH::Ref<VoxelBuffer> emerged(VoxelStreamBlockFiles& stream, const ZEPH::Vector3i& blockPosition)
    {
        ZEPH::Ref<VoxelBuffer> buffer = block();
        buffer->set_channel_depth(2, VoxelBuffer::DEPTH_8);
        // emerge_block takes a voxel position where store_block takes a block position, so block
        // (1, 0, 0) is asked for as (16, 0, 0). If the stream has no such block, the buffer comes
        // back as it was made.
        stream.emerge_block(buffer, blockPosition * 16, 0);
        return buffer;
    }
};

TEST_F(VoxelStreamBlockFilesTest, ABlockGoesToItsChunkFileBesideTheMetaFile)
{
    auto stream = editorStream();
    ASSERT_TRUE(stream);
    auto source = patternBlock(1);
    stream->store_block(source, ZEPH::Vector3i(-1, 0, 17), 0);
    // The first store writes the meta file at once, while the chunk stays in memory until
    // saveAllChunks.
    EXPECT_EQ(read("cache/1/meta.vxbm"), EightBitMeta);
    EXPECT_FALSE(exists("cache/1/blocks"));

    stream->saveAllChunks();
    const std::string packed = packedOf(*source);
    // Blocks go to chunks by rounding down, not toward zero: block -1 is in chunk -1, and block 17
    // in chunk 1.
    const std::string chunk = read("cache/1/blocks/lod0/-1.0.1.chunk");
    const std::string header = bigEndian(1) + std::string("VXB_\x01", 5) + bigEndian(9999) + bigEndian(10000) +
                               bigEndian(10017) + bigEndian(static_cast<std::uint32_t>(packed.size()));
    // The file opens with its number of records, here 1, so 4 + 21 = 25 bytes come before the
    // packed block.
    EXPECT_EQ(toHex(chunk.substr(0, 25)), toHex(header));
    EXPECT_EQ(chunk, header + packed);
    EXPECT_FALSE(stream->getUsedMaterials().empty());
}

TEST_F(VoxelStreamBlockFilesTest, AChunkSaveCutByAFullDiskKeepsTheSavedChunkWhole)
{
    auto stream = editorStream();
    stream->store_block(patternBlock(1), ZEPH::Vector3i(0), 0);
    stream->saveAllChunks();
    const std::string saved = read("cache/1/blocks/lod0/0.0.0.chunk");
    ASSERT_FALSE(saved.empty());
    // Eight more blocks in the same chunk make the next file longer than the saved one, so a limit
    // of the old size cuts that write short.
    for (std::uint32_t seed = 2; seed < 10; ++seed)
        stream->store_block(patternBlock(seed), ZEPH::Vector3i(static_cast<std::int32_t>(seed), 0, 0), 0);

    EXPECT_UNDER_FILE_SIZE_LIMIT(saved.size(), {
        stream->saveAllChunks();
        EXPECT_EQ(read("cache/1/blocks/lod0/0.0.0.chunk"), saved);
        EXPECT_FALSE(exists("cache/1/blocks/lod0/0.0.0.chunk.tmp"));
    });
}

TEST_F(VoxelStreamBlockFilesTest, StoredBlocksReadBackEqualThroughAFreshGameStream)
{
    auto editor = editorStream();
    std::mt19937 random(7);
    std::map<ZEPH::Vector3i, std::string> stored;
    // A repeated position replaces the earlier block in both the stream and the map, so the loop
    // ends at 100 distinct ones. x and z run from -32 to 31 and y from -4 to 3, which covers
    // negative chunks.
    while (stored.size() < 100)
    {
        const ZEPH::Vector3i position(static_cast<std::int32_t>(random() % 64) - 32,
                                      static_cast<std::int32_t>(random() % 8) - 4,
                                      static_cast<std::int32_t>(random() % 64) - 32);
        auto source = patternBlock(static_cast<std::uint32_t>(stored.size() + 1));
        editor->store_block(source, position, 0);
        stored[position] = serializedOf(*source);
    }
    editor->saveAllChunks();
    editor->saveUsedMaterialSet();
    // This comes last because the two calls before it write to the cache folder, while the game
    // stream below reads the terrain's.
    editor->saveCache();
    EXPECT_TRUE(exists("game/terrain/island/meta.vxbm"));
    EXPECT_EQ(read("game/terrain/island/usedMaterial.vxmat")[0], '\x01');

    auto game = gameStream();
    ASSERT_TRUE(game);
    EXPECT_EQ(std::string(game->getDirectoryPath().c_str()), path("game/terrain/island/"));
    EXPECT_EQ(game->getUsedMaterials(), editor->getUsedMaterials());
    for (const auto& [position, serialized] : stored)
    {
        SCOPED_TRACE(testing::Message() << position.x << "," << position.y << "," << position.z);
        EXPECT_EQ(serializedOf(*emerged(*game, position)), serialized);
    }
    // A block never stored keeps what it had.
    EXPECT_EQ(serializedOf(*emerged(*game, ZEPH::Vector3i(100, 0, 0))), serializedOf(*emerged(*game, ZEPH::Vector3i(101, 0, 0))));
}

TEST_F(VoxelStreamBlockFilesTest, ADamagedRecordAbandonsItsWholeChunkFile)
{
    const std::string packed = packedOf(*patternBlock(3));
    const ZEPH::Vector3i first(0, 0, 0), second(1, 0, 0), third(2, 0, 0);
    struct Case
    {
        const char* name;
        std::string file;
    };
    const std::string twoGood = blockRecord(first, packed) + blockRecord(second, packed);
    // The third record still states its full size, but the file now ends one byte earlier.
    std::string overlong = bigEndian(3) + twoGood + blockRecord(third, packed);
    overlong.resize(overlong.size() - 1);
    const Case cases[] = {
        {"third record's magic", bigEndian(3) + twoGood + blockRecord(third, packed, "VXBX")},
        {"third record past the end", overlong},
        {"more records stated than held", bigEndian(4) + twoGood + blockRecord(third, packed)},
    };
    // Taken before this test writes a file, so it shows a buffer into which nothing was loaded.
    const std::string untouched = serializedOf(*emerged(*gameStream(), first));
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.name);
        write("game/terrain/island/meta.vxbm", EightBitMeta);
        write("game/terrain/island/blocks/lod0/0.0.0.chunk", item.file);
        auto stream = gameStream();
        // The first two records are intact, yet must not be loaded either: damage in the third
        // drops the whole file.
        EXPECT_EQ(serializedOf(*emerged(*stream, first)), untouched);
        EXPECT_EQ(serializedOf(*emerged(*stream, second)), untouched);
    }
    // The same three records undamaged do load, so it was the damage that stopped the others.
    write("game/terrain/island/blocks/lod0/0.0.0.chunk", bigEndian(3) + twoGood + blockRecord(third, packed));
    EXPECT_EQ(serializedOf(*emerged(*gameStream(), third)), serializedOf(*patternBlock(3)));
}

TEST_F(VoxelStreamBlockFilesTest, ReloadingAChunkFileKeepsTheBlocksStoredSince)
{
    auto original = patternBlock(4);
    write("game/terrain/island/meta.vxbm", EightBitMeta);
    write("game/terrain/island/blocks/lod0/0.0.0.chunk", bigEndian(1) + blockRecord(ZEPH::Vector3i(0), packedOf(*original)));
    auto editor = editorStream();
    EXPECT_EQ(serializedOf(*emerged(*editor, ZEPH::Vector3i(0))), serializedOf(*original));

    auto edited = patternBlock(5);
    editor->store_block(edited, ZEPH::Vector3i(0), 0);
    // A block the file lacks makes the stream read the chunk file again.
    emerged(*editor, ZEPH::Vector3i(1, 0, 0));
    EXPECT_EQ(serializedOf(*emerged(*editor, ZEPH::Vector3i(0))), serializedOf(*edited));
    editor->saveAllChunks();
    // One record with the edited bytes: the second read brought back no old version and added no
    // entry for the block the file lacks.
    EXPECT_EQ(read("cache/1/blocks/lod0/0.0.0.chunk"), bigEndian(1) + blockRecord(ZEPH::Vector3i(0), packedOf(*edited)));
}

TEST_F(VoxelStreamBlockFilesTest, BlocksOfAnotherSizeOrDepthAreNeitherLoadedNorSaved)
{
    auto stream = editorStream();
    // The first store fixes the meta at 16 voxels and 8 bits. The next two differ in size and in
    // depth, so the file counts one record and the meta stays.
    stream->store_block(patternBlock(1), ZEPH::Vector3i(0, 0, 0), 0);
    stream->store_block(block(8), ZEPH::Vector3i(1, 0, 0), 0);
    stream->store_block(patternBlock(2, VoxelBuffer::DEPTH_16), ZEPH::Vector3i(2, 0, 0), 0);
    stream->saveAllChunks();
    EXPECT_EQ(read("cache/1/blocks/lod0/0.0.0.chunk").substr(0, 4), bigEndian(1));
    EXPECT_EQ(read("cache/1/meta.vxbm"), EightBitMeta);

    auto small = block(8);
    // The 42 shows that a refused load leaves the buffer's contents alone.
    small->reset_channel(0, 42);
    stream->emerge_block(small, ZEPH::Vector3i(0), 0);
    EXPECT_EQ(small->voxel_at(0, 0, 0, 0), 42u);
    EXPECT_GE(LogCapture::countContaining("VoxelStreamBlockFiles::emerge_block block size error {16,16,16} != {8,8,8}"), 1u);
}

TEST_F(VoxelStreamBlockFilesTest, MetaFilesAnswerTheirCodes)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::int32_t code;
    };
    const std::string depths(8, '\0');
    // The cut row has 14 of its 15 bytes and answers out of range; the short code goes to a file
    // that ends within the header. The valid row has two levels and exponent 3, for blocks of 2^3
    // = 8 voxels.
    const Case cases[] = {
        {"empty", "", VoxelStreamBlockFiles::META_EMPTY},
        {"short", "VXB", 3},
        {"magic", std::string("VXBX\x01\x01\x04", 7) + depths, 4},
        {"version", std::string("VXBM\x02\x01\x04", 7) + depths, 5},
        {"depth 4", std::string("VXBM\x01\x01\x04\x04", 8) + std::string(7, '\0'), VoxelStreamBlockFiles::META_OUT_OF_RANGE},
        {"no level", std::string("VXBM\x01\x00\x04", 7) + depths, VoxelStreamBlockFiles::META_OUT_OF_RANGE},
        {"33 levels", std::string("VXBM\x01\x21\x04", 7) + depths, VoxelStreamBlockFiles::META_OUT_OF_RANGE},
        {"exponent 9", std::string("VXBM\x01\x01\x09", 7) + depths, VoxelStreamBlockFiles::META_OUT_OF_RANGE},
        {"cut", EightBitMeta.substr(0, 14), VoxelStreamBlockFiles::META_OUT_OF_RANGE},
        {"valid", std::string("VXBM\x01\x02\x03\x01\x02\x00\x03\x00\x00\x00\x00", 15), VoxelStreamBlockFiles::META_OK},
    };
    EXPECT_EQ(gameStream()->loadMeta(), VoxelStreamBlockFiles::META_MISSING);
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.name);
        write("game/terrain/island/meta.vxbm", item.bytes);
        auto stream = gameStream();
        EXPECT_EQ(stream->loadMeta(), item.code);
        EXPECT_EQ(stream->getMeta().metaLoaded, item.code == 0);
        // A refused meta leaves the exponent at 4, also in the row whose file says 9.
        EXPECT_EQ(stream->get_block_size_exponent(), item.code == 0 ? 3u : 4u);
    }
}

TEST_F(VoxelStreamBlockFilesTest, OnlyVersionOneMaterialFilesAreRead)
{
    // The file is a version byte, a count and one byte for each id; version 2 is refused outright.
    write("game/terrain/island/usedMaterial.vxmat", std::string("\x02\x02\x05\x06", 4));
    EXPECT_TRUE(gameStream()->getUsedMaterials().empty());
    write("game/terrain/island/usedMaterial.vxmat", std::string("\x01\x02\x05\x06", 4));
    EXPECT_EQ(gameStream()->getUsedMaterials(), (std::set<std::uint8_t>{5, 6}));
    // Nine ids are stated but one is held, and the one that is there is kept.
    write("game/terrain/island/usedMaterial.vxmat", std::string("\x01\x09\x07", 3));
    EXPECT_EQ(gameStream()->getUsedMaterials(), (std::set<std::uint8_t>{7}));

    auto editor = editorStream();
    auto source = block();
    source->put_voxel(9, 1, 1, 1, 0);
    source->put_voxel(3, 2, 1, 1, 0);
    editor->store_block(source, ZEPH::Vector3i(0), 0);
    editor->saveUsedMaterialSet();
    // Ids come out in ascending order, whatever the order of storing. The 0 that fills the rest of
    // the block is not listed, nor is the 7 from the terrain's file.
    EXPECT_EQ(read("cache/1/usedMaterial.vxmat"), std::string("\x01\x02\x03\x09", 4));
    editor->clearUsedMaterialSet();
    EXPECT_TRUE(editor->getUsedMaterials().empty());
}

TEST_F(VoxelStreamBlockFilesTest, BatchesRunEachRequestInOrder)
{
    auto editor = editorStream();
    std::vector<VoxelStreamRequest> saves;
    for (std::int32_t i = 0; i < 3; ++i)
        saves.push_back({patternBlock(static_cast<std::uint32_t>(i + 10)), ZEPH::Vector3i(i, 0, 0), 0});
    editor->store_block_batch(saves);
    std::vector<VoxelStreamRequest> loads;
    for (std::int32_t i = 0; i < 3; ++i)
    {
        // The saves above gave block positions, but loads take voxel positions, so block i is
        // asked for at 16i.
        loads.push_back({block(), ZEPH::Vector3i(i * 16, 0, 0), 0});
        loads.back().buffer->set_channel_depth(2, VoxelBuffer::DEPTH_8);
    }
    editor->emerge_block_batch(loads);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(serializedOf(*loads[i].buffer), serializedOf(*saves[i].buffer)) << i;
    // The vector holds the one remaining reference to each buffer, so the batch kept none.
    for (const VoxelStreamRequest& request : loads)
        EXPECT_EQ(request.buffer->getRefCount(), 1);
}

TEST_F(VoxelStreamBlockFilesTest, MissingFilesAreWarnedAboutOncePerProcess)
{
    write("game/terrain/island/meta.vxbm", EightBitMeta);
    auto stream = gameStream();
    // emerged multiplies by 16 itself, so these are blocks 0, 16 and 32. They lie in more than one
    // chunk, so several files are missed while one warning is allowed.
    for (std::int32_t i = 0; i < 3; ++i)
        emerged(*stream, ZEPH::Vector3i(i * 16, 0, 0));
    // The counts cover the whole process, so an earlier test may already have caused the one
    // warning; a count of new lines would depend on test order.
    EXPECT_LE(LogCapture::countContainingInProcess("[DONT WORRY]VoxelStreamBlockFiles::loadChunkData open file failed!!"), 1u);
    EXPECT_LE(LogCapture::countContainingInProcess("[DONT WORRY]VoxelStreamBlockFiles::loadBlockData open file failed!!"), 1u);
    EXPECT_GE(LogCapture::countContainingInProcess("[DONT WORRY]VoxelStreamBlockFiles::loadChunkData open file failed!!"), 1u);
}
}
}
