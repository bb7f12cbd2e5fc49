/*
 * Checks how a client map holds edits and light until a save, writes them to its storage, and
 * bakes light into stored chunks. The tests put a map over region files, a key-value store or
 * memory, change it, save or bake, and then mostly read the storage directly, so that the chunk
 * cache cannot hide a lost write. Block-id edits and changed light or column data are tracked
 * separately; both must survive a failed save and be gone after a good one. Further tests cover
 * the limits of block coordinates, the light setters and the coloured boxes.
 */
#include "client/mapstorage/MemoryMapStorage.h"
#include "client/chunk/ChunkClient.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "tests/client/world/QuadronTestSupport.h"
#include "logic/chunk/MapError.h"
#include "logic/world/MapManager.h"
#include "tests/client/mapstorage/MapStorageTestSupport.h"
#include "tests/client/world/WorldClientTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace WorldClientTest
{
namespace
{
using QUADRON::ChunkClient;
using QUADRON::ChunkPos;
using QUADRON::MapInstanceClient;
using QUADRON::MapStorage;
using QUADRON::RawChunkClient;

// A memory storage that keeps the sizes of the batches written to it.
class RecordingMemoryStorage : public QUADRON::MapStorageClientImpl<2>
{
public:
    using MapStorageClientImpl<2>::MapStorageClientImpl;

    // One entry for each storeChanges call, so the size of the list is the number of writes, empty
    // ones included.
    struct Written
    {
        std::size_t chunks;
        std::string lightBlob; // the bytes of the light flag, "-" when the batch had none
    };
    std::vector<Written> batches;

protected:
    // Records the batch and then passes it on, so the storage still holds real contents for later
    // reads. The blob is copied by its length because it is raw bytes without a terminator: the
    // flag is a single byte.
    bool storeChanges(const QUADRON::ChangeBatch<RawChunkClient>& batch) override
    {
        Written written{batch.chunks.size(), "-"};
        for (const auto& blob : batch.blobs)
            if (blob.nameView() == QUADRON::MapStorageClient::kLightDataBlob)
                written.lightBlob.assign(static_cast<const char*>(blob.data), blob.dataLength);
        batches.push_back(written);
        return MapStorageClientImpl<2>::storeChanges(batch);
    }
};

// The chunk as the storage's bytes hold it now.
std::optional<RawChunkClient> storedChunk(MapStorage& storage, const ChunkPos& pos)
{
    // Walks the storage's own iterator and not the map, so unsaved changes are not seen. An entry
    // with an empty value counts as not stored.
    for (const auto it = storage.chunkIterator(); it->valid(); it->next())
        if (it->key() == pos && !it->value().isEmpty())
            return it->value();
    return std::nullopt;
}

std::string storedBlob(MapStorage& storage, const char* name)
{
    // A missing blob reads as "-", the same mark that RecordingMemoryStorage uses, so it differs
    // from a blob without bytes.
    const QUADRON::ChunkBuffer blob = storage.readBlob(name);
    return blob.begin() == nullptr ? "-" : QUADRON::bytesOfBuffer(blob);
}

void storeChunks(MapStorage& storage, int count)
{
    // Everything goes out in one batch, 40 chunks to a row: index 41 is chunk (1, 1), and 150
    // records end at (29, 3). With three records, chunk (2, 0) holds record 2.
    QUADRON::ChangeBatch<RawChunkClient> batch;
    for (int i = 0; i < count; ++i)
        batch.addChunk({i % 40, i / 40}, QUADRON::makeTestRecord(i));
    storage.writeChanges(batch);
}

// Every id of the test records takes sky light.
void makeEveryIdOpaque(QUADRON::WorldClient& world)
{
    // The loop starts at id 1 and leaves id 0 alone, the id a test sets to open a column to the
    // sky.
    QUADRON::BlockLightProperties opaque;
    opaque.opacity[0] = 15;
    for (std::uint32_t id = 1; id < QUADRON::BlockLightTable::kIds; ++id)
        world.getBlockLights().set(id, opaque);
}

// The stored sky light of a cell, 15 where the chunk keeps no array.
int storedSkyLight(MapStorage& storage, const ChunkPos& pos, int x, int y, int z)
{
    // The height splits into section and layer: y 33 is layer 1 of section 2. A byte holds two
    // cells, the even one in its high half, so 0x5A in byte 1 means 5 for cell 2 and 10 for cell
    // 3.
    const auto record = storedChunk(storage, pos);
    if (!record || !record->skyLight[y >> 4])
        return 15;
    const int cell = QUADRON::SectionData::blockIndex(x, y & 15, z);
    const std::uint8_t byte = record->skyLight[y >> 4]->nibbles[cell >> 1];
    return (cell & 1) == 0 ? byte >> 4 : byte & 15;
}

class MapInstanceClientFixture : public WorldClientFixture
{
protected:
    ZEPH::String at(const std::string& name) const { return ZEPH::String(folder.file(name).c_str()); }

    // Null means either that no map was made or that it is of another class.
    MapInstanceClient* createMap(std::int32_t id, const std::string& name)
    {
        return dynamic_cast<MapInstanceClient*>(world->createMap(id, at(name), true));
    }
    // A disk storage holding the light flag, closed again.
    void writeLightFlag(const std::string& name, char value)
    {
        // The storage is a local, so it is let go on return, before a test opens the same path as
        // a map. The batch gets only the address of value, which lives until the write is done.
        const auto storage = world->getMapManager()->openMapStorage(at(name), false);
        QUADRON::ChangeBatch<RawChunkClient> batch;
        batch.addBlob(QUADRON::MapStorageClient::kLightDataBlob, &value, 1);
        storage->writeChanges(batch);
    }

    // Declared before roots, which takes its path on construction; so it is also destroyed after
    // roots.
    QUADRON::TemporaryMapFolder folder{"mapclient"};
    QUADRON::TestRootPaths roots{folder.path().string()};
};

// The path of each storage kind in the test's folder, made ready to open.
struct StorageKind
{
    const char* name;
    const char* path;
};
// The tests that loop over these kinds call createEmptyDatabase for "db" first.
const StorageKind kStorageKinds[] = {{"region files", "region"}, {"key-value store", "db"}, {"memory", "mem#MEMORY#"}};
}

TEST_F(MapInstanceClientFixture, LightModeFollowsTheStoredFlag)
{
    // The databases are made before the flag is written, so that writeLightFlag finds a key-value
    // store at "lit-db".
    QUADRON::createEmptyDatabase(folder.file("db"));
    QUADRON::createEmptyDatabase(folder.file("lit-db"));
    writeLightFlag("lit-region", 1);
    writeLightFlag("lit-db", 1);
    struct Case
    {
        const char* path;
        bool maxLight;
    };
    // Without a flag a disk map is in maximum-light mode; with the flag at 1 it uses baked light.
    // Both disk kinds have to agree.
    const Case cases[] = {{"region", true}, {"db", true}, {"lit-region", false}, {"lit-db", false}};
    std::int32_t id = 0;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.path);
        MapInstanceClient* map = createMap(++id, test.path);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->isMaxLightMode(), test.maxLight);
    }
}

