/*
 * Drives the client's map manager through TestMapManager: opening and finding storages, creating
 * map instances, and copying storages, on real files under a temporary folder. The manager refers
 * to storages weakly, so a storage stays open only while a test or an instance holds the returned
 * pointer, and many tests depend on where that pointer dies. Refusals and warnings are checked by
 * counting recorded log messages, and copies by reading a test record back.
 */
#include "client/world/MapManagerClient.h"

#include "logic/chunk/MapError.h"
#include "tests/client/mapstorage/MapStorageTestSupport.h"
#include "tests/client/mapstorage/TestMapManager.h"
#include "tests/engine/log/MessageRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace QUADRON
{
namespace
{
class MapManagerClientTest : public ::testing::Test
{
protected:
    ZEPH::String at(const std::string& name) const { return ZEPH::String(folder.file(name).c_str()); }

    // Counts the recorded messages that begin with the prefix: rfind with position 0 can match
    // only at the very start, so the same text further inside a message does not count.
    int countLogged(const std::string& prefix)
    {
        const auto messages = recorder.messages();
        return int(std::count_if(messages.begin(), messages.end(),
                                 [&](const auto& message) { return message.text.rfind(prefix, 0) == 0; }));
    }

    // The order of the members matters. The roots need the folder's path, and destruction runs in
    // reverse, so the manager goes while the folder and the recorder still exist.
    TemporaryMapFolder folder{"mapmanager"};
    TestRootPaths roots{folder.path().string()};
    ZEPH::MessageRecorder recorder;
    TestMapManager manager;
};
}

TEST_F(MapManagerClientTest, KindFollowsThePath)
{
    createEmptyDatabase(folder.file("db"));
    std::filesystem::create_directories(folder.path() / "x#MEMORY#y");
    // A CURRENT file is what a key-value database keeps in its folder. It is put here to show that
    // the memory marker in the path outweighs what lies on disk.
    std::ofstream(folder.file("x#MEMORY#y/CURRENT")) << "MANIFEST-000001\n";
    struct Case
    {
        const char* name;
        std::int32_t kind;
    };
    // Nothing exists at "region", so a plain new path gives region files. The marker works in the
    // middle of a name as well as at its end.
    const Case cases[] = {{"region", MapStorage::kRegionFiles},
                          {"db", MapStorage::kKeyValueStore},
                          {"db/", MapStorage::kKeyValueStore},
                          {"x#MEMORY#y", MapStorage::kMemory},
                          {"plain#MEMORY#", MapStorage::kMemory}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The pointer dies at the end of each round, so "db/" opens the database again instead of
        // finding the storage of "db".
        const auto storage = manager.openMapStorage(at(test.name), false);
        ASSERT_NE(storage, nullptr);
        EXPECT_EQ(storage->getKind(), test.kind);
        EXPECT_NE(storage->getPath().back(), '/');
    }
}

TEST_F(MapManagerClientTest, ATrailingSeparatorNamesTheSameStorage)
{
    const auto first = manager.openMapStorage(at("map"), false);
    EXPECT_EQ(countLogged("MapStorage at"), 0);
    // This asks for a read-only storage but gets the writable one already open: the mode of the
    // first opening stands, and the log tells of it.
    const auto second = manager.openMapStorage(at("map") + "/", true);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(second->isReadOnly());
    // The message gives the path without the separator that the second call added.
    EXPECT_EQ(countLogged("MapStorage at " + folder.file("map") + " is already opened"), 1);
    EXPECT_EQ(manager.findMapStorage(at("map") + "/"), first);
}

TEST_F(MapManagerClientTest, AStorageNobodyHoldsClosesAndReopensWithoutWarning)
{
    // The returned shared pointer is a temporary that dies with this statement, which closes the
    // storage.
    std::weak_ptr<MapStorage> closed = manager.openMapStorage(at("map"), false);
    EXPECT_TRUE(closed.expired());
    EXPECT_EQ(manager.findMapStorage(at("map")), nullptr);
    // The first storage was writable, so a read-only one here must have been newly opened.
    const auto reopened = manager.openMapStorage(at("map"), true);
    EXPECT_TRUE(reopened->isReadOnly());
    EXPECT_EQ(countLogged("MapStorage at"), 0);
}

// A script that opens maps under ever new paths and lets each go: the registry keeps no path
// of a closed storage past the next open, and an open one stays found.
TEST_F(MapManagerClientTest, PathsOfClosedStoragesLeaveTheRegistry)
{
    const auto held = manager.openMapStorage(at("held"), false);
    for (int i = 0; i < 50; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(manager.openMapStorage(at("map" + std::to_string(i) + "#MEMORY#"), false), nullptr);
        // The two are "held" and the path just opened. Its storage is closed by now, but its entry
        // stays until the next open: opening "map1#MEMORY#" drops "map0#MEMORY#", and the count is
        // two again.
        EXPECT_EQ(manager.registeredStorageCount(), 2u);
    }
    EXPECT_EQ(manager.findMapStorage(at("held")), held);
}

TEST_F(MapManagerClientTest, ExclusiveAndSharedCreation)
{
    struct Case
    {
        const char* name;
        bool firstExclusive;
        bool secondExclusive;
        bool secondCreated;
        // Start of the message logged when the second creation is refused, with the path following
        // it; null when it succeeds.
        const char* refusal;
    };
    const Case cases[] = {
        {"two exclusive", true, true, false, "Failed to create MapInstance exclusively: "},
        {"shared on exclusive", true, false, false, "Failed to create MapInstance. Map is opened exclusively: "},
        {"exclusive on shared", false, true, false, "Failed to create MapInstance exclusively: "},
        {"two shared", false, false, true, nullptr},
    };
    int id = 0;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const ZEPH::String path = at(test.name);
        // Each creation takes a fresh id, since a repeated one would replace the registered
        // instance and hide the conflict over the path.
        const auto first = manager.createMapInstance(++id, path, test.firstExclusive, nullptr);
        ASSERT_NE(first, nullptr);
        // A shared instance gets a read-only storage, an exclusive one a writable storage.
        EXPECT_EQ(first->getStorage()->isReadOnly(), !test.firstExclusive);
        EXPECT_EQ(first->isExclusive(), test.firstExclusive);
        EXPECT_EQ(first->getCacheWindowSide(), 64);
        const auto second = manager.createMapInstance(++id, path, test.secondExclusive, nullptr);
        EXPECT_EQ(second != nullptr, test.secondCreated);
        if (second)
        {
            EXPECT_EQ(second->getStorage(), first->getStorage());
        }
        if (test.refusal)
        {
            // Two cases expect the same wording, so the path at the end is what tells their
            // messages apart.
            EXPECT_EQ(countLogged(test.refusal + std::string(path.c_str())), 1);
        }
    }
}

