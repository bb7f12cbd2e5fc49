/*
 * Runs one set of checks against region files, a key-value store and a memory storage through a
 * parameterised fixture, then adds tests that need only one kind or a storage of their own. The
 * fixture opens a storage in a fresh folder, and its helpers write a single record, read one back,
 * or fetch a blob as text. Most checks turn on object lifetime: a record still held by the test
 * must come back as the same objects, while a released one must be rebuilt from stored bytes. The
 * last part replaces the back end with a map and a hook, so that a save can be placed at an exact
 * point inside a read.
 */
#include "client/mapstorage/MapStorageClient.h"

#include "logic/chunk/MapError.h"
#include "tests/client/mapstorage/MapStorageTestSupport.h"
#include "tests/client/mapstorage/TestMapManager.h"
#include "tests/engine/log/MessageRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <utility>

namespace QUADRON
{
namespace
{
// Any kind other than the first two is named Memory. The results become test name suffixes, so
// they must differ from each other and hold no characters that googletest rejects.
const char* kindName(std::int32_t kind)
{
    return kind == MapStorage::kRegionFiles ? "RegionFiles" : kind == MapStorage::kKeyValueStore ? "KeyValueStore" : "Memory";
}

// One storage of the parameter's kind in a fresh folder, reopened as the test asks.
class MapStorageClientTest : public ::testing::TestWithParam<std::int32_t>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MapStorage::kKeyValueStore)
            createEmptyDatabase(path);
        storage = open(false);
    }

    std::unique_ptr<MapStorage> open(bool readOnly)
    {
        ZEPH::String storagePath(path.c_str());
        // The suffix goes on a local copy, so `path` stays plain and a second call builds the same
        // string again.
        if (GetParam() == MapStorage::kMemory)
            storagePath += "#MEMORY#";
        return manager.newMapStorage(GetParam(), storagePath, readOnly);
    }

    // Closes the storage and opens it again read-only; a memory storage has nothing to reopen.
    void reopenReadOnly()
    {
        // Assigning alone would build the new storage while the old one still existed on the same
        // path. The reset makes the old one close first.
        storage.reset();
        storage = open(true);
    }

    void write(const ChunkPos& pos, const RawChunkClient& record)
    {
        ChangeBatch<RawChunkClient> batch;
        batch.addChunk(pos, record);
        storage->writeChanges(batch);
    }

    RawChunkClient read(const ChunkPos& pos)
    {
        // The returned record holds shared references, so a caller that keeps it keeps the chunk's
        // objects alive, and one that drops it lets them go.
        RawChunkClient record;
        storage->readChunk(pos, record);
        return record;
    }

    std::string blob(std::string_view name)
    {
        const ChunkBuffer buffer = storage->readBlob(name);
        // A null begin() stands for a missing blob. The marker text differs from every content
        // these tests write.
        return buffer.begin() ? bytesOfBuffer(buffer) : "<none>";
    }

    // Declaration order matters: `path` is built from `folder`, and destruction in reverse closes
    // the storage before the manager and the folder go.
    TemporaryMapFolder folder{"mapstorage"};
    std::string path = folder.file("map");
    TestMapManager manager;
    std::unique_ptr<MapStorage> storage;
};
}