TEST_F(MapInstanceClientFixture, AMemoryCopyLightsAsItsOpenDiskMap)
{
    // Only the disk map has the flag. The memory map goes by the open map whose path stands before
    // #MEMORY#.
    writeLightFlag("lit", 1);
    MapInstanceClient* disk = createMap(1, "lit");
    MapInstanceClient* unlitDisk = createMap(2, "unlit");
    ASSERT_NE(disk, nullptr);
    ASSERT_NE(unlitDisk, nullptr);
    EXPECT_FALSE(createMap(3, "lit#MEMORY#")->isMaxLightMode());
    EXPECT_TRUE(createMap(4, "unlit#MEMORY#")->isMaxLightMode());

    // A closed disk map no longer says: not in maximum-light mode.
    unlitDisk->close();
    // The 2 after the marker makes this another path than map 4's, so the mode is worked out anew,
    // now that the disk map is closed.
    EXPECT_FALSE(createMap(5, "unlit#MEMORY#2")->isMaxLightMode());
}

TEST_F(MapInstanceClientFixture, SaveChangesWritesTheChangedChunksOfEveryKind)
{
    QUADRON::createEmptyDatabase(folder.file("db"));
    std::int32_t id = 0;
    for (const StorageKind& kind : kStorageKinds)
    {
        SCOPED_TRACE(kind.name);
        MapInstanceClient* map = createMap(++id, kind.path);
        ASSERT_NE(map, nullptr);
        MapStorage& storage = *map->getStorage();
        // Stored before the first getChunk, so that chunk (2, 0) is loaded from record 2 and not
        // made empty.
        storeChunks(storage, 3);

        // An id edit is counted in getBlockIdChanges, not among the tracked chunks, which is why
        // the tracked count below is 1 and not 2.
        ASSERT_TRUE(map->setBlockIdSimple({1, 2, 3}, 5));
        auto& lit = static_cast<ChunkClient&>(*map->getChunk({2, 0}));
        // Section 2 is the one of the stored record's with blocks.
        lit.setLight(ChunkClient::LightG, QUADRON::packBlockPos(2, 32, 0), 5);
        // Cells 2 and 3 share byte 1 of the section's array: 5 in the high half and 10 in the low
        // half make the 0x5A expected after the save.
        lit.setLight(ChunkClient::LightG, QUADRON::packBlockPos(3, 32, 0), 10);
        // The column data is written through a copy of the chunk's own. The chunk is registered by
        // setLight already, and further writes do not count it again.
        lit.makeColumnDataUnique().heights[7] = 77;
        EXPECT_EQ(map->getTrackedChunkCount(), 1u);

        ASSERT_TRUE(map->saveChanges());
        EXPECT_EQ(map->getTrackedChunkCount(), 0u);
        EXPECT_EQ(map->getBlockIdChanges().chunkCount(), 0u);
        const auto edited = storedChunk(storage, {0, 0});
        ASSERT_TRUE(edited.has_value());
        ASSERT_NE(edited->sections[0], nullptr);
        EXPECT_EQ(edited->sections[0]->getId(QUADRON::SectionData::blockIndex(1, 2, 3)), 5u);
        const auto arrays = storedChunk(storage, {2, 0});
        ASSERT_TRUE(arrays.has_value());
        ASSERT_NE(arrays->blockLight2[2], nullptr);
        EXPECT_EQ(arrays->blockLight2[2]->nibbles[1], 0x5A);
        EXPECT_EQ(arrays->clientData->heights[7], 77);
        // The light flag is written only by a change of the light setting.
        EXPECT_EQ(storedBlob(storage, QUADRON::MapStorageClient::kLightDataBlob), "-");

        // Once saved, a write copies and registers again.
        lit.setLight(ChunkClient::LightG, QUADRON::packBlockPos(2, 32, 0), 1);
        EXPECT_EQ(map->getTrackedChunkCount(), 1u);
        EXPECT_TRUE(map->saveChanges());
        // Only cell 2 was written again, so the low half keeps its 10 and 0x5A becomes 0x1A.
        EXPECT_EQ(storedChunk(storage, {2, 0})->blockLight2[2]->nibbles[1], 0x1A);
    }
}