TEST_F(MapManagerClientTest, ARegisteredIdIsReplaced)
{
    // This pointer keeps the first instance alive after the manager has replaced it, so its
    // storage can still be asked for below.
    auto first = manager.createMapInstance(7, at("a"), true, nullptr);
    std::weak_ptr<MapInstance> released = first;
    const auto second = manager.createMapInstance(7, at("b"), true, nullptr);
    EXPECT_EQ(manager.findMapInstance(7), second);
    EXPECT_EQ(manager.findMapInstance(7)->getStorage()->getPath(), at("b"));

    std::weak_ptr<MapStorage> storage = first->getStorage();
    first.reset();
    // With the test's pointer gone nothing else holds the instance, so the manager kept no
    // reference when id 7 went to the second one.
    EXPECT_TRUE(released.expired());
    EXPECT_TRUE(storage.expired()); // the manager holds storages weakly
    manager.removeMapInstance(7);
    EXPECT_EQ(manager.findMapInstance(7), nullptr);
}

TEST_F(MapManagerClientTest, AnUnknownKindThrows)
{
    try
    {
        // The kind is passed directly because openMapStorage takes it from the path and would not
        // arrive at 3.
        manager.newMapStorage(3, "maps/a", false);
        FAIL() << "no MapError";
    }
    catch (const MapError& error)
    {
        EXPECT_STREQ(error.what(), "Unsupported map type 3: maps/a");
    }
}

TEST_F(MapManagerClientTest, CopyOntoAnExistingFolderThrows)
{
    // An empty folder is enough: the copy is refused for the folder's existence, not for its
    // content.
    std::filesystem::create_directories(folder.path() / "taken");
    manager.openMapStorage(at("source"), false);
    try
    {
        manager.copyMapStorage(at("source"), at("taken"));
        FAIL() << "no MapError";
    }
    catch (const MapError& error)
    {
        EXPECT_EQ(std::string(error.what()),
                  "Failed to copy map storage: Map storage already exists at " + folder.file("taken"));
    }
}

