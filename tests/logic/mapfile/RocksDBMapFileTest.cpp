/*
 * Checks the map file on RocksDB against a second implementation, RocksDB's own ldb tool. The byte
 * layout of the keys is tested alone; the fixture's tests then open a database that ldb made, or
 * scan with ldb what the map file wrote, so a mistake shared by its reader and writer still shows.
 * Opening a missing database and writing to a read-only one must raise errors that name the path.
 * The process's own fsync and fdatasync count the flushes behind a write.
 */
#include "logic/mapfile/RocksDBMapFile.h"

#include "logic/chunk/MapError.h"
#include "logic/mapfile/RocksDBKeys.h"
#include "tests/logic/mapfile/MapFileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string>

#include <dlfcn.h>

namespace
{
// Atomic because RocksDB may flush from background threads while a test reads the count.
std::atomic<int> g_diskFlushes{0};

template <typename Call>
int countedFlush(const char* name, int descriptor)
{
    // RTLD_NEXT looks past the definitions in this program; a plain call by name would land here
    // again and recurse without end.
    static const Call real = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
    ++g_diskFlushes;
    return real(descriptor);
}
}

// The store's flushes to the disk pass here first, so a test sees whether a write waited for one.
extern "C" int fsync(int descriptor)
{
    return countedFlush<int (*)(int)>("fsync", descriptor);
}

extern "C" int fdatasync(int descriptor)
{
    return countedFlush<int (*)(int)>("fdatasync", descriptor);
}

namespace QUADRON
{
namespace
{
class RocksDBMapFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a missing tool fails the
        // test instead of skipping it.
        if (!toolExists("ldb"))
            GTEST_FAIL() << "RocksDB's ldb tool is not installed; scripts/install-deps.sh installs rocksdb-tools";
    }

    bool ldb(const std::string& arguments, std::string& output)
    {
        // Keys and values go in and come out as 0x hex, and stderr is merged so that a failed
        // assertion can print the tool's own message.
        return runCommand("ldb --db='" + database + "' --key_hex --value_hex " + arguments + " 2>&1", output);
    }

    // A database made by RocksDB's own tool, holding one chunk and one blob.
    void createWithLdb()
    {
        std::string output;
        // Tag 01, then x = 1 as 01000000 and z = -1 as FFFFFFFF, both little-endian; the value is
        // the two bytes 03 00.
        ASSERT_TRUE(ldb("--create_if_missing put 0x0101000000FFFFFFFF 0x0300", output)) << output;
        ASSERT_TRUE(ldb("put 0x02" + toHex("metadata/hasLightData") + " 0x00", output)) << output;
    }

    std::string bytesOf(const ChunkBuffer& buffer) const
    {
        return std::string(reinterpret_cast<const char*>(buffer.begin()), buffer.size());
    }

    TemporaryMapFolder folder{"rocksdb"};
    // Declared after folder, whose path its initializer uses.
    std::string database = folder.file("map");
};
}

TEST(RocksDBKeys, ChunkAndBlobKeyBytes)
{
    // The length 9 is given because the key holds zero bytes, at which a plain literal would end.
    EXPECT_EQ(RocksDBKeys::chunkKey(makeChunkKey(1, -1)), std::string("\x01\x01\0\0\0\xFF\xFF\xFF\xFF", 9));
    EXPECT_EQ(RocksDBKeys::blobKey("metadata/hasLightData"), "\x02metadata/hasLightData");
    EXPECT_EQ(RocksDBKeys::blobKey(""), "\x02");
    ChunkKey key = 0;
    ASSERT_TRUE(RocksDBKeys::decodeChunkKey(RocksDBKeys::chunkKey(makeChunkKey(-7, 9)), key));
    EXPECT_EQ(chunkKeyX(key), -7);
    EXPECT_EQ(chunkKeyZ(key), 9);
    // Nine bytes like a chunk key, but with the blob tag 02, so the tag alone must refuse it. The
    // literal is split because \x would take the following hex letters too.
    EXPECT_FALSE(RocksDBKeys::decodeChunkKey("\x02" "abcdefgh", key));
}