TEST_F(MapInstanceClientFixture, ASecondSaveWritesAnEmptyBatch)
{
    // Built by hand and not through the world, so that the test keeps the recording storage and
    // can read its batches.
    auto storage = std::make_shared<RecordingMemoryStorage>(at("rec#MEMORY#"), false);
    MapInstanceClient map(9, world.get(), storage, true, 64);
    ASSERT_TRUE(map.setBlockIdSimple({20, 5, 20}, 3));
    EXPECT_TRUE(map.saveChanges());
    EXPECT_TRUE(map.saveChanges());
    ASSERT_EQ(storage->batches.size(), 2u);
    EXPECT_EQ(storage->batches[0].chunks, 1u);
    // The first save emptied the change lists, so the chunk is not sent twice. With the light
    // setting unchanged the batch has no flag either.
    EXPECT_EQ(storage->batches[1].chunks, 0u);
    EXPECT_EQ(storage->batches[1].lightBlob, "-");
}

TEST_F(MapInstanceClientFixture, AFailedWriteKeepsTheChangesForTheNextSave)
{
    MapInstanceClient* map = createMap(1, "blocked");
    ASSERT_NE(map, nullptr);
    // Two kinds of change in two chunks, an id edit in chunk (1, 1) and column data in chunk (3,
    // 3), so that a failed write is tried on both.
    ASSERT_TRUE(map->setBlockIdSimple({20, 5, 20}, 3));
    static_cast<ChunkClient&>(*map->getChunk({3, 3})).makeColumnDataUnique().heights[7] = 77;
    // A plain file where the map's folder goes: nothing of the map can be written.
    std::ofstream(folder.file("blocked")) << "x";
    // The file can stand there only because opening the map has not yet made a folder at that
    // path.
    EXPECT_FALSE(map->saveChanges());
    EXPECT_EQ(map->getBlockIdChanges().chunkCount(), 1u);
    EXPECT_EQ(map->getTrackedChunkCount(), 1u);
    // The chunks may leave memory before the next save: the changes are still held for it.
    map->clearChunkCache();
    std::filesystem::remove(folder.file("blocked"));
    // The cache was cleared, so this save has to write both chunks from the changes held outside
    // it.
    EXPECT_TRUE(map->saveChanges());
    EXPECT_EQ(map->getBlockIdChanges().chunkCount(), 0u);
    EXPECT_EQ(map->getTrackedChunkCount(), 0u);
    const auto edited = storedChunk(*map->getStorage(), {1, 1});
    ASSERT_TRUE(edited.has_value());
    ASSERT_NE(edited->sections[0], nullptr);
    EXPECT_EQ(edited->sections[0]->getId(QUADRON::SectionData::blockIndex(4, 5, 4)), 3u);
    const auto column = storedChunk(*map->getStorage(), {3, 3});
    ASSERT_TRUE(column.has_value());
    EXPECT_EQ(column->clientData->heights[7], 77);
}