TEST_P(MapStorageClientTest, ReadsShareTheObjectsOfAChunkThatIsStillHeld)
{
    const ChunkPos pos{3, -4};
    // The record is a temporary that dies with this statement, so the test itself holds none of
    // its objects when the first read starts.
    write(pos, makeTestRecord(7));

    auto first = std::make_unique<RawChunkClient>(read(pos));
    auto second = std::make_unique<RawChunkClient>(read(pos));
    ASSERT_TRUE(sameContent(*first, makeTestRecord(7)));
    EXPECT_TRUE(sameObjects(*first, *second));

    // Once nobody holds them, a read builds fresh objects from the back end, and those are the
    // ones shared next.
    auto third = std::make_unique<RawChunkClient>(read(pos));
    // Seed 7 puts its section at index 7 % 16 = 7. The weak reference watches that object without
    // keeping it alive.
    const std::weak_ptr<SectionData> oldSection = first->sections[7];
    first.reset();
    third.reset();
    second.reset();
    // Expiry proves that the storage keeps no owning reference of its own; otherwise the next read
    // could not be shown to build anything new.
    ASSERT_TRUE(oldSection.expired());
    const RawChunkClient fresh = read(pos);
    EXPECT_TRUE(sameContent(fresh, makeTestRecord(7)));
    // sameObjects also holds for two null references, so the section has to be shown to exist
    // before sharing means anything.
    EXPECT_NE(fresh.sections[7], nullptr);
    EXPECT_TRUE(sameObjects(fresh, read(pos)));
}

TEST_P(MapStorageClientTest, AWrittenRecordReadBackWhileHeldIsTheWrittenOne)
{
    const ChunkPos pos{0, 0};
    // Kept in a local, unlike the temporaries of other tests: its objects must outlive the write
    // for the read to be able to return them.
    const RawChunkClient written = makeTestRecord(3);
    write(pos, written);
    EXPECT_TRUE(sameObjects(read(pos), written));
}

TEST_P(MapStorageClientTest, BatchesRemoveEmptyRecordsAndLetTheLaterEntryWin)
{
    write({1, 1}, makeTestRecord(1));
    ChangeBatch<RawChunkClient> batch;
    batch.removeChunk({1, 1});
    // Two entries for one position in a single batch: seed 5 must replace seed 2. The light blob
    // below is doubled in the same way, 0 and then 1.
    batch.addChunk({2, -1}, makeTestRecord(2));
    batch.addChunk({2, -1}, makeTestRecord(5));
    const char zero = 0;
    const char one = 1;
    batch.addBlob(MapStorageClient::kLightDataBlob, &zero, 1);
    batch.addBlob(MapStorageClient::kLightDataBlob, &one, 1);
    batch.addBlob("scripts/data", "abc", 3);
    storage->writeChanges(batch);

    // Nothing held: every read comes from the back end.
    EXPECT_TRUE(read({1, 1}).isEmpty());
    EXPECT_TRUE(sameContent(read({2, -1}), makeTestRecord(5)));
    EXPECT_EQ(blob(MapStorageClient::kLightDataBlob), "\x01");
    EXPECT_EQ(blob("scripts/data"), "abc");

    ChangeBatch<RawChunkClient> removal;
    removal.removeBlob("scripts/data");
    storage->writeChanges(removal);
    EXPECT_EQ(blob("scripts/data"), "<none>");
}

TEST_P(MapStorageClientTest, AReadOnlyStorageLogsAndWritesNothing)
{
    // A memory storage opened again is a new, empty one.
    const bool keepsData = GetParam() != MapStorage::kMemory;
    write({4, 4}, makeTestRecord(4));
    reopenReadOnly();
    ASSERT_TRUE(storage->isReadOnly());

    ZEPH::MessageRecorder recorder;
    ChangeBatch<RawChunkClient> batch;
    batch.removeChunk({4, 4});
    batch.addChunk({5, 5}, makeTestRecord(5));
    batch.addBlob("scripts/data", "abc", 3);
    storage->writeChanges(batch);

    const auto messages = recorder.messages();
    // The batch holds three changes but exactly one message is expected, so the refusal is logged
    // per call and not per entry.
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const auto& message) {
                                return message.text == "MapStorage::writeChanges is called on read only MapStorage";
                            }),
              1);
    // In the two file kinds the chunk must survive the refused removal. The memory storage never
    // had it, so an empty record is right there.
    EXPECT_TRUE(keepsData ? sameContent(read({4, 4}), makeTestRecord(4)) : read({4, 4}).isEmpty());
    EXPECT_TRUE(read({5, 5}).isEmpty());
    EXPECT_EQ(blob("scripts/data"), "<none>");
}