TEST_F(RocksDBMapFileTest, DatabaseOfLdbReadsBack)
{
    createWithLdb();
    MapFile<1> file(database.c_str(), true);
    EXPECT_EQ(bytesOf(file.readChunk(makeChunkKey(1, -1))), std::string("\x03\x00", 2));
    EXPECT_EQ(bytesOf(file.readBlob("metadata/hasLightData")), std::string(1, '\0'));
    EXPECT_TRUE(file.readChunk(makeChunkKey(0, 0)).empty());
    const std::vector<ChunkKey> chunks = file.listChunks();
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0], makeChunkKey(1, -1));
    const std::vector<ZEPH::String> blobs = file.listBlobs();
    ASSERT_EQ(blobs.size(), 1u);
    EXPECT_EQ(blobs[0], "metadata/hasLightData");
}

TEST_F(RocksDBMapFileTest, KeysWeWriteAreTheOnesLdbSees)
{
    createWithLdb();
    {
        // The block closes the database before ldb opens it.
        MapFile<1> file(database.c_str(), false);
        MapFile<1>::WriteBatch batch;
        batch.putChunk(makeChunkKey(-2, 3), "ab", 2);
        batch.removeChunk(makeChunkKey(1, -1));
        batch.putBlob("x", "y", 1);
        file.writeChanges(batch);
    }
    std::string output;
    ASSERT_TRUE(ldb("scan", output)) << output;
    std::transform(output.begin(), output.end(), output.begin(), [](unsigned char c) { return std::tolower(c); });
    // The scan runs in byte order: chunk (-2, 3), where -2 is feffffff, then the two blobs, "m"
    // before "x" (78). The removed chunk (1, -1) is gone.
    EXPECT_EQ(output, "0x01feffffff03000000 : 0x6162\n"
                      "0x02" + toHex("metadata/hasLightData") + " : 0x00\n"
                      "0x0278 : 0x79\n");
}

TEST_F(RocksDBMapFileTest, AWriteIsOnTheDiskWhenItReturns)
{
    createWithLdb();
    MapFile<1> file(database.c_str(), false);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        MapFile<1>::WriteBatch batch;
        batch.putBlob("save", "x", 1);
        // Taken after the open, so flushes made by opening do not count; every one of the three
        // writes has to add its own.
        const int before = g_diskFlushes.load();
        file.writeChanges(batch);
        EXPECT_GT(g_diskFlushes.load(), before);
    }
}

TEST_F(RocksDBMapFileTest, MissingDatabaseFailsToOpen)
{
    try
    {
        MapFile<1> file(database.c_str(), false);
        ADD_FAILURE() << "opened";
    }
    catch (const MapError& error)
    {
        // rfind with position 0 matches only at the start, so this is a prefix test; RocksDB's own
        // reason may follow the colon.
        EXPECT_EQ(std::string(error.what()).rfind("Failed to open DB: " + database + ":", 0), 0u) << error.what();
    }
    // CURRENT is part of any RocksDB database, so its absence shows that the failed open created
    // none.
    EXPECT_FALSE(std::filesystem::exists(folder.file("map/CURRENT")));
}

TEST_F(RocksDBMapFileTest, ReadOnlyOpenRefusesWrites)
{
    createWithLdb();
    MapFile<1> file(database.c_str(), true);
    MapFile<1>::WriteBatch batch;
    batch.putChunk(makeChunkKey(5, 5), "z", 1);
    try
    {
        file.writeChanges(batch);
        ADD_FAILURE() << "written";
    }
    catch (const MapError& error)
    {
        EXPECT_EQ(std::string(error.what()).rfind("Failed to write DB: " + database + ":", 0), 0u) << error.what();
    }
    EXPECT_TRUE(file.readChunk(makeChunkKey(5, 5)).empty());
}
}