TEST_F(MapInstanceClientFixture, AReadOnlyStorageKeepsTheChanges)
{
    // The second argument makes the storage read-only; the other memory storages here pass false.
    auto storage = std::make_shared<QUADRON::MapStorageClientImpl<2>>(at("ro#MEMORY#"), true);
    MapInstanceClient map(9, world.get(), storage, false, 64);
    ASSERT_TRUE(map.setBlockIdSimple({1, 1, 1}, 9));
    static_cast<ChunkClient&>(*map.getChunk({3, 3})).makeColumnDataUnique();
    EXPECT_FALSE(map.saveChanges());
    EXPECT_EQ(map.getBlockIdChanges().chunkCount(), 1u);
    EXPECT_EQ(map.getTrackedChunkCount(), 1u);
    // The edit cannot be stored, yet the map still answers with it.
    EXPECT_EQ(map.getBlockId({1, 1, 1}), 9u);
    EXPECT_EQ(eval("type(MapInstanceClient.saveChanges)"), "function");
}

TEST_F(MapInstanceClientFixture, SaveAsOntoAnExistingFolderChangesNothing)
{
    MapInstanceClient* map = createMap(1, "source");
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->setBlockIdSimple({1, 1, 1}, 9));
    // An empty folder is enough for the refusal. The checks below show that the exception leaves
    // the path, the pending edit and the light setting as they were.
    std::filesystem::create_directories(folder.path() / "taken");
    EXPECT_THROW(map->saveAsNewStorage(at("taken")), QUADRON::MapError);
    EXPECT_EQ(map->getStorage()->getPath(), QUADRON::MapManager::normalisePath(at("source")));
    EXPECT_EQ(map->getBlockIdChanges().chunkCount(), 1u);
    EXPECT_FALSE(map->isLightSettingChanged());
}

TEST_F(MapInstanceClientFixture, SaveAsFromMemoryKeepsTheUnchangedChunks)
{
    MapInstanceClient* map = createMap(1, "m#MEMORY#");
    ASSERT_NE(map, nullptr);
    // Chunk (0, 0) stays untouched, and x 18 is cell 2 of chunk (1, 0). The untouched chunk is in
    // no change list, so it reaches the new folder only if the memory storage is copied too.
    storeChunks(*map->getStorage(), 2);
    ASSERT_TRUE(map->setBlockIdSimple({16 + 2, 3, 4}, 11));
    ASSERT_TRUE(map->saveAsNewStorage(at("saved")));

    // Fetched after the save, because the map has moved to another storage by now.
    MapStorage& saved = *map->getStorage();
    EXPECT_EQ(saved.getKind(), MapStorage::kRegionFiles);
    EXPECT_TRUE(map->isExclusive());
    const auto unchanged = storedChunk(saved, {0, 0});
    ASSERT_TRUE(unchanged.has_value());
    EXPECT_TRUE(QUADRON::sameContent(*unchanged, QUADRON::makeTestRecord(0)));
    const auto changed = storedChunk(saved, {1, 0});
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(changed->sections[0]->getId(QUADRON::SectionData::blockIndex(2, 3, 4)), 11u);
    // A memory map without an open disk map has baked light.
    EXPECT_EQ(storedBlob(saved, QUADRON::MapStorageClient::kLightDataBlob), std::string(1, '\1'));
}

