#include "client/mappackage/MapManager.h"

#include "engine/http/HttpPromise.h"
#include "engine/thread/SafeWorkerThread.h"
#include "tests/client/mappackage/MapPackageFiles.h"
#include "tests/client/mappackage/PackageServer.h"
#include "tests/engine/stream/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace GameClient
{
namespace
{
using MapPackageTest::Reply;
namespace fs = std::filesystem;

// Bytes that do not compress, so a package is well over the 1000 bytes that a resume skips.
std::string noise(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (char& c : bytes)
    {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

const std::vector<std::pair<std::string, std::string>> kMapFiles = {
    {"main.lua", "print('hello')\n"},
    {"scripts/game/rules.lua", "return {}\n"},
    {"models/block.bin", noise(6000, 7)},
};

// Waits until the default worker has run every job posted before.
void drainDefaultWorker()
{
    std::promise<void> done;
    ZEPH::WorkerThread::getDefault()->postJob([&done] { done.set_value(); });
    done.get_future().wait();
}

class MapManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = m_folder.path() / "game";
        m_temp = m_folder.path() / "gameTmp";
        createManager("demo");
    }
    void TearDown() override
    {
        drainDefaultWorker();
        MapManager::destroy();
        ZEPH::HttpPromise::tickAll();
    }

    void createManager(const std::string& name)
    {
        MapManager* manager = MapManager::create(ZEPH::String(m_root.c_str()), ZEPH::String(m_temp.c_str()),
                                                 ZEPH::String(name.c_str()));
        manager->mapUrl = ZEPH::String(m_server.url("/maps/pkg.zip").c_str());
        manager->mapVersion = 7;
    }
    MapManager& manager() { return *MapManager::Instance(); }

    fs::path mapFolder() const { return m_root / "demo"; }
    fs::path tempFolder() const { return m_temp / "demo"; }
    fs::path packageFile() const { return tempFolder() / "demo.zip"; }
    fs::path downloadFile() const { return tempFolder() / "pkg.zip"; }
    fs::path versionFile() const { return tempFolder() / "version"; }

    std::string packageBytes(const std::vector<std::pair<std::string, std::string>>& files = kMapFiles)
    {
        const std::string path = (m_folder.path() / "made.zip").string();
        EXPECT_TRUE(MapPackageTest::writePackage(path, files));
        const std::string bytes = MapPackageTest::readFile(path);
        fs::remove(path);
        return bytes;
    }

    void serveWhole(const std::string& package)
    {
        m_server.setHandler([package](const std::string&) { return Reply{200, package, "", std::string::npos}; });
    }

    // Runs downloadGame and the promise tick until it finishes; records where the callbacks ran.
    std::optional<bool> download()
    {
        std::optional<bool> finished;
        const std::thread::id mainThread = std::this_thread::get_id();
        manager().downloadGame(
            [&](double progress, float) {
                m_bCallbackOffMain |= std::this_thread::get_id() != mainThread;
                m_bProgressOutOfRange |= progress < 0.0 || progress > 1.0;
            },
            [&](bool success) {
                m_bCallbackOffMain |= std::this_thread::get_id() != mainThread;
                finished = success;
            });
        m_bFinishedBeforeTick = finished.has_value();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!finished && std::chrono::steady_clock::now() < deadline)
        {
            ZEPH::HttpPromise::tickAll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return finished;
    }

    // Runs the job on this thread; the promise's message.
    std::string downloadMessage()
    {
        ZEPH::HttpPromise promise;
        manager().downloadGameImpl(promise);
        ZEPH::HttpPromise::tickAll();
        std::lock_guard<std::mutex> guard(promise.data()->mutex);
        return std::string(promise.data()->message.c_str());
    }

    bool md5sumAccepts() const
    {
        const std::string command = "cd '" + mapFolder().string() + "' && md5sum -c --quiet checksums.md5 >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    ZEPH::TempFolder m_folder;
    MapPackageTest::PackageServer m_server;
    fs::path m_root;
    fs::path m_temp;
    bool m_bCallbackOffMain = false;
    bool m_bProgressOutOfRange = false;
    bool m_bFinishedBeforeTick = false;
};

TEST_F(MapManagerTest, FreshDownloadUnpacksAPackageWithoutFolderEntriesAndRecordsItsVersion)
{
    serveWhole(packageBytes());
    EXPECT_EQ(download(), std::optional<bool>(true));
    EXPECT_FALSE(m_bFinishedBeforeTick);
    EXPECT_FALSE(m_bCallbackOffMain);
    EXPECT_FALSE(m_bProgressOutOfRange);
    EXPECT_EQ(m_server.ranges(), std::vector<std::string>{""});

    for (const auto& [name, content] : kMapFiles)
        EXPECT_EQ(MapPackageTest::readFile((mapFolder() / name).string()), content) << name;
    EXPECT_TRUE(fs::exists(packageFile()));
    EXPECT_FALSE(fs::exists(downloadFile()));
    EXPECT_EQ(manager().readVersion(), 7);
    // The check after a download removes the list itself; the next start's unpack brings it back.
    EXPECT_TRUE(fs::exists(mapFolder() / "checksums.md5"));
    EXPECT_TRUE(md5sumAccepts());
}

TEST_F(MapManagerTest, APartialDownloadResumesOrIsReplacedAsTheServerAnswers)
{
    struct Case
    {
        const char* label;
        int rangedStatus; // the answer to "bytes=1000-"
        bool partialIsPackagePrefix;
        std::vector<std::string> expectedRanges;
    };
    const Case cases[] = {
        {"206 continues the file", 206, true, {"bytes=1000-"}},
        {"416 falls back to the whole package", 416, false, {"bytes=1000-", ""}},
        {"200 replaces the partial bytes", 200, false, {"bytes=1000-"}},
        {"500 falls back to the whole package", 500, false, {"bytes=1000-", ""}},
    };
    const std::string package = packageBytes();
    ASSERT_GT(package.size(), 2000u);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        fs::remove_all(m_root);
        fs::remove_all(m_temp);
        fs::create_directories(tempFolder());
        MapPackageTest::writeFile(downloadFile().string(),
                                  c.partialIsPackagePrefix ? package.substr(0, 1000) : std::string(1000, 'x'));
        const std::size_t before = m_server.ranges().size();
        const int rangedStatus = c.rangedStatus;
        m_server.setHandler([package, rangedStatus](const std::string& range) {
            if (range.empty())
                return Reply{200, package, "", std::string::npos};
            if (rangedStatus == 206)
                return Reply{206, package.substr(1000),
                             "Content-Range: bytes 1000-" + std::to_string(package.size() - 1) + "/" +
                                 std::to_string(package.size()) + "\r\n",
                             std::string::npos};
            return Reply{rangedStatus, rangedStatus == 200 ? package : std::string("no"), "", std::string::npos};
        });
        EXPECT_EQ(download(), std::optional<bool>(true));
        const std::vector<std::string> ranges = m_server.ranges();
        EXPECT_EQ(std::vector<std::string>(ranges.begin() + static_cast<std::ptrdiff_t>(before), ranges.end()),
                  c.expectedRanges);
        EXPECT_TRUE(MapPackageTest::readFile(packageFile().string()) == package);
        EXPECT_FALSE(fs::exists(downloadFile()));
    }
}

TEST_F(MapManagerTest, AServerErrorNamesTheGameAndStatusAndWritesNothing)
{
    m_server.setHandler([](const std::string&) { return Reply{500, "broken", "", std::string::npos}; });
    EXPECT_EQ(downloadMessage(), "Failed to download the map demo. HTTP status code: 500");
    EXPECT_FALSE(fs::exists(downloadFile()));
    EXPECT_FALSE(fs::exists(packageFile()));
    EXPECT_FALSE(fs::exists(versionFile()));
    EXPECT_TRUE(fs::is_empty(mapFolder().parent_path()));

    EXPECT_EQ(download(), std::optional<bool>(false));
    EXPECT_FALSE(m_bCallbackOffMain);
}

TEST_F(MapManagerTest, ADroppedTransferKeepsWhatArrivedAndTheNextCallResumesIt)
{
    const std::string package = packageBytes();
    const std::size_t half = package.size() / 2;
    m_server.setHandler([&](const std::string&) { return Reply{200, package, "", half}; });
    const std::string message = downloadMessage();
    EXPECT_EQ(message.rfind("Error occured while downloading the map demo: code: 18, msg: ", 0), 0u) << message;
    EXPECT_TRUE(MapPackageTest::readFile(downloadFile().string()) == package.substr(0, half));
    EXPECT_FALSE(fs::exists(packageFile()));

    const std::string expectedRange = "bytes=" + std::to_string(half) + "-";
    m_server.setHandler([&](const std::string& range) {
        return range == expectedRange ? Reply{206, package.substr(half), "", std::string::npos}
                                      : Reply{400, "unexpected", "", std::string::npos};
    });
    EXPECT_EQ(download(), std::optional<bool>(true));
    EXPECT_EQ(m_server.ranges().back(), expectedRange);
    EXPECT_TRUE(MapPackageTest::readFile(packageFile().string()) == package);
    EXPECT_EQ(manager().readVersion(), 7);
}

TEST_F(MapManagerTest, APresentValidPackageFinishesBeforeReturningWithoutAJob)
{
    fs::create_directories(tempFolder());
    MapPackageTest::writeFile(packageFile().string(), packageBytes());
    const std::size_t promisesBefore = ZEPH::HttpPromise::liveCount();
    std::optional<bool> finished;
    EXPECT_TRUE(manager().downloadGame(nullptr, [&](bool success) { finished = success; }));
    EXPECT_EQ(finished, std::optional<bool>(true));
    EXPECT_EQ(ZEPH::HttpPromise::liveCount(), promisesBefore);
    EXPECT_TRUE(m_server.ranges().empty());
}

TEST_F(MapManagerTest, APackageFailingItsCheckLeavesNoMapPackageOrDownload)
{
    // The list names a file the package lacks.
    const std::string listed = MapPackageTest::checksumList({{"main.lua", "x"}, {"missing.lua", "y"}});
    const std::string path = (m_folder.path() / "bad.zip").string();
    ASSERT_TRUE(MapPackageTest::writeZip(path, {{"main.lua", "x"}, {"checksums.md5", listed}}));
    serveWhole(MapPackageTest::readFile(path));

    EXPECT_EQ(download(), std::optional<bool>(false));
    EXPECT_FALSE(fs::exists(mapFolder()));
    EXPECT_FALSE(fs::exists(packageFile()));
    EXPECT_FALSE(fs::exists(downloadFile()));
    EXPECT_EQ(MapPackageTest::readFile(versionFile().string()), "-1\n");
    EXPECT_EQ(manager().readVersion(), 0);
}

TEST_F(MapManagerTest, ADownloadRemovesUnlistedFilesAndKeepsHiddenOnes)
{
    fs::create_directories(mapFolder() / "scripts");
    MapPackageTest::writeFile((mapFolder() / "a.lua").string(), "old");
    MapPackageTest::writeFile((mapFolder() / "scripts" / "old.lua").string(), "old");
    MapPackageTest::writeFile((mapFolder() / ".hidden").string(), "mine");
    serveWhole(packageBytes());

    EXPECT_EQ(download(), std::optional<bool>(true));
    EXPECT_FALSE(fs::exists(mapFolder() / "a.lua"));
    EXPECT_FALSE(fs::exists(mapFolder() / "scripts" / "old.lua"));
    EXPECT_EQ(MapPackageTest::readFile((mapFolder() / ".hidden").string()), "mine");
    EXPECT_TRUE(fs::exists(mapFolder() / "main.lua"));
}

TEST_F(MapManagerTest, ADownloadIsMergedIntoAPresentPackageThatFailsItsCheck)
{
    fs::create_directories(tempFolder());
    // The present package lacks a file that its list names, so the game is not available; the
    // download brings that file and a list naming both.
    const std::vector<std::pair<std::string, std::string>> files = {{"kept.lua", "from the old package"},
                                                                     {"main.lua", "new"}};
    const std::string list = MapPackageTest::checksumList(files);
    ASSERT_TRUE(MapPackageTest::writeZip(packageFile().string(),
                                         {{"kept.lua", "from the old package"}, {"checksums.md5", list}}));
    const std::string path = (m_folder.path() / "update.zip").string();
    ASSERT_TRUE(MapPackageTest::writeZip(path, {{"main.lua", "new"}, {"checksums.md5", list}}));
    serveWhole(MapPackageTest::readFile(path));

    EXPECT_EQ(download(), std::optional<bool>(true));
    EXPECT_EQ(MapPackageTest::readFile((mapFolder() / "kept.lua").string()), "from the old package");
    EXPECT_FALSE(fs::exists(downloadFile()));
    // The merged package stands on its own at the next start.
    fs::remove_all(mapFolder());
    EXPECT_TRUE(manager().gameExistsAndValid());
    EXPECT_EQ(MapPackageTest::readFile((mapFolder() / "main.lua").string()), "new");
    EXPECT_TRUE(md5sumAccepts());
}

TEST_F(MapManagerTest, EntriesOutsideTheMapFolderFailThePackageAndWriteNothing)
{
    const std::string outside = (m_folder.path() / "escaped.lua").string();
    struct Case
    {
        const char* label;
        std::string entry;
        fs::path escapesTo;
    };
    const Case cases[] = {
        {"parent", "../../escaped.lua", m_folder.path() / "escaped.lua"},
        {"parent in the middle", "scripts/../../../escaped.lua", m_folder.path() / "escaped.lua"},
        {"absolute", outside, outside},
        {"backslash parent", "..\\..\\escaped.lua", m_folder.path() / "escaped.lua"},
        {"drive", "C:escaped.lua", mapFolder() / "C:escaped.lua"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        fs::remove_all(m_root);
        fs::create_directories(tempFolder());
        ASSERT_TRUE(MapPackageTest::writeZip(packageFile().string(), {{"main.lua", "fine"},
                                                                      {c.entry, "bad"},
                                                                      {"checksums.md5", MapPackageTest::checksumList({{"main.lua", "fine"}})}}));
        EXPECT_FALSE(manager().gameExistsAndValid());
        EXPECT_FALSE(fs::exists(c.escapesTo));
        EXPECT_FALSE(fs::exists(mapFolder() / "main.lua"));
        EXPECT_FALSE(fs::exists(packageFile()));
    }
}

TEST_F(MapManagerTest, TheVersionFileIsReadOnlyForAPresentValidPackage)
{
    struct Case
    {
        const char* label;
        bool packagePresent;
        std::optional<std::string> versionFile;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"failed marker", true, "-1\n", -1},
        {"text-mode line end", true, "12\r\n", 12},
        {"leading blanks", true, "  \n 3", 3},
        {"no number", true, "soon\n", 0},
        {"out of range", true, "99999999999\n", 0},
        {"no version file", true, std::nullopt, 0},
        {"package missing", false, "-1\n", 0},
    };
    const std::string package = packageBytes();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        fs::remove_all(m_temp);
        fs::create_directories(tempFolder());
        if (c.packagePresent)
            MapPackageTest::writeFile(packageFile().string(), package);
        if (c.versionFile)
            MapPackageTest::writeFile(versionFile().string(), *c.versionFile);
        EXPECT_EQ(manager().readVersion(), c.expected);
    }

    manager().writeVersion(-42);
    EXPECT_EQ(MapPackageTest::readFile(versionFile().string()), "-42\n");
}

TEST_F(MapManagerTest, AGameNameThatIsNotOneFolderIsRefusedWithTheRootUntouched)
{
    for (const std::string name : {"", ".", "..", "a/b", "..\\up"})
    {
        SCOPED_TRACE("name \"" + name + "\"");
        fs::create_directories(m_root);
        fs::create_directories(m_temp);
        MapPackageTest::writeFile((m_root / "other-game.lua").string(), "keep");
        MapPackageTest::writeFile((m_temp / "other.zip").string(), "keep");
        MapPackageTest::writeFile((m_temp / "version").string(), "3\n");
        MapManager::destroy();
        createManager(name);
        serveWhole(packageBytes());

        EXPECT_EQ(manager().readVersion(), 0);
        EXPECT_EQ(download(), std::optional<bool>(false));
        EXPECT_TRUE(m_server.ranges().empty());
        EXPECT_EQ(MapPackageTest::readFile((m_root / "other-game.lua").string()), "keep");
        EXPECT_EQ(MapPackageTest::readFile((m_temp / "other.zip").string()), "keep");
        EXPECT_EQ(MapPackageTest::readFile((m_temp / "version").string()), "3\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.path()), fs::directory_iterator()), 2);
    }
}

TEST_F(MapManagerTest, AnAddressNamingNoFileIsRefused)
{
    manager().mapUrl = ZEPH::String(m_server.url("/maps/..").c_str());
    serveWhole(packageBytes());
    EXPECT_EQ(download(), std::optional<bool>(false));
    EXPECT_TRUE(m_server.ranges().empty());
}

TEST_F(MapManagerTest, TheManagerDestroyedWhileItsJobRunsStopsTheJobQuietly)
{
    serveWhole(packageBytes());
    m_server.hold();
    std::optional<bool> finished;
    manager().downloadGame(nullptr, [&](bool success) { finished = success; });
    ASSERT_TRUE(m_server.waitForRequests(1));
    MapManager::destroy();
    m_server.release();
    drainDefaultWorker();
    for (int i = 0; i < 3; ++i)
        ZEPH::HttpPromise::tickAll();
    EXPECT_FALSE(finished.has_value());
    EXPECT_FALSE(fs::exists(packageFile()));
    EXPECT_FALSE(fs::exists(downloadFile()));
    // The next game gets a manager of its own.
    createManager("demo");
}
}
}