TEST_P(MapStorageClientTest, LightDataFlagIsReadOnceAndCached)
{
    struct Case
    {
        const char* content; // null: no blob
        bool expected;
    };
    // Any non-zero byte means true, as 5 shows. "\x00" is a non-null pointer and so stores a blob
    // of one zero byte, while nullptr stores none; both must give false.
    const Case cases[] = {{"\x01", true}, {"\x00", false}, {"\x05", true}, {nullptr, false}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.content ? int(test.content[0]) : -1);
        std::unique_ptr<MapStorage> fresh;
        TemporaryMapFolder caseFolder{"lightdata"};
        ZEPH::String casePath(caseFolder.file("map").c_str());
        if (GetParam() == MapStorage::kKeyValueStore)
            createEmptyDatabase(caseFolder.file("map"));
        if (GetParam() == MapStorage::kMemory)
            casePath += "#MEMORY#";
        fresh = manager.newMapStorage(GetParam(), casePath, false);
        ChangeBatch<RawChunkClient> batch;
        if (test.content)
            batch.addBlob(MapStorageClient::kLightDataBlob, test.content, 1);
        fresh->writeChanges(batch);
        MapStorageClient& client = asClient(*fresh);
        EXPECT_EQ(client.hasLightData(), test.expected);

        // A later write of the blob, as a bake or a save-as makes, changes the answer.
        const char flipped = test.expected ? 0 : 1;
        ChangeBatch<RawChunkClient> flip;
        flip.addBlob(MapStorageClient::kLightDataBlob, &flipped, 1);
        fresh->writeChanges(flip);
        EXPECT_EQ(client.hasLightData(), !test.expected);
    }
}

TEST_P(MapStorageClientTest, ReservedPositionsAreReadButNeverShared)
{
    for (const ChunkPos pos : {MapStorageClient::kEmptyKey, MapStorageClient::kDeletedKey})
    {
        write(pos, makeTestRecord(9));
        // `first` is still held during the second read. At an ordinary position that would make
        // both reads return the same objects.
        const RawChunkClient first = read(pos);
        EXPECT_TRUE(sameContent(first, makeTestRecord(9)));
        EXPECT_FALSE(sameObjects(first, read(pos)));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MapStorageClientTest,
                         ::testing::Values(MapStorage::kRegionFiles, MapStorage::kKeyValueStore, MapStorage::kMemory),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) { return kindName(info.param); });

TEST(MapStorageClient, TheFirstSaveOfANewRegionFolderKeepsItsChunks)
{
    TemporaryMapFolder folder{"new-region"};
    const std::string path = folder.file("maps/new");
    TestMapManager manager;
    {
        const auto storage = manager.newMapStorage(MapStorage::kRegionFiles, path.c_str(), false);
        ChangeBatch<RawChunkClient> batch;
        // Chunk x -1 lies in region -1, since region numbers round down; rounding towards zero
        // would put it in region 0 and in another file.
        batch.addChunk({-1, 0}, makeTestRecord(6));
        storage->writeChanges(batch);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(path + "/r.-1.0.mca"));
    // The first storage and its record are gone by now, so the content can only come from the
    // file.
    const auto reopened = manager.newMapStorage(MapStorage::kRegionFiles, path.c_str(), true);
    RawChunkClient record;
    reopened->readChunk({-1, 0}, record);
    EXPECT_TRUE(sameContent(record, makeTestRecord(6)));
}

TEST(MapStorageClient, AZeroByteLightBlobIsMalformed)
{
    TemporaryMapFolder folder{"lightdata-empty"};
    std::filesystem::create_directories(folder.path() / "metadata");
    // Opening the stream creates the file and nothing is written to it. The blob therefore exists
    // with length 0, unlike a missing blob, which simply means false.
    std::ofstream(folder.file("metadata/hasLightData"), std::ios::binary).flush();
    TestMapManager manager;
    const auto storage = manager.newMapStorage(MapStorage::kRegionFiles, folder.path().string().c_str(), false);
    EXPECT_THROW(asClient(*storage).hasLightData(), MapInvalidFormat);
}