TEST_F(MapInstanceClientFixture, SaveAsFromMemoryThatCannotWriteKeepsTheMemoryMap)
{
    MapInstanceClient* map = createMap(1, "kept#MEMORY#");
    ASSERT_NE(map, nullptr);
    storeChunks(*map->getStorage(), 2);
    ASSERT_TRUE(map->setBlockIdSimple({16 + 2, 3, 4}, 11));
    // A folder below a plain file can be neither made nor written.
    std::ofstream(folder.file("plain")) << "x";
    // A target that cannot be written gives false, where an existing folder throws. Either way the
    // map goes on with its old storage and its pending edit.
    EXPECT_FALSE(map->saveAsNewStorage(at("plain/saved")));
    MapStorage& kept = *map->getStorage();
    EXPECT_EQ(kept.getKind(), MapStorage::kMemory);
    EXPECT_TRUE(storedChunk(kept, {0, 0}).has_value());
    EXPECT_EQ(map->getBlockIdChanges().chunkCount(), 1u);
    EXPECT_EQ(map->getBlockId({16 + 2, 3, 4}), 11u);
}

TEST_F(MapInstanceClientFixture, BakingAnUnlitMapRecalculatesEveryStoredChunkInBatches)
{
    // With opaque blocks a covered cell has sky light 0 and an open one 15, so a missed chunk
    // shows at once.
    makeEveryIdOpaque(*world);
    auto storage = std::make_shared<RecordingMemoryStorage>(at("bake#MEMORY#"), false);
    storeChunks(*storage, 150);
    // Forgets the batch that storeChunks wrote itself, so that only the map's saves are counted.
    storage->batches.clear();
    MapInstanceClient map(9, world.get(), storage, true, 64);
    // Record i holds blocks at x 0..15, y 16 * (i % 16) + 0..3, z i % 16, and a sky array.
    const auto blockCell = [](int i) { return std::array<int, 3>{5, 16 * (i % 16) + 1, i % 16}; };
    // A memory map without its disk map counts as baked: light it fully first to start unlit.
    map.bakeAndSave(true, false);
    // Maximum light drops the sky array, and storedSkyLight reads a missing array as 15. This is
    // the unlit state the second bake starts from.
    for (int i = 0; i < 150; ++i)
    {
        const auto record = storedChunk(*storage, {i % 40, i / 40});
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->skyLight[(i + 3) % 16], nullptr);
        EXPECT_TRUE(record->clientData->updates.empty());
    }
    storage->batches.clear();

    map.bakeAndSave(false, false);
    for (int i = 0; i < 150; ++i)
    {
        SCOPED_TRACE(i);
        const ChunkPos pos{i % 40, i / 40};
        // Record 17 gives the cell (5, 17, 1), inside its blocks at y 16..19. Three higher, y 20
        // is above them and open to the sky.
        const auto [x, y, z] = blockCell(i);
        EXPECT_EQ(storedSkyLight(*storage, pos, x, y, z), 0);
        EXPECT_EQ(storedSkyLight(*storage, pos, x, y + 3, z), 15);
    }
    // Saves after 100, 200 and 300 handled chunks, then the closing one; each with the flag.
    ASSERT_EQ(storage->batches.size(), 4u);
    // The first save holds 100 different chunks. There are 150 in the storage, so the 300 handled
    // ones count each twice.
    EXPECT_EQ(storage->batches[0].chunks, 100u);
    for (const auto& batch : storage->batches)
        EXPECT_EQ(batch.lightBlob, std::string(1, '\1'));
    EXPECT_FALSE(map.isMaxLightMode());
    EXPECT_FALSE(map.isLightSettingChanged());

    // Unchanged setting: only the pending updates, here the opening of one column.
    const auto [x, y, z] = blockCell(0);
    // Clearing y 0..3 at x 5, z 0 opens that column of record 0. Light has to reach y 1 there,
    // while x 6 keeps its blocks and stays dark.
    for (int below = 0; below < 4; ++below)
        map.getChunk({0, 0})->setBlockId(QUADRON::packBlockPos(x, below, z), 0);
    map.bakeAndSave(false, false);
    EXPECT_EQ(storedSkyLight(*storage, {0, 0}, x, y, z), 15);
    EXPECT_EQ(storedSkyLight(*storage, {0, 0}, x + 1, y, z), 0);
    EXPECT_TRUE(storedChunk(*storage, {0, 0})->clientData->updates.empty());
}