TEST_F(MapManagerClientTest, ACopyOfAnOpenDatabaseIsACheckpointWithItsLatestWrites)
{
    // Both modes are tried because the source is open during the copy and a read-only storage
    // cannot take the write itself.
    for (const bool readOnly : {false, true})
    {
        SCOPED_TRACE(readOnly);
        const std::string name = readOnly ? "db-read" : "db-write";
        createEmptyDatabase(folder.file(name));
        if (readOnly)
        {
            // The record goes in through a writer of its own. It must be closed before the open
            // below, which would otherwise return this writable storage instead of a read-only
            // one.
            const auto writer = manager.openMapStorage(at(name), false);
            ChangeBatch<RawChunkClient> batch;
            batch.addChunk({1, 2}, makeTestRecord(5));
            writer->writeChanges(batch);
        }
        // Held until the end of the round, so the copy meets a database that is in use.
        const auto open = manager.openMapStorage(at(name), readOnly);
        if (!readOnly)
        {
            // Only in the store's log and memory table so far.
            ChangeBatch<RawChunkClient> batch;
            batch.addChunk({1, 2}, makeTestRecord(5));
            open->writeChanges(batch);
        }
        // Any nonzero result is success; refused copies return 0.
        EXPECT_NE(manager.copyMapStorage(at(name), at(name + "-copy")), 0);
        if (!readOnly)
        {
            // A checkpoint flushes the store and links its table files instead of copying them.
            bool linked = false;
            for (const auto& entry : std::filesystem::directory_iterator(folder.path() / (name + "-copy")))
                linked = linked || (entry.path().extension() == ".sst" && entry.hard_link_count() > 1);
            EXPECT_TRUE(linked);
        }

        const auto copy = manager.openMapStorage(at(name + "-copy"), true);
        EXPECT_EQ(copy->getKind(), MapStorage::kKeyValueStore);
        RawChunkClient record;
        copy->readChunk({1, 2}, record);
        // In the writable round the record was written just before the copy, so finding it shows
        // that the copy did not rely on older table files alone.
        EXPECT_TRUE(sameContent(record, makeTestRecord(5)));
    }
}

TEST_F(MapManagerClientTest, ARegionStorageIsCopiedFileByFile)
{
    const auto source = manager.openMapStorage(at("region"), false);
    ChangeBatch<RawChunkClient> batch;
    // The negative coordinate checks that chunks on that side of the origin keep their place
    // through the copy.
    batch.addChunk({-3, 40}, makeTestRecord(8));
    batch.addBlob("metadata/hasLightData", "\x01", 1);
    source->writeChanges(batch);
    // The folder "saved" does not exist yet, so the copy has to create it. The source is still
    // open, and its last batch must already be visible.
    EXPECT_NE(manager.copyMapStorage(at("region"), at("saved/region")), 0);

    const auto copy = manager.openMapStorage(at("saved/region"), true);
    RawChunkClient record;
    copy->readChunk({-3, 40}, record);
    EXPECT_TRUE(sameContent(record, makeTestRecord(8)));
    // The flag comes from the one-byte blob written above, so the copy has to carry blobs as well
    // as chunks.
    EXPECT_TRUE(asClient(*copy).hasLightData());
}

TEST_F(MapManagerClientTest, ContentFromAPathFillsAStorage)
{
    const auto target = manager.openMapStorage(at("map#MEMORY#"), false);
    manager.copyStorageFromPath(*target, "");
    {
        // The block closes this storage at its end, so the copy below has to open "disk" by its
        // path and read what was written there.
        const auto source = manager.openMapStorage(at("disk"), false);
        ChangeBatch<RawChunkClient> batch;
        batch.addChunk({2, 2}, makeTestRecord(2));
        source->writeChanges(batch);
    }
    manager.copyStorageFromPath(*target, at("disk"));
    RawChunkClient record;
    target->readChunk({2, 2}, record);
    EXPECT_TRUE(sameContent(record, makeTestRecord(2)));
}

TEST_F(MapManagerClientTest, PathsOutsideTheGameFoldersAreRefused)
{
    const ZEPH::String outside = "/nonexistent-pelorin/map";
    EXPECT_EQ(manager.createMapInstance(1, outside, true, nullptr), nullptr);
    // This path begins with the test folder's own path and leaves it through "..", so comparing
    // the beginning of the text would let it pass.
    EXPECT_EQ(manager.createMapInstance(2, at("../escape"), true, nullptr), nullptr);
    // The path is checked at both ends of a copy: first the target lies outside, then the source.
    EXPECT_EQ(manager.copyMapStorage(at("map"), outside), 0);
    EXPECT_EQ(manager.copyMapStorage(outside, at("copy")), 0);
    const auto target = manager.openMapStorage(at("mem#MEMORY#"), false);
    manager.copyStorageFromPath(*target, outside);
    // A refusal has to come before the storage is opened, so nothing is registered under the path.
    EXPECT_EQ(manager.findMapStorage(outside), nullptr);
    // One message for each refused call: two creations, two copies and one fill.
    EXPECT_EQ(countLogged("createMapInstance: refused map path"), 2);
    EXPECT_EQ(countLogged("copyMapStorage: refused map path"), 2);
    EXPECT_EQ(countLogged("copyStorageWithMemoryType: refused map path"), 1);
    // "../escape" would have landed beside the test folder, so that is the place to look.
    EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "escape"));

    // A memory path names no file and keeps its name, wherever its disk part points.
    const auto memory = manager.createMapInstance(3, "/elsewhere/map#MEMORY#", true, nullptr);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->getStorage()->getPath(), "/elsewhere/map#MEMORY#");
    // Inside the game folder, relative or absolute, is fine.
    EXPECT_NE(manager.createMapInstance(4, at("inside/map"), true, nullptr), nullptr);
}
}
