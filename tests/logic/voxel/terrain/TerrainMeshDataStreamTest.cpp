/*
 * Checks the streams that read and write a terrain's collision file and its vertex file. Expected
 * bytes come from TerrainFiles or from chains of Bytes, so an error made alike in reading and
 * writing cannot hide in a round trip. Reading is tested from memory through readBytes, writing
 * through files in the fixture's game folder. Refused input must leave the caller's data unchanged
 * and log its reason, which the tests find by counting captured log lines before and after a call.
 */
#include "engine/stream/MemoryDataStream.h"
#include "logic/voxel/streams/VoxelStreamBlockFiles.h"
#include "logic/voxel/terrain/streams/TerrainMeshDataStream.h"
#include "logic/voxel/terrain/streams/TerrainVertexDataStream.h"
#include "tests/logic/voxel/streams/VoxelStreamFixture.h"
#include "tests/logic/voxel/terrain/TerrainFileBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace QUADRON
{
namespace
{
using TerrainFiles::Bytes;

class TerrainMeshDataStreamTest : public VoxelStreamFixture
{
protected:
    // Reads the bytes as a whole file.
    static bool readBytes(TerrainMeshData& entry, const std::string& bytes)
    {
        // The stream is handed writable memory, so it gets a copy that lives until the read is
        // done.
        std::string copy = bytes;
        ZEPH::MemoryDataStream stream(copy.data(), copy.size());
        return TerrainMeshDataStream("collision.xcs").readData(entry, stream);
    }

    ZEPH::String gamePath(const std::string& relative) const { return path("game/" + relative).c_str(); }

    // A game's block files of the terrain "hills" (no editor cache).
    ZEPH::Ref<VoxelStreamBlockFiles> files() const
    {
        return VoxelStreamBlockFiles::createForTerrain("hills", false, "");
    }

    // Written as the terrain's file and read back into a fresh entry.
    TerrainMeshData saveAndLoad(const TerrainMeshData& entry)
    {
        TerrainMeshDataStream stream(gamePath("terrain/hills/collision.xcs"));
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and this
        // method has to return one. After a failed write the read still runs and reports on its
        // own.
        EXPECT_TRUE(stream.writeData(entry));
        TerrainMeshData read;
        EXPECT_TRUE(stream.readData(read, *files()));
        return read;
    }
};

TEST_F(TerrainMeshDataStreamTest, EachVersionReadsWhatItStoresOfOneContent)
{
    const TerrainMeshData content = TerrainFiles::sampleContent();
    for (std::uint8_t version = 0; version <= 4; ++version)
    {
        SCOPED_TRACE(int(version));
        // A fresh entry for each version, so nothing read from an earlier one can fill a gap.
        TerrainMeshData entry;
        ASSERT_TRUE(readBytes(entry, TerrainFiles::encode(version, content)));
        EXPECT_EQ(entry, TerrainFiles::storedBy(version, content));
    }
    // Version 0 has no normals at all; versions 3 and 4 hold everything.
    TerrainMeshData v4;
    ASSERT_TRUE(readBytes(v4, TerrainFiles::encode(4, content)));
    // The version takes part in the comparison and the sample keeps its default of 0, so the 4
    // that was read is put back first.
    v4.version = 0;
    EXPECT_EQ(v4, content);
}

TEST_F(TerrainMeshDataStreamTest, AVersionThreeFileWithoutBlocksStillFillsTheMergedMesh)
{
    const TerrainMeshData content = TerrainFiles::sampleContent();
    TerrainMeshData entry;
    // The file is the version, a block count of 0, then three vertices and three indices, each
    // list behind its count.
    ASSERT_TRUE(readBytes(entry, Bytes().u8(3).be32(0).be32(3).raw(content.collisionVertices).be32(3)
                                     .raw(content.collisionIndices).str()));
    EXPECT_TRUE(entry.blocks.empty());
    EXPECT_EQ(entry.collisionVertices, content.collisionVertices);
    EXPECT_EQ(entry.collisionIndices, content.collisionIndices);

    // A count of 0 keeps what the entry held; N of 0 or less reads no block.
    ASSERT_TRUE(readBytes(entry, Bytes().u8(3).be32(-4).be32(0).be32(0).str()));
    EXPECT_EQ(entry.collisionVertices, content.collisionVertices);
    EXPECT_EQ(entry.version, 3);
}

TEST_F(TerrainMeshDataStreamTest, WritesVersionThreeInAscendingKeyOrder)
{
    // A missing file reads as empty text here, so the bytes found below come from this test's own
    // write.
    EXPECT_EQ(read("game/terrain/hills/collision.xcs"), "");
    TerrainMeshDataStream stream(gamePath("terrain/hills/collision.xcs"));
    ASSERT_TRUE(stream.writeData(TerrainMeshData()));
    // An empty entry takes 13 bytes: the version, then three 4-byte zeros for the blocks, merged
    // vertices and merged indices. The length is given because the text holds zero bytes, at which
    // a plain C string would end.
    EXPECT_EQ(read("game/terrain/hills/collision.xcs"), std::string("\x03\0\0\0\0\0\0\0\0\0\0\0\0", 13));

    // The map orders the keys; the bytes follow the layout exactly.
    const TerrainMeshData content = TerrainFiles::sampleContent();
    ASSERT_TRUE(stream.writeData(content));
    EXPECT_EQ(read("game/terrain/hills/collision.xcs"), TerrainFiles::encode(3, content));
    const std::string bytes = read("game/terrain/hills/collision.xcs");
    // Byte 0 is the version and bytes 1 to 4 the block count, so the first key fills bytes 5 to
    // 16. It is (-2, 14, 30), though the sample adds (0, 0, 0) first.
    EXPECT_EQ(bytes.substr(5, 12), Bytes().key({-2, 14, 30}).str());
}

TEST_F(TerrainMeshDataStreamTest, ASubMeshWithoutNormalsIsGoneAfterASaveAndALoad)
{
    TerrainMeshData content = TerrainFiles::sampleContent();
    // Positions and indices but no normals: presence in the file hangs on the normals, so this
    // sub-mesh is written as absent.
    content.blocks[{0, 0, 0}][1].positions = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    content.blocks[{0, 0, 0}][1].indices = {0, 1, 2};
    TerrainMeshData read = saveAndLoad(content);
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // between its arguments.
    EXPECT_TRUE((read.blocks[{0, 0, 0}][1].positions.empty()));
    content.blocks[{0, 0, 0}][1] = TerrainSubMesh();
    read.version = 0;
    EXPECT_EQ(read, content);
}

TEST_F(TerrainMeshDataStreamTest, RefusedFilesLeaveTheEntryAsItWas)
{
    const TerrainMeshData content = TerrainFiles::sampleContent();
    const std::string good = TerrainFiles::encode(3, content);
    // A version 2 file up to the first block's key. The cases add the sub-mesh count, a presence
    // flag and a position count to it, so each breaks at exactly the field its reason names.
    const std::string blockHead = Bytes().u8(2).be32(1).key({0, 0, 0}).str();
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"version 5", Bytes().u8(5).be32(0).str(), "version 5 is above 4"},
        {"S = 5", blockHead + Bytes().u8(5).str(), "the sub-mesh count S is above 4"},
        {"negative V", blockHead + Bytes().u8(1).u8(1).be32(-1).str(), "the position count V is negative"},
        {"count past the end", blockHead + Bytes().u8(1).u8(1).be32(1000).str(),
         "the position count V runs past the end of the file"},
        {"negative C", Bytes().u8(3).be32(0).be32(-3).str(), "the collision vertex count C is negative"},
        {"negative D", Bytes().u8(4).be32(0).u8(0).be32(0).be32(-1).str(), "the collision index count D is negative"},
        {"cut in the middle", good.substr(0, good.size() / 2), "runs past the end of the file"},
        {"no version byte", "", "no version byte"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The entry starts with content of its own, so a reader that clears or partly fills it
        // before refusing would fail the comparison with before.
        TerrainMeshData entry = TerrainFiles::storedBy(1, content);
        const TerrainMeshData before = entry;
        // The capture holds lines from earlier cases too, so only the growth is checked: one
        // refusal and one matching reason for each file.
        const std::size_t errors = LogCapture::countContaining("TerrainCollisionDataStream::readData refused");
        const std::size_t reasons = LogCapture::countContaining(c.reason);
        EXPECT_FALSE(readBytes(entry, c.bytes));
        EXPECT_EQ(entry, before);
        EXPECT_EQ(LogCapture::countContaining("TerrainCollisionDataStream::readData refused"), errors + 1);
        EXPECT_EQ(LogCapture::countContaining(c.reason), reasons + 1) << c.reason;
    }
}

TEST_F(TerrainMeshDataStreamTest, AMissingFileLogsCodeSevenAndAMissingVertexFileNothing)
{
    TerrainMeshData entry;
    const ZEPH::String missing = gamePath("terrain/hills/collision.xcs");
    EXPECT_FALSE(TerrainMeshDataStream(missing).readData(entry, *files()));
    EXPECT_EQ(entry, TerrainMeshData());
    EXPECT_EQ(LogCapture::countContaining("TerrainCollisionDataStream::readData open file failed!! " +
                                          std::string(missing.c_str()) + ", error code: 7"),
              1u);

    // An empty file exists but is refused with code 19, in a message with three exclamation marks.
    // The missing file's message has two followed by a space, so neither search finds the other's
    // line.
    write("game/terrain/hills/collision.xcs", "");
    EXPECT_FALSE(TerrainMeshDataStream(missing).readData(entry, *files()));
    EXPECT_EQ(LogCapture::countContaining("TerrainCollisionDataStream::readData open file failed!!! " +
                                          std::string(missing.c_str()) + " , error code: 19"),
              1u);

    // A missing vertex file still makes readData return false, but the number of log lines must
    // not change.
    const std::size_t lines = LogCapture::texts().size();
    TerrainVertexBlocks blocks;
    EXPECT_FALSE(TerrainVertexDataStream(gamePath("terrain/hills/terrain.vert")).readData(blocks));
    EXPECT_TRUE(blocks.empty());
    EXPECT_EQ(LogCapture::texts().size(), lines);
}

TerrainVertexDataInfo vertexRecord(std::uint8_t seed)
{
    // Every byte gets a value of its own, seed * 31 + i cut to 8 bits: seed 1 gives 31, 32, 33,
    // seed 2 starts at 62. A field that is dropped or moved therefore shows. The 8-bit counter
    // needs a record of at most 255 bytes, or the loop would not end.
    TerrainVertexDataInfo record;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
    for (std::uint8_t i = 0; i < sizeof(record); ++i)
        bytes[i] = static_cast<std::uint8_t>(seed * 31 + i);
    return record;
}

std::string recordBytes(const TerrainVertexDataInfo& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

TEST_F(TerrainMeshDataStreamTest, TheVertexFileRoundTripsAndRefusesBadCounts)
{
    TerrainVertexBlocks blocks;
    blocks[{3, -1, 0}] = {vertexRecord(1), vertexRecord(2)};
    blocks[{-5, 0, 7}] = {vertexRecord(3)};
    blocks[{0, 0, 0}] = {};
    TerrainVertexDataStream stream(gamePath("terrain/hills/terrain.vert"));
    ASSERT_TRUE(stream.writeData(blocks));
    // The layout is version 0, the block count, then for each block its key, record count and
    // records as they lie in memory. Keys ascend by x here, -5, 0, 3, and the block without
    // records is kept with a count of 0.
    const std::string expected = Bytes().u8(0).be32(3).key({-5, 0, 7}).be32(1).str() + recordBytes(vertexRecord(3)) +
                                 Bytes().key({0, 0, 0}).be32(0).key({3, -1, 0}).be32(2).str() +
                                 recordBytes(vertexRecord(1)) + recordBytes(vertexRecord(2));
    EXPECT_EQ(read("game/terrain/hills/terrain.vert"), expected);
    TerrainVertexBlocks back;
    ASSERT_TRUE(stream.readData(back));
    ASSERT_EQ(back.size(), 3u);
    ASSERT_EQ((back[{3, -1, 0}].size()), 2u);
    EXPECT_EQ((recordBytes(back[{3, -1, 0}][1])), recordBytes(vertexRecord(2)));

    // Key (1, 1, 1) is not among the blocks saved above, so finding it in kept would mean that a
    // refused file had left a half-read block behind.
    const std::string head = Bytes().u8(0).be32(1).key({1, 1, 1}).str();
    const std::pair<const char*, std::string> refused[] = {
        {"version 1", Bytes().u8(1).be32(0).str()},
        {"negative M", head + Bytes().be32(-1).str()},
        {"cut record", head + Bytes().be32(1).str() + recordBytes(vertexRecord(4)).substr(0, 12)},
    };
    for (const auto& [name, bytes] : refused)
    {
        SCOPED_TRACE(name);
        write("game/terrain/hills/terrain.vert", bytes);
        TerrainVertexBlocks kept = back;
        const std::size_t errors = LogCapture::countContaining("TerrainVertexDataStream::readData refused");
        EXPECT_FALSE(stream.readData(kept));
        EXPECT_EQ(kept.size(), back.size());
        EXPECT_EQ((kept.count({1, 1, 1})), 0u);
        EXPECT_EQ(LogCapture::countContaining("TerrainVertexDataStream::readData refused"), errors + 1);
    }
}

// Writes the sample content's "collision.xcs" and a small "terrain.vert" for
// terrain_file_layouts.py, which reads them with Python's struct module: into the folder named
// by PELORIN_TERRAIN_FILES, else only into the case's own temporary folder.
TEST_F(TerrainMeshDataStreamTest, WritesTheLayoutFilesOut)
{
    const char* target = std::getenv("PELORIN_TERRAIN_FILES");
    // The variable's folder gets its slash added here and has to exist already, as nothing in this
    // test creates it.
    const std::string folder = target != nullptr ? std::string(target) + "/" : path("game/");
    ASSERT_TRUE(TerrainMeshDataStream((folder + "collision.xcs").c_str()).writeData(TerrainFiles::sampleContent()));
    TerrainVertexBlocks blocks;
    blocks[{3, -1, 0}] = {vertexRecord(1), vertexRecord(2)};
    ASSERT_TRUE(TerrainVertexDataStream((folder + "terrain.vert").c_str()).writeData(blocks));
}
}
}