namespace
{
// A storage over blobs in memory whose back end runs a hook once a read has fetched its bytes,
// before the storage shares them: what another thread's save may do at that moment.
class HookedStorage : public MapStorageClient
{
public:
    HookedStorage() : MapStorageClient("hooked", MapStorage::kMemory, false) {}

    ChunkBuffer readBlob(std::string_view) override { return ChunkBuffer(); }
    std::unique_ptr<ChunkIterator> chunkIterator() override { return nullptr; }
    std::unique_ptr<BlobIterator> blobIterator() override { return nullptr; }

    // Runs at most once per assignment, because fetchChunk empties it before calling it.
    std::function<void()> afterFetch;

protected:
    ChunkBuffer fetchChunk(const ChunkPos& pos) override
    {
        ChunkBuffer bytes;
        {
            // The lock covers only the lookup and the copy. It is released before the hook runs,
            // so the hook's save does not start while this read holds it.
            std::lock_guard lock(backEndLock());
            const auto found = m_blobs.find(pos.key());
            if (found != m_blobs.end())
                bytes = ChunkBuffer::fromString(found->second);
        }
        // Emptying the member first keeps the hook from running again when the read starts over;
        // otherwise each new attempt would trigger another save.
        if (const std::function<void()> hook = std::exchange(afterFetch, nullptr))
            hook();
        return bytes;
    }
    // Keeps chunks only and ignores blobs. Later entries overwrite earlier ones for the same key,
    // and no lock is taken here.
    bool storeChanges(const ChangeBatch<RawChunkClient>& batch) override
    {
        for (const auto& entry : batch.chunks)
            m_blobs[entry.pos.key()] = blobOfRecord(entry.record);
        return true;
    }
    void storeRawChunk(const ChunkPos&, const ChunkBuffer&) override {}
    void storeRawBlob(std::string_view, const ChunkBuffer&) override {}

private:
    std::map<ChunkKey, std::string> m_blobs;
};
}

// A save that lands between a read's fetch and its sharing makes the read start over: it gives
// the saved record's very objects and no part of the bytes the save replaced.
TEST(MapStorageClient, ASaveBetweenFetchAndSharingRestartsTheRead)
{
    HookedStorage storage;
    const ChunkPos pos{2, 5};
    {
        // Stored before the hook is set, and held by nobody after this block, so the read below
        // has to fetch seed 1's bytes.
        ChangeBatch<RawChunkClient> batch;
        batch.addChunk(pos, makeTestRecord(1));
        storage.writeChanges(batch);
    }
    // Must outlive the read: the hook captures it by reference, and its objects can be shared only
    // while it holds them.
    const RawChunkClient saved = makeTestRecord(2);
    storage.afterFetch = [&] {
        ChangeBatch<RawChunkClient> batch;
        batch.addChunk(pos, saved);
        storage.writeChanges(batch);
    };
    RawChunkClient record;
    storage.readChunk(pos, record);
    // An empty hook proves that the fetch took place and the save landed inside this read.
    EXPECT_FALSE(storage.afterFetch);
    EXPECT_TRUE(sameContent(record, saved));
    EXPECT_TRUE(sameObjects(record, saved));
}

TEST(MapStorageClient, PositionHashIsFnv1aOfTheLittleEndianBytes)
{
    // FNV-1a of 01 00 00 00 FF FF FF FF and of eight zero bytes.
    EXPECT_EQ(MapStorageClient::ChunkPosHash()(ChunkPos{1, -1}), 0xec9ef2e0u);
    // Xor with a zero byte changes nothing, so this value is the offset basis 0x811c9dc5
    // multiplied eight times by the prime 0x01000193, modulo 2^32.
    EXPECT_EQ(MapStorageClient::ChunkPosHash()(ChunkPos{0, 0}), 0x9be17165u);
}
}