// A downloaded map may store chunks anywhere (a key-value store's keys are any int pair); the
// bake walks each stored chunk's blocks by int32 coordinates, 16 a chunk.
TEST_F(MapInstanceClientFixture, BakingLeavesStoredChunksWhoseBlocksHaveNoCoordinates)
{
    makeEveryIdOpaque(*world);
    auto storage = std::make_shared<RecordingMemoryStorage>(at("far#MEMORY#"), false);
    QUADRON::ChangeBatch<RawChunkClient> batch;
    // Chunk 134217727 ends at block 134217727 * 16 + 15 = 2147483647, the largest int32, so the
    // block next to it has no coordinate. The same limit holds on the negative side, and the last
    // pair takes both ends of int.
    const ChunkPos far[] = {{134217727, 0}, {0, -134217727}, {2147483647, -2147483647 - 1}};
    for (const ChunkPos& pos : far)
        batch.addChunk(pos, QUADRON::makeTestRecord(1));
    // One chunk nearer ends at 2147483631 and still has room for a neighbour. Record 2 has its
    // blocks at y 32..35 and z 2, where the cell (5, 33, 2) is read below.
    batch.addChunk({134217726, -134217726}, QUADRON::makeTestRecord(2));
    storage->writeChanges(batch);
    MapInstanceClient map(9, world.get(), storage, true, 64);
    map.bakeAndSave(true, false);
    map.bakeAndSave(false, false);
    EXPECT_EQ(storedSkyLight(*storage, {134217726, -134217726}, 5, 33, 2), 0) << "the farthest chunk with coordinates is baked";
    // The far chunks are passed over before they are loaded, so they are not in the cache either.
    // Two bakes over three such chunks give the six messages counted next.
    for (const ChunkPos& pos : far)
        EXPECT_FALSE(map.getChunkCache().contains(pos));
    EXPECT_EQ(LogCapture::countContaining("whose blocks have no coordinates"), 2 * std::size(far));
}

// A server's block update or a script may name any int position; the edit marks and lights the
// blocks beyond the edited one.
TEST_F(MapInstanceClientFixture, BlockEditsWhoseNeighboursHaveNoCoordinatesAreRefused)
{
    makeEveryIdOpaque(*world);
    auto storage = std::make_shared<QUADRON::MapStorageClientImpl<2>>(at("edge#MEMORY#"), false);
    MapInstanceClient map(9, world.get(), storage, true, 64);
    // The limit falls between chunks: 2147483631 is the last block of chunk 134217726 and
    // 2147483632 the first of the next. On the other side -2147483616 is the first block of chunk
    // -134217726.
    struct Case
    {
        QUADRON::BlockPos pos;
        bool taken;
    } cases[] = {{{2147483631, 10, 0}, true},        {{0, 10, -2147483616}, true},
                 {{2147483632, 10, 0}, false},       {{0, 10, -2147483617}, false},
                 {{2147483647, 10, 2147483647}, false}, {{-2147483647 - 1, 10, 0}, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pos.x << ", " << c.pos.z);
        // Both setters go to the same position with different ids, so reading 6 shows that the
        // second one took effect too. A refused position reads as 0.
        EXPECT_EQ(map.setBlockId(c.pos, 5), c.taken);
        EXPECT_EQ(map.setBlockIdSimple(c.pos, 6), c.taken);
        EXPECT_EQ(map.getBlockId(c.pos), c.taken ? 6u : 0u);
    }
    // Four refused positions with two calls each make eight messages.
    EXPECT_EQ(LogCapture::countContaining("its neighbours have no coordinates"), 8u);
    // Nothing is checked after this bake: it has to get through the light of the accepted edits at
    // the very edge.
    map.bakeAndSave(false, true);
}

