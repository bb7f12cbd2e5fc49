/*
 * Checks what the chunk and blob iterators of the three storage kinds yield, and the two copy
 * operations between storages. Two helpers walk a storage into ordered maps, so whole contents can
 * be compared whatever order the back end walks in. The damage tests alter stored bytes behind the
 * storage's back, by editing a region file, putting raw chunks or writing to the database
 * directly, and expect the walk to carry on with the remaining records. Direct access to a
 * database ends before a storage opens it.
 */
#include "client/mapstorage/MapStorageClient.h"

#include "logic/mapfile/RocksDBKeys.h"
#include "tests/client/mapstorage/MapStorageTestSupport.h"
#include "tests/client/mapstorage/TestMapManager.h"
#include "tests/engine/log/MessageRecorder.h"

#include <gtest/gtest.h>
#include <rocksdb/db.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

namespace QUADRON
{
namespace
{
using Chunks = std::map<std::pair<int, int>, std::string>; // position to plain blob
using Blobs = std::map<std::string, std::string>;

// Every present chunk (non-empty raw data) and its blob, checking that value and rawData agree.
Chunks chunksOf(MapStorage& storage)
{
    // Keyed by position, so a chunk yielded twice would show up here only once; tests that care
    // about the number of steps count them themselves.
    Chunks chunks;
    for (auto it = storage.chunkIterator(); it->valid(); it->next())
    {
        const ChunkBuffer raw = it->rawData();
        // A region walk also stops at slots without a chunk. They are left out of the result, but
        // value() has to agree that nothing is there.
        if (raw.empty())
        {
            EXPECT_TRUE(it->value().isEmpty());
            continue;
        }
        // Writing the decoded record again must give the raw bytes exactly, so rawData() is the
        // plain blob whatever form the back end stores.
        EXPECT_EQ(blobOfRecord(it->value()), bytesOfBuffer(raw));
        chunks[{it->key().x, it->key().z}] = bytesOfBuffer(raw);
    }
    return chunks;
}

Blobs blobsOf(MapStorage& storage)
{
    Blobs blobs;
    for (auto it = storage.blobIterator(); it->valid(); it->next())
        blobs[std::string(it->name())] = bytesOfBuffer(it->value());
    return blobs;
}

class StorageIteratorTest : public ::testing::Test
{
protected:
    std::shared_ptr<MapStorage> open(const std::string& name, std::int32_t kind)
    {
        const std::string path = folder.file(name);
        // The database has to exist before the storage is opened on it; the other kinds need no
        // preparation.
        if (kind == MapStorage::kKeyValueStore)
            createEmptyDatabase(path);
        return manager.newMapStorage(kind, (path + (kind == MapStorage::kMemory ? "#MEMORY#" : "")).c_str(), false);
    }

    // Chunks in two regions, one of them at negative positions, and two blobs.
    void fill(MapStorage& storage)
    {
        ChangeBatch<RawChunkClient> batch;
        // With 32 chunks to a region side, the first three lie in region 0,0, {-1, -33} in region
        // -1,-2 and {40, 2} in region 1,0. Seeds run from 10 to 14 in this order, and later tests
        // rely on 13 for {-1, -33} and 14 for {40, 2}.
        const ChunkPos positions[] = {{0, 0}, {5, 7}, {31, 31}, {-1, -33}, {40, 2}};
        for (int i = 0; i < 5; ++i)
            batch.addChunk(positions[i], makeTestRecord(i + 10));
        batch.addBlob(MapStorageClient::kLightDataBlob, "\x01", 1);
        // The explicit length matters: the content begins with a zero byte, which would end a
        // plain C string at once.
        batch.addBlob("scripts/state.bin", "\0\1\2", 3);
        storage.writeChanges(batch);
    }

