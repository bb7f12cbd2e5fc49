#include "logic/mapfile/MemoryMapFile.h"

#include "tests/logic/mapfile/MapFileTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace QUADRON
{
namespace
{
std::string bytesOfMemoryBuffer(const ChunkBuffer& buffer)
{
    return buffer.begin() ? std::string(reinterpret_cast<const char*>(buffer.begin()), buffer.size()) : "<none>";
}

ChunkBuffer memoryBufferOf(const std::string& bytes)
{
    return ChunkBuffer::fromString(bytes);
}
}

TEST(MemoryMapFile, AWrittenChunkIsKeptCompressedAndReadsBackAsWritten)
{
    MapFile<2> file("maps/a#MEMORY#");
    // Compressible, like real chunk blobs.
    std::string blob(5000, '\0');
    for (std::size_t i = 0; i < blob.size(); ++i)
        blob[i] = char(i % 7);
    MapFile<2>::WriteBatch batch;
    batch.putChunk(makeChunkKey(0, 0), blob.data(), blob.size());
    file.writeChanges(batch);

    const ZEPH::String& entry = file.chunks().at(makeChunkKey(0, 0));
    ASSERT_GT(entry.size(), 5u);
    EXPECT_LT(entry.size(), blob.size());
    EXPECT_EQ(entry.back(), '\x01');
    // The last five bytes are the length before compression, lowest byte first, and the form byte:
    // 5000 is 0x1388, kept as 88 13 00 00 and then 01.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(entry.data()) + entry.size() - 5;
    EXPECT_EQ(std::uint32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24), blob.size());
    EXPECT_EQ(bytesOfMemoryBuffer(file.readChunk(makeChunkKey(0, 0))), blob);

    // gzip itself takes the stream without its form byte.
    TemporaryMapFolder folder{"memory-gzip"};
    {
        std::ofstream out(folder.file("entry.gz"), std::ios::binary);
        // The four length bytes stay in, being the size field that ends a gzip stream.
        out.write(entry.data(), std::streamsize(entry.size() - 1));
    }
    if (toolExists("gzip"))
    {
        std::string output;
        ASSERT_TRUE(runCommand("gzip -dc '" + folder.file("entry.gz") + "'", output));
        EXPECT_EQ(output, blob);
    }
}

TEST(MemoryMapFile, BatchesRemoveEmptyValuesAndLetTheLaterEntryWin)
{
    MapFile<2> file("#MEMORY#");
    MapFile<2>::WriteBatch first;
    first.putChunk(makeChunkKey(1, 2), "abc", 3);
    first.putBlob("gone", "x", 1);
    file.writeChanges(first);

    MapFile<2>::WriteBatch second;
    second.removeChunk(makeChunkKey(1, 2));
    second.putBlob("metadata/hasLightData", "\x00", 1);
    second.putBlob("metadata/hasLightData", "\x01", 1);
    second.deleteBlob("gone");
    second.putBlob("empty", "", 0);
    file.writeChanges(second);

    EXPECT_EQ(bytesOfMemoryBuffer(file.readChunk(makeChunkKey(1, 2))), "<none>");
    EXPECT_TRUE(file.chunks().empty());
    EXPECT_EQ(bytesOfMemoryBuffer(file.readBlob("metadata/hasLightData")), "\x01");
    EXPECT_EQ(bytesOfMemoryBuffer(file.readBlob("gone")), "<none>");
    EXPECT_EQ(bytesOfMemoryBuffer(file.readBlob("empty")), "<none>");
    // Only the light data is left: "gone" was deleted, and "empty", put with no bytes, has no
    // entry.
    EXPECT_EQ(file.blobs().size(), 1u);
}

TEST(MemoryMapFile, RawPutsKeepPlainBlobsThatReadBackWhole)
{
    MapFile<2> file("#MEMORY#");
    const std::string hundred = randomBytes(100, 3) + "\x01"; // ends like a compressed entry
    file.putRawChunk(makeChunkKey(4, 4), memoryBufferOf(hundred));
    file.putRawChunk(makeChunkKey(5, 5), ChunkBuffer());
    file.putRawBlob("name", memoryBufferOf("bytes"));
    file.putRawBlob("none", ChunkBuffer());

    EXPECT_EQ(bytesOfMemoryBuffer(file.readChunk(makeChunkKey(4, 4))), hundred);
    // The form byte 0 comes after the data's own last byte 1, so the data is not taken for a
    // compressed entry.
    EXPECT_EQ(file.chunks().at(makeChunkKey(4, 4)).back(), '\0');
    EXPECT_EQ(file.chunks().count(makeChunkKey(5, 5)), 0u);
    EXPECT_EQ(bytesOfMemoryBuffer(file.readBlob("name")), "bytes");
    EXPECT_EQ(file.blobs().count("none"), 0u);
}

TEST(MemoryMapFile, EntriesThatDoNotInflateReadAsNoData)
{
    struct Case
    {
        const char* what;
        std::string entry;
    };
    // The lengths are given because some entries hold zero bytes, which would end a C string
    // early. Each entry ends in form byte 1, so it is taken for a compressed one and has to be
    // refused as such.
    const Case cases[] = {
        {"form byte only", std::string("\x01", 1)},
        {"too short for a length", std::string("\x1f\x8b\x01", 3)},
        {"not gzip", std::string("garbage-bytes\x10\0\0\0\x01", 18)},
        {"length beyond any chunk", std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03\xff\xff\xff\x7f\x01", 15)},
        {"zero length", std::string("\x1f\x8b\0\0\0\0\x01", 7)},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(MapFile<2>::decodeEntry(ZEPH::String(test.entry.data(), test.entry.size())).begin(), nullptr);
    }
    // A stream cut short keeps nothing either.
    const ZEPH::String whole = MapFile<2>::encodeEntry(std::string(3000, 'a').data(), 3000);
    // Half the entry followed by the last five bytes of the whole one: the length still says 3000
    // and the form byte 1, so only the missing middle of the stream gives it away.
    ZEPH::String cut = whole.substr(0, whole.size() / 2);
    cut += whole.substr(whole.size() - 5);
    EXPECT_EQ(MapFile<2>::decodeEntry(cut).begin(), nullptr);
}

TEST(MemoryMapFile, PositionHashMixesTheChunkKey)
{
    // The 64-bit finaliser over (z << 32) | x, worked by hand for key 1.
    EXPECT_EQ(MapFile<2>::ChunkKeyHash()(makeChunkKey(1, 0)), std::size_t(0x5692161d100b05e5ull));
}
}