TEST_F(MapInstanceClientFixture, LightMadeBeforeTheCacheDropsTheChunkIsSaved)
{
    QUADRON::createEmptyDatabase(folder.file("db"));
    std::int32_t id = 0;
    for (const StorageKind& kind : kStorageKinds)
    {
        SCOPED_TRACE(kind.name);
        MapInstanceClient* map = createMap(++id, kind.path);
        ASSERT_NE(map, nullptr);
        MapStorage& storage = *map->getStorage();
        storeChunks(storage, 3);
        auto& lit = static_cast<ChunkClient&>(*map->getChunk({2, 0}));
        // Neither change is saved before the cache is cleared, twice in all, so both have to be
        // held outside the cached chunk and survive its being loaded again.
        lit.setLight(ChunkClient::LightG, QUADRON::packBlockPos(2, 32, 0), 5);
        lit.makeColumnDataUnique().heights[7] = 77;
        map->clearChunkCache();
        // Made again from the storage, then dropped once more before the save.
        map->getChunk({2, 0});
        map->clearChunkCache();
        ASSERT_TRUE(map->saveChanges());
        const auto stored = storedChunk(storage, {2, 0});
        ASSERT_TRUE(stored.has_value());
        ASSERT_NE(stored->blockLight2[2], nullptr);
        // Only the high half is compared, because the test set cell 2 alone.
        EXPECT_EQ(stored->blockLight2[2]->nibbles[1] >> 4, 5);
        EXPECT_EQ(stored->clientData->heights[7], 77);
    }
}

TEST_F(MapInstanceClientFixture, LightSettersLimitAndRefresh)
{
    QUADRON::Quadron* quadron = ZEPH::Singleton<QUADRON::Quadron>::create(20.0f);
    // The object deletes its render world, whose section refreshes are counted.
    auto* recording = new QuadronTest::RecordingRenderWorld();
    quadron->renderWorld = recording;
    auto storage = std::make_shared<QUADRON::MapStorageClientImpl<2>>(at("l#MEMORY#"), false);
    MapInstanceClient map(9, world.get(), storage, true, 64);

    struct Case
    {
        const char* setter;
        // A double serves all setters. NaN is given to "scale" only, since converting NaN to int
        // is undefined.
        double value;
        double stored;
        int refreshes;
    };
    // The rows run in order on one map, so a refresh is due only when the clamped value differs
    // from what the rows before left. Opacities keep to 1..15 and the scale to 0..1: "sky" 40
    // becomes 15 with one refresh, and 40 again brings none. At "both" 3 the sky stands at 15 and
    // the block value at 1, so both change and two refreshes follow.
    const Case cases[] = {
        // A value beyond the range, given again, is the clamped value stored already.
        {"sky", 0, 1, 0},     {"sky", 40, 15, 1},   {"sky", 40, 15, 0},   {"sky", 15, 15, 0},
        {"block", 0, 1, 0},   {"block", 7, 7, 1},   {"block", -3, 1, 1},  {"block", -3, 1, 0},
        {"scale", 1.5, 1, 0}, {"scale", -2, 0, 1},  {"scale", -2, 0, 0},  {"scale", 1.5, 1, 1},
        {"scale", 1.5, 1, 0}, {"scale", 1.0, 1, 0}, {"both", 3, 3, 2},    {"both", 99, 15, 2},
        {"both", 99, 15, 0},  {"scale", std::numeric_limits<double>::quiet_NaN(), 1, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.setter) + " " + std::to_string(test.value));
        recording->sectionRefreshes = 0;
        const std::string setter = test.setter;
        double stored = 0;
        if (setter == "sky")
        {
            map.setMinSkyOpacityValue(static_cast<int>(test.value));
            stored = map.getMinSkyOpacity();
        }
        else if (setter == "block")
        {
            map.setMinBlockOpacityValue(static_cast<int>(test.value));
            stored = map.getMinBlockOpacity();
        }
        else if (setter == "scale")
        {
            map.setSkyLightScale(static_cast<float>(test.value));
            stored = map.getSkyLightScale();
        }
        else
        {
            map.setMinOpacityValue(static_cast<int>(test.value));
            EXPECT_EQ(map.getMinSkyOpacity(), map.getMinBlockOpacity());
            stored = map.getMinBlockOpacity();
        }
        // Comparing doubles exactly works here because the stored values are small whole numbers.
        EXPECT_EQ(stored, test.stored);
        EXPECT_EQ(recording->sectionRefreshes, test.refreshes);
    }
    // Reached even when a row fails, because the loop uses no ASSERT; an early return would leave
    // the object to later tests.
    ZEPH::Singleton<QUADRON::Quadron>::destroy();
}