    TemporaryMapFolder folder{"iterators"};
    TestMapManager manager;
};
}

TEST_F(StorageIteratorTest, RegionIteratorVisitsEverySlotLocalXFastest)
{
    const auto storage = open("region", MapStorage::kRegionFiles);
    ChangeBatch<RawChunkClient> batch;
    batch.addChunk({5, 7}, makeTestRecord(1));
    storage->writeChanges(batch);

    int visited = 0;
    int present = 0;
    for (auto it = storage->chunkIterator(); it->valid(); it->next(), ++visited)
    {
        // Holds only because region 0,0 is the sole region. Chunk {5, 7} comes at step 7 * 32 + 5
        // = 229, and 229 % 32 = 5, 229 / 32 = 7.
        const ChunkPos expected{visited % 32, visited / 32};
        ASSERT_EQ(it->key(), expected) << visited;
        const bool isChunk = it->key() == ChunkPos{5, 7};
        EXPECT_EQ(it->value().isEmpty(), !isChunk);
        EXPECT_EQ(it->rawData().empty(), !isChunk);
        present += isChunk;
        if (isChunk)
        {
            EXPECT_TRUE(sameContent(it->value(), makeTestRecord(1)));
        }
    }
    // All 32 * 32 slots are visited, empty ones included, so valid() says that the walk goes on
    // and not that a chunk is present.
    EXPECT_EQ(visited, 1024);
    EXPECT_EQ(present, 1);
}

TEST_F(StorageIteratorTest, RegionFilesNamedForBlocksOutsideTheIntRangeAreNoRegions)
{
    const auto storage = open("region", MapStorage::kRegionFiles);
    ChangeBatch<RawChunkClient> batch;
    batch.addChunk({5, 7}, makeTestRecord(1));
    storage->writeChanges(batch);
    // A downloaded map may hold any names; the iterator reckons each slot's chunk from them.
    const std::string image = readFile(folder.file("region/r.0.0.mca"));
    // Each file is a copy of a good region, so only its name can rule it out. Region 4194304
    // starts at block 4194304 * 512 = 2147483648, one past the largest int. Region -67108865
    // starts at chunk -2147483680, which is already below the smallest int.
    for (const char* name : {"region/r.4194304.0.mca", "region/r.0.-67108865.mca", "region/r.2147483647.1.mca"})
        std::ofstream(folder.file(name), std::ios::binary) << image;

    int visited = 0;
    for (auto it = storage->chunkIterator(); it->valid(); it->next())
        ++visited;
    // Just the slots of r.0.0; accepting the three other files as well would give 4096.
    EXPECT_EQ(visited, 1024);
}

TEST_F(StorageIteratorTest, RegionIteratorSkipsADamagedRecordAndWalksOn)
{
    const auto storage = open("region", MapStorage::kRegionFiles);
    ChangeBatch<RawChunkClient> batch;
    batch.addChunk({0, 0}, makeTestRecord(1));
    batch.addChunk({5, 7}, makeTestRecord(2));
    storage->writeChanges(batch);
    // A byte in the middle of slot 0's stream flipped; its length word stays as it was.
    std::string image = readFile(folder.file("region/r.0.0.mca"));
    // The first three header bytes are slot 0's big-endian sector number, in sectors of 4096
    // bytes: 00 00 02 would give byte 8192. The casts to an unsigned byte keep values from 0x80 up
    // from being sign-extended and spoiling the sum.
    const std::size_t record = (std::size_t(std::uint8_t(image[0])) << 16 | std::size_t(std::uint8_t(image[1])) << 8 |
                                std::uint8_t(image[2])) * 4096;
    std::size_t length = 0;
    // The record opens with a four-byte big-endian length, and its data follows.
    for (int i = 0; i < 4; ++i)
        length = length << 8 | std::uint8_t(image[record + i]);
    // Skips the length word and goes halfway into the data. Xor with 0xFF inverts every bit, so
    // the byte is certain to change.
    image[record + 4 + length / 2] = static_cast<char>(image[record + 4 + length / 2] ^ 0xFF);
    std::ofstream(folder.file("region/r.0.0.mca"), std::ios::binary) << image;

    // A storage of its own: the first keeps the region it loaded.
    const auto again = manager.newMapStorage(MapStorage::kRegionFiles, folder.file("region").c_str(), false);
    const Chunks chunks = chunksOf(*again);
    // The damaged slot comes first in the walk, so finding {5, 7} shows that the iterator went on
    // after it.
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks.begin()->first, std::make_pair(5, 7));
}