TEST_F(MapInstanceClientFixture, RecalcChunkLightTakesChunkCoordinatesTowardZero)
{
    makeEveryIdOpaque(*world);
    auto storage = std::make_shared<QUADRON::MapStorageClientImpl<2>>(at("r#MEMORY#"), false);
    MapInstanceClient map(9, world.get(), storage, true, 64);
    ASSERT_FALSE(map.isMaxLightMode());
    // The same block in chunk (3, -2) and in chunk (3, -3), where flooring would lead.
    const QUADRON::PackedBlockPos block = QUADRON::packBlockPos(2, 10, 2);
    for (const ChunkPos pos : {ChunkPos{3, -2}, ChunkPos{3, -3}})
        map.getChunk(pos)->setBlockIdSimple(block, 7);
    // Cutting -2.5 toward zero gives chunk -2, while flooring would give -3. For 3.9 both give 3.
    map.recalcChunkLight(ZEPH::Vector3(3.9f, 100.0f, -2.5f));
    EXPECT_EQ(static_cast<ChunkClient&>(*map.getChunk({3, -2})).getSkyLight(block), 0);
    EXPECT_EQ(static_cast<ChunkClient&>(*map.getChunk({3, -3})).getSkyLight(block), 15);
}

// A script's chunk vector whose blocks have no int32 coordinates made the light walk convert
// or multiply past the integers.
TEST_F(MapInstanceClientFixture, RecalcChunkLightRefusesAChunkWhoseBlocksHaveNoCoordinates)
{
    auto storage = std::make_shared<QUADRON::MapStorageClientImpl<2>>(at("n#MEMORY#"), false);
    MapInstanceClient map(9, world.get(), storage, true, 64);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // 134217728 * 16 is 2147483648, one past the largest int32. NaN and infinity have no integer
    // value, and -1e30 is far outside the range.
    const ZEPH::Vector3 refused[] = {{nan, 0.0f, 0.0f}, {0.0f, 0.0f, -infinity}, {134217728.0f, 0.0f, 0.0f},
                                     {0.0f, 0.0f, -1e30f}};
    for (const ZEPH::Vector3& chunk : refused)
        map.recalcChunkLight(chunk);
    EXPECT_EQ(LogCapture::countContaining("recalcChunkLight: map[9] has no chunk at"), std::size(refused));
    EXPECT_FALSE(map.getChunkCache().contains(ChunkPos{134217728, 0}));
    // Floats just below 134217728 are 8 apart, so this is the nearest chunk that a vector can name
    // there. Its blocks have coordinates, and the chunk is made.
    map.recalcChunkLight(ZEPH::Vector3(134217720.0f, 0.0f, -134217720.0f));
    EXPECT_TRUE(map.getChunkCache().contains(ChunkPos{134217720, -134217720}));
}

TEST_F(MapInstanceClientFixture, RenderBoxesThatPrintAlikeStayApart)
{
    auto storage = std::make_shared<QUADRON::MapStorageClientImpl<2>>(at("b#MEMORY#"), false);
    MapInstanceClient map(9, world.get(), storage, true, 64);
    const ZEPH::Vector3 min(0.0f, 0.0f, 0.0f);
    const ZEPH::Vector3 a(1.01f, 2.0f, 3.0f);
    const ZEPH::Vector3 b(1.02f, 2.0f, 3.0f);
    MapInstanceClient::BlockRenderBoxHash hash;
    // The equal hash is the point of the test: the container has to tell the two boxes apart by
    // comparing them. With different hashes the checks below would not prove that.
    EXPECT_EQ(hash(ZEPH::Box(min, a)), hash(ZEPH::Box(min, b)));

    map.setBlockRenderBox(min, a, ZEPH::Color(1, 0, 0, 1));
    map.setBlockRenderBox(min, b, ZEPH::Color(0, 1, 0, 1));
    // The first box again, so its colour is replaced and the size stays 2.
    map.setBlockRenderBox(min, a, ZEPH::Color(0, 0, 1, 1));
    ASSERT_EQ(map.getBlockRenderBoxes().size(), 2u);
    EXPECT_EQ(map.getBlockRenderBoxes().at(ZEPH::Box(min, a)), ZEPH::Color(0, 0, 1, 1));
    // Only the exact box may go, although the other one shares its hash.
    map.eraseBlockRenderBox(min, a);
    ASSERT_EQ(map.getBlockRenderBoxes().size(), 1u);
    EXPECT_EQ(map.getBlockRenderBoxes().at(ZEPH::Box(min, b)), ZEPH::Color(0, 1, 0, 1));
    map.clearBlockRenderBoxes();
    EXPECT_TRUE(map.getBlockRenderBoxes().empty());
}
}