// Bytes a raw copy brings into a memory storage, or another program leaves in a database, are
// stored as they come: a good blob cut in half stands for them.
TEST_F(StorageIteratorTest, MemoryAndKeyValueIteratorsSkipADamagedRecordAndWalkOn)
{
    const ChunkPos positions[] = {{0, 0}, {3, -2}, {-7, 9}, {40, 2}};
    const std::string whole = blobOfRecord(makeTestRecord(20));
    const std::string damaged = whole.substr(0, whole.size() / 2);
    int n = 0;
    for (const std::int32_t kind : {MapStorage::kMemory, MapStorage::kKeyValueStore})
    {
        // The damaged record at each place of the walk in turn, the first (the iterator's
        // creation) among them.
        for (int bad = 0; bad < 4; ++bad)
        {
            SCOPED_TRACE("kind " + std::to_string(kind) + ", damaged " + std::to_string(bad));
            std::vector<std::pair<ChunkPos, std::string>> stored;
            // What the walk should return: the three undamaged blobs of this round.
            Chunks good;
            for (int i = 0; i < 4; ++i)
            {
                stored.emplace_back(positions[i], i == bad ? damaged : blobOfRecord(makeTestRecord(i)));
                if (i != bad)
                    good[{positions[i].x, positions[i].z}] = stored.back().second;
            }
            // The counter runs on across both kinds, so each of the eight rounds gets a path of
            // its own.
            const std::string path = folder.file("damaged" + std::to_string(n++));
            std::shared_ptr<MapStorage> storage;
            if (kind == MapStorage::kMemory)
            {
                storage = manager.newMapStorage(kind, (path + "#MEMORY#").c_str(), false);
                for (const auto& [pos, bytes] : stored)
                    storage->putRawChunk(pos, ChunkBuffer::fromString(bytes));
            }
            else
            {
                // Raw puts serve only the memory kind here, so the bytes go in through RocksDB
                // itself. The default options below do not create a database, which is why it is
                // made first.
                createEmptyDatabase(path);
                rocksdb::DB* db = nullptr;
                ASSERT_TRUE(rocksdb::DB::Open(rocksdb::Options(), path, &db).ok());
                for (const auto& [pos, bytes] : stored)
                    db->Put(rocksdb::WriteOptions(), RocksDBKeys::chunkKey(pos.key()), bytes);
                // Closes the database before the storage opens the same path.
                delete db;
                storage = manager.newMapStorage(kind, path.c_str(), true);
            }

            // Set up before the walk, because the iterator's creation may already meet the damaged
            // record and log it.
            ZEPH::MessageRecorder recorder;
            Chunks walked;
            EXPECT_NO_THROW(walked = chunksOf(*storage));
            EXPECT_EQ(walked, good);
            // For `bad` = 1 this is "stored chunk at 3,-2 is skipped: ". Only the start is
            // compared, which leaves the reason after it free to vary.
            const std::string skipped = "stored chunk at " + std::to_string(positions[bad].x) + "," +
                                        std::to_string(positions[bad].z) + " is skipped: ";
            const auto messages = recorder.messages();
            // Exactly one message, so a record is reported once, however often the iterator is
            // asked about its position.
            EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                    [&](const auto& message) {
                                        return std::string_view(message.text).starts_with(skipped);
                                    }),
                      1);
        }
    }
}

TEST_F(StorageIteratorTest, KeyValueIteratorsStopAtTheirPrefix)
{
    const std::string path = folder.file("db");
    createEmptyDatabase(path);
    {
        rocksdb::DB* db = nullptr;
        ASSERT_TRUE(rocksdb::DB::Open(rocksdb::Options(), path, &db).ok());
        const std::unique_ptr<rocksdb::DB> owner(db);
        const std::string blob = blobOfRecord(makeTestRecord(2));
        // RocksDB orders keys by their bytes, so this one sorts before all chunk keys and the 0x03
        // key after them. An iterator that started too early or ran on too far would try to read
        // "before" or "after" as a chunk.
        db->Put(rocksdb::WriteOptions(), std::string("\x00zz", 3), "before");
        db->Put(rocksdb::WriteOptions(), RocksDBKeys::chunkKey(makeChunkKey(1, -1)), blob);
        // The value is a good blob, so only the key can be the reason for passing it over.
        db->Put(rocksdb::WriteOptions(), std::string("\x01short", 6), blob); // no chunk key: passed over
        db->Put(rocksdb::WriteOptions(), RocksDBKeys::chunkKey(makeChunkKey(-2, 3)), blob);
        db->Put(rocksdb::WriteOptions(), std::string("\x03zz", 3), "after");
    }
    const auto storage = manager.newMapStorage(MapStorage::kKeyValueStore, path.c_str(), true);
    const Chunks chunks = chunksOf(*storage);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks.count({1, -1}), 1u);
    EXPECT_EQ(chunks.count({-2, 3}), 1u);
    // The 0x03 key follows where blobs would be: the blob iterator is invalid at once.
    EXPECT_FALSE(storage->blobIterator()->valid());
}

TEST_F(StorageIteratorTest, ContentCopiesKeepEveryChunkAndBlob)
{
    struct Case
    {
        std::int32_t from;
        std::int32_t to;
    };
    // Each kind serves once as source and once as target.
    const Case cases[] = {{MapStorage::kMemory, MapStorage::kRegionFiles},
                          {MapStorage::kRegionFiles, MapStorage::kKeyValueStore},
                          {MapStorage::kKeyValueStore, MapStorage::kMemory}};
    int n = 0;
    for (const Case& copy : cases)
    {
        SCOPED_TRACE(std::to_string(copy.from) + " to " + std::to_string(copy.to));
        const auto source = open("source" + std::to_string(n), copy.from);
        const auto target = open("target" + std::to_string(n++), copy.to);
        fill(*source);
        manager.copyStorageContent(*source, *target);

        const Chunks copied = chunksOf(*target);
        // The fixed count keeps the comparison below from passing on two storages that are equally
        // empty.
        EXPECT_EQ(copied.size(), 5u);
        EXPECT_EQ(copied, chunksOf(*source));
        EXPECT_EQ(blobsOf(*target), blobsOf(*source));
        EXPECT_EQ(blobsOf(*target).size(), 2u);
        // Record by record through the storage's own read as well.
        RawChunkClient record;
        // The fourth position of fill(), hence seed 13; its negative coordinates also test how the
        // target places it.
        target->readChunk({-1, -33}, record);
        EXPECT_TRUE(sameContent(record, makeTestRecord(13)));
    }
}

TEST_F(StorageIteratorTest, RawCopiesIntoMemoryReadBackWhole)
{
    for (const std::int32_t from : {MapStorage::kRegionFiles, MapStorage::kMemory})
    {
        SCOPED_TRACE(from);
        const auto source = open("raw-source" + std::to_string(from), from);
        const auto target = open("raw-target" + std::to_string(from), MapStorage::kMemory);
        fill(*source);
        manager.copyStorageRaw(*source, *target);

        // Both sides are walked through chunksOf, which also decodes each blob, so the copied
        // bytes must be readable as well as equal.
        EXPECT_EQ(chunksOf(*target), chunksOf(*source));
        EXPECT_EQ(blobsOf(*target), blobsOf(*source));
        RawChunkClient record;
        target->readChunk({40, 2}, record);
        EXPECT_TRUE(sameContent(record, makeTestRecord(14)));
    }
}

TEST_F(StorageIteratorTest, RawCopiesIntoFileStoragesChangeNothing)
{
    const auto source = open("raw-memory", MapStorage::kMemory);
    fill(*source);
    for (const std::int32_t to : {MapStorage::kRegionFiles, MapStorage::kKeyValueStore})
    {
        const auto target = open("raw-file" + std::to_string(to), to);
        manager.copyStorageRaw(*source, *target);
        // The target is freshly made and the source is filled, so empty maps show that the copy
        // stored nothing. An exception from the copy would fail the test too.
        EXPECT_TRUE(chunksOf(*target).empty());
        EXPECT_TRUE(blobsOf(*target).empty());
    }
}
}
