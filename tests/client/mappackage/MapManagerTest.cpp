/*
 * Runs the map manager against a local package server and checks what it leaves on disk, which
 * ranges it asked for and what its promise reports. Most downloads go through runJob, which runs
 * the job on the test's own thread, so files and requests can be checked as soon as it returns.
 * The server's list of ranges grows over a whole test, with an empty string for a request that
 * named no range. The remaining tests place packages, version files or game names directly and
 * check how the manager takes them.
 */
#include "tests/client/mappackage/MapManagerFixture.h"

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace GameClient
{
namespace MapManagerTesting
{
namespace
{
using MapManagerTest = MapManagerFixture;

// The header line of a 206 carrying the package from start on.
std::string contentRange(std::size_t start, std::size_t size)
{
    // The end of a content range is inclusive, hence size - 1: start 1000 of a 7000 byte package
    // gives "bytes 1000-6999/7000". The line break belongs to the string because the reply takes
    // complete header lines.
    return "Content-Range: bytes " + std::to_string(start) + "-" + std::to_string(size - 1) + "/" +
           std::to_string(size) + "\r\n";
}

TEST_F(MapManagerTest, AFreshDownloadUnpacksAPackageWithoutFolderEntriesAndRecordsItsVersion)
{
    serveWhole(packageBytes());
    EXPECT_EQ(runJob().success, std::optional<bool>(true));
    EXPECT_EQ(m_server.ranges(), std::vector<std::string>{""});

    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the binary block; the file name
    // is printed instead.
    for (const auto& [name, content] : kMapFiles)
        EXPECT_TRUE(MapPackageTest::readFile((mapFolder() / name).string()) == content) << name;
    EXPECT_TRUE(fs::exists(packageFile()));
    EXPECT_FALSE(fs::exists(downloadFile()));
    EXPECT_EQ(manager().readVersion(), 7);
    // The check after a download removes the list itself; the next start's unpack brings it back.
    EXPECT_TRUE(fs::exists(mapFolder() / "checksums.md5"));
    EXPECT_TRUE(md5sumAccepts());
}

TEST_F(MapManagerTest, APartialDownloadResumesOrIsReplacedAsTheServerAnswers)
{
    // The partial file is a true prefix of the package just where its bytes must survive into the
    // result. In the other cases it is 1000 times 'x', so a single byte kept by mistake makes the
    // final comparison fail.
    struct Case
    {
        const char* label;
        int rangedStatus; // the answer to "bytes=1000-"
        std::size_t rangeStart; // where a 206's Content-Range starts
        bool partialIsPackagePrefix;
        std::vector<std::string> expectedRanges;
    };
    const Case cases[] = {
        {"206 continues the file", 206, 1000, true, {"bytes=1000-"}},
        {"206 from another start falls back to the whole package", 206, 0, false, {"bytes=1000-", ""}},
        {"416 falls back to the whole package", 416, 0, false, {"bytes=1000-", ""}},
        {"200 replaces the partial bytes", 200, 0, false, {"bytes=1000-"}},
        {"500 falls back to the whole package", 500, 0, false, {"bytes=1000-", ""}},
    };
    const std::string package = packageBytes();
    // The partial file takes the first 1000 bytes, so the package must be clearly longer for a
    // resume to have something left to fetch.
    ASSERT_GT(package.size(), 2000u);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Without this, the package and map unpacked by the case before would still be there. The
        // server's record is not reset, so the count taken below marks where this case's requests
        // begin.
        fs::remove_all(m_root);
        fs::remove_all(m_temp);
        fs::create_directories(tempFolder());
        MapPackageTest::writeFile(downloadFile().string(),
                                  c.partialIsPackagePrefix ? package.substr(0, 1000) : std::string(1000, 'x'));
        const std::size_t before = m_server.ranges().size();
        const int rangedStatus = c.rangedStatus;
        const std::size_t rangeStart = c.rangeStart;
        // A request without a range gets the whole package, which is what lets the fallback cases
        // succeed on their second request.
        m_server.setHandler([package, rangedStatus, rangeStart](const std::string& range) {
            if (range.empty())
                return Reply{200, package, "", std::string::npos};
            // Body and header agree on the start. With rangeStart 0 the reply carries the whole
            // package, yet it is not the start that was asked for, so a second request without a
            // range is expected.
            if (rangedStatus == 206)
                return Reply{206, package.substr(rangeStart), contentRange(rangeStart, package.size()),
                             std::string::npos};
            // A 200 to a ranged request already carries the whole package, so no second request
            // follows. For 416 and 500 the body is "no", which must not end up in the package.
            return Reply{rangedStatus, rangedStatus == 200 ? package : std::string("no"), "", std::string::npos};
        });
        EXPECT_EQ(runJob().success, std::optional<bool>(true));
        const std::vector<std::string> ranges = m_server.ranges();
        EXPECT_EQ(std::vector<std::string>(ranges.begin() + static_cast<std::ptrdiff_t>(before), ranges.end()),
                  c.expectedRanges);
        EXPECT_TRUE(MapPackageTest::readFile(packageFile().string()) == package);
        EXPECT_FALSE(fs::exists(downloadFile()));
    }
}

TEST_F(MapManagerTest, AServerErrorNamesTheGameAndStatusAndWritesNothing)
{
    // This answers the request without a range, so there is no further fallback and the job fails.
    // The body "broken" must not be saved as a download, where a later call would try to resume
    // it.
    m_server.setHandler([](const std::string&) { return Reply{500, "broken", "", std::string::npos}; });
    const JobOutcome outcome = runJob();
    EXPECT_EQ(outcome.success, std::optional<bool>(false));
    EXPECT_EQ(outcome.message, "Failed to download the map demo. HTTP status code: 500");
    EXPECT_FALSE(fs::exists(downloadFile()));
    EXPECT_FALSE(fs::exists(packageFile()));
    EXPECT_FALSE(fs::exists(versionFile()));
    EXPECT_FALSE(fs::exists(mapFolder()));
}

TEST_F(MapManagerTest, ADroppedTransferKeepsWhatArrivedAndTheNextCallResumesIt)
{
    const std::string package = packageBytes();
    const std::size_t half = package.size() / 2;
    // The last field of the reply is the number of body bytes sent before the connection breaks
    // off; npos sends them all. The handler refers to locals of this test, which works because
    // runJob finishes before they go out of scope.
    m_server.setHandler([&](const std::string&) { return Reply{200, package, "", half}; });
    const JobOutcome broken = runJob();
    EXPECT_EQ(broken.success, std::optional<bool>(false));
    // rfind from position 0 tests for a prefix, so the wording after "msg: " is left open.
    EXPECT_EQ(broken.message.rfind("Error occured while downloading the map demo: code: 18, msg: ", 0), 0u)
        << broken.message;
    EXPECT_TRUE(MapPackageTest::readFile(downloadFile().string()) == package.substr(0, half));
    EXPECT_FALSE(fs::exists(packageFile()));

    // A resumed answer that breaks off again keeps its part too.
    const std::size_t threeQuarters = half + half / 2;
    const std::string firstRange = "bytes=" + std::to_string(half) + "-";
    const std::string secondRange = "bytes=" + std::to_string(threeQuarters) + "-";
    m_server.setHandler([&](const std::string& range) {
        if (range == firstRange)
            return Reply{206, package.substr(half), contentRange(half, package.size()), threeQuarters - half};
        if (range == secondRange)
            return Reply{206, package.substr(threeQuarters), contentRange(threeQuarters, package.size()),
                         std::string::npos};
        // Any other request, also one for the whole package, is turned down, so a job that started
        // over would fail here.
        return Reply{400, "unexpected", "", std::string::npos};
    });
    EXPECT_EQ(runJob().success, std::optional<bool>(false));
    EXPECT_TRUE(MapPackageTest::readFile(downloadFile().string()) == package.substr(0, threeQuarters));
    EXPECT_EQ(runJob().success, std::optional<bool>(true));
    // Three jobs made three requests, each starting where the file on disk ended.
    EXPECT_EQ(m_server.ranges(), (std::vector<std::string>{"", firstRange, secondRange}));
    EXPECT_TRUE(MapPackageTest::readFile(packageFile().string()) == package);
    EXPECT_EQ(manager().readVersion(), 7);
}

TEST_F(MapManagerTest, ADownloadFileTheSystemCannotWriteFailsTheJob)
{
    serveWhole(packageBytes());
    // A folder where the whole package would be written before it becomes the download file.
    fs::create_directories(fs::path(downloadFile().string() + ".part"));
    const JobOutcome outcome = runJob();
    EXPECT_EQ(outcome.success, std::optional<bool>(false));
    EXPECT_EQ(outcome.message, "failed to write downloaded map to file: " + downloadFile().string());
    EXPECT_FALSE(fs::exists(downloadFile()));
    EXPECT_FALSE(fs::exists(packageFile()));
}

TEST_F(MapManagerTest, ABrokenOffDownloadOfAnotherVersionIsNotResumed)
{
    // The other seed gives the block different bytes, so an old first half joined to a new second
    // half could not equal the package served now.
    const std::string older = packageBytes({{"main.lua", "print('old')\n"}, {"models/block.bin", noise(6000, 8)}});
    const std::string package = packageBytes();
    // The server resumes from any offset of what it serves now.
    m_server.setHandler([&](const std::string& range) {
        if (range.empty())
            return Reply{200, package, "", std::string::npos};
        // For "bytes=1000-" the text after the prefix is "1000-", and stoul stops at the dash and
        // gives 1000.
        const std::size_t start = std::stoul(range.substr(std::string("bytes=").size()));
        if (start >= package.size())
            return Reply{416, "", "", std::string::npos};
        return Reply{206, package.substr(start), contentRange(start, package.size()), std::string::npos};
    });
    // Version 6 broke off half way, under today's name and under the name earlier clients used.
    fs::create_directories(tempFolder());
    // The manager is set to version 7, whose download file has the 7 in its name, so neither of
    // these is the file it would resume.
    const fs::path olderDownloads[] = {tempFolder() / "demo.zip.6.download", tempFolder() / "demo.zip.download"};
    for (const fs::path& path : olderDownloads)
        MapPackageTest::writeFile(path.string(), older.substr(0, older.size() / 2));

    EXPECT_EQ(runJob().success, std::optional<bool>(true));
    // The single request without a range shows that neither old file was used as a start; both are
    // gone afterwards.
    EXPECT_EQ(m_server.ranges(), std::vector<std::string>{""});
    EXPECT_TRUE(MapPackageTest::readFile(packageFile().string()) == package);
    EXPECT_EQ(MapPackageTest::readFile((mapFolder() / "main.lua").string()), "print('hello')\n");
    for (const fs::path& path : olderDownloads)
        EXPECT_FALSE(fs::exists(path)) << path;
}

TEST_F(MapManagerTest, APresentValidPackageFinishesBeforeReturningWithoutAJob)
{
    fs::create_directories(tempFolder());
    // The package is placed without a version file, so its presence and its own checksum list are
    // enough here.
    MapPackageTest::writeFile(packageFile().string(), packageBytes());
    const std::size_t promisesBefore = ZEPH::HttpPromise::liveCount();
    std::optional<bool> finished;
    // The callback has to run inside this call, as finished is read right after it with no wait.
    // The unchanged promise count and the empty request list show that no download was begun.
    EXPECT_TRUE(manager().downloadGame(nullptr, [&](bool success) { finished = success; }));
    EXPECT_EQ(finished, std::optional<bool>(true));
    EXPECT_EQ(ZEPH::HttpPromise::liveCount(), promisesBefore);
    EXPECT_TRUE(m_server.ranges().empty());
}

TEST_F(MapManagerTest, APackageServedUnderThePackagesOwnNameIsKeptForTheNextStart)
{
    // The last part of this address equals the name of the stored package, unlike the fixture's
    // pkg.zip. Cleaning up by the served name would therefore remove the package itself.
    manager().mapUrl = ZEPH::String(m_server.url("/maps/demo.zip").c_str());
    serveWhole(packageBytes());
    EXPECT_EQ(runJob().success, std::optional<bool>(true));
    EXPECT_TRUE(fs::exists(packageFile()));
    EXPECT_FALSE(fs::exists(downloadFile()));

    // The next start of the same game finds the package and its version and asks for nothing.
    MapManager::destroy();
    createManager("demo");
    manager().mapUrl = ZEPH::String(m_server.url("/maps/demo.zip").c_str());
    EXPECT_EQ(manager().readVersion(), 7);
    std::optional<bool> finished;
    EXPECT_TRUE(manager().downloadGame(nullptr, [&](bool success) { finished = success; }));
    EXPECT_EQ(finished, std::optional<bool>(true));
    // The one entry is from the first download; the second start added none.
    EXPECT_EQ(m_server.ranges(), std::vector<std::string>{""});
}

TEST_F(MapManagerTest, APackageFailingItsCheckLeavesNoMapPackageOrDownload)
{
    // The list names a file the package lacks.
    const std::string listed = MapPackageTest::checksumList({{"main.lua", "x"}, {"missing.lua", "y"}});
    const std::string path = (m_folder.path() / "bad.zip").string();
    ASSERT_TRUE(MapPackageTest::writeZip(path, {{"main.lua", "x"}, {"checksums.md5", listed}}));
    serveWhole(MapPackageTest::readFile(path));

    const JobOutcome outcome = runJob();
    EXPECT_EQ(outcome.success, std::optional<bool>(false));
    EXPECT_EQ(outcome.message, "failed to check map md5: " + packageFile().string());
    EXPECT_FALSE(fs::exists(mapFolder()));
    EXPECT_FALSE(fs::exists(packageFile()));
    EXPECT_FALSE(fs::exists(downloadFile()));
    // The file holds the failure marker -1, but readVersion gives 0 because the package is gone
    // and the version file counts just beside a valid package.
    EXPECT_EQ(MapPackageTest::readFile(versionFile().string()), "-1\n");
    EXPECT_EQ(manager().readVersion(), 0);
}

TEST_F(MapManagerTest, ADownloadRemovesUnlistedFilesAndKeepsHiddenOnes)
{
    // None of these three files is in the package's list. The one whose name begins with a dot
    // stays, and the others go, also from a subfolder.
    fs::create_directories(mapFolder() / "scripts");
    MapPackageTest::writeFile((mapFolder() / "a.lua").string(), "old");
    MapPackageTest::writeFile((mapFolder() / "scripts" / "old.lua").string(), "old");
    MapPackageTest::writeFile((mapFolder() / ".hidden").string(), "mine");
    serveWhole(packageBytes());

    EXPECT_EQ(runJob().success, std::optional<bool>(true));
    EXPECT_FALSE(fs::exists(mapFolder() / "a.lua"));
    EXPECT_FALSE(fs::exists(mapFolder() / "scripts" / "old.lua"));
    EXPECT_EQ(MapPackageTest::readFile((mapFolder() / ".hidden").string()), "mine");
    EXPECT_TRUE(fs::exists(mapFolder() / "main.lua"));
}

TEST_F(MapManagerTest, ADownloadIsMergedIntoAPresentPackage)
{
    fs::create_directories(tempFolder());
    // The present package lacks a file that its list names; the download brings that file and
    // a list naming both.
    const std::vector<std::pair<std::string, std::string>> files = {{"kept.lua", "from the old package"},
                                                                     {"main.lua", "new"}};
    const std::string list = MapPackageTest::checksumList(files);
    // On its own this package fails its check, since its list names main.lua, which it lacks. The
    // download in turn lacks kept.lua, so neither is complete without the other.
    ASSERT_TRUE(MapPackageTest::writeZip(packageFile().string(),
                                         {{"kept.lua", "from the old package"}, {"checksums.md5", list}}));
    const std::string path = (m_folder.path() / "update.zip").string();
    ASSERT_TRUE(MapPackageTest::writeZip(path, {{"main.lua", "new"}, {"checksums.md5", list}}));
    serveWhole(MapPackageTest::readFile(path));

    EXPECT_EQ(runJob().success, std::optional<bool>(true));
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
    // The map folder is game/demo below the test folder, so two steps up from it lead here.
    // "scripts/../../../" goes one down and three up and ends at the same place.
    const std::string outside = (m_folder.path() / "escaped.lua").string();
    struct Case
    {
        const char* label;
        std::string entry;
        fs::path escapesTo;
    };
    // The backslash row expects ".." to be seen with either separator. The drive row is looked for
    // inside the map folder, because here "C:escaped.lua" is an ordinary file name.
    const Case cases[] = {
        {"parent", "../../escaped.lua", outside},
        {"parent in the middle", "scripts/../../../escaped.lua", outside},
        {"absolute", outside, outside},
        {"backslash parent", "..\\..\\escaped.lua", outside},
        {"drive", "C:escaped.lua", mapFolder() / "C:escaped.lua"},
    };
    const std::string list = MapPackageTest::checksumList({{"main.lua", "fine"}});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The temp root needs no clearing, as each case ends with its package removed.
        fs::remove_all(m_root);
        fs::create_directories(tempFolder());
        // The harmless main.lua comes before the bad entry, so its absence afterwards shows that a
        // bad entry fails the package as a whole and leaves no earlier entries behind.
        ASSERT_TRUE(MapPackageTest::writeZip(packageFile().string(),
                                             {{"main.lua", "fine"}, {c.entry, "bad"}, {"checksums.md5", list}}));
        EXPECT_FALSE(manager().gameExistsAndValid());
        EXPECT_FALSE(fs::exists(c.escapesTo));
        EXPECT_FALSE(fs::exists(mapFolder() / "main.lua"));
        EXPECT_FALSE(fs::exists(packageFile()));
    }

    // Downloaded, the same package fails as a package that failed its check.
    const std::string path = (m_folder.path() / "bad.zip").string();
    ASSERT_TRUE(MapPackageTest::writeZip(
        path, {{"main.lua", "fine"}, {"../../escaped.lua", "bad"}, {"checksums.md5", list}}));
    serveWhole(MapPackageTest::readFile(path));
    EXPECT_EQ(runJob().message, "failed to check map md5: " + packageFile().string());
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(mapFolder()));
    EXPECT_FALSE(fs::exists(packageFile()));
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
    // Blanks and line breaks around the number are accepted. 99999999999 is above the int32 limit
    // of 2147483647 and gives 0 rather than a clamped value. In the last row the file says -1, but
    // without a package the answer is 0.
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

    // The last case left no package, so this also shows that writing a version does not depend on
    // one.
    manager().writeVersion(-42);
    EXPECT_EQ(MapPackageTest::readFile(versionFile().string()), "-42\n");
}

TEST_F(MapManagerTest, AGameNameThatIsNotOneFolderIsRefusedWithTheRootUntouched)
{
    serveWhole(packageBytes());
    // With an empty name or ".", the root itself would be the map folder and this version file
    // would be the game's own, reading as 3. The files placed here would then be open to the
    // clean-up of unlisted files, and ".." would reach the test folder above.
    fs::create_directories(m_root);
    fs::create_directories(m_temp);
    MapPackageTest::writeFile((m_root / "other-game.lua").string(), "keep");
    MapPackageTest::writeFile((m_temp / "other.zip").string(), "keep");
    MapPackageTest::writeFile((m_temp / "version").string(), "3\n");
    for (const std::string name : {"", ".", "..", "a/b", "..\\up"})
    {
        SCOPED_TRACE("name \"" + name + "\"");
        MapManager::destroy();
        createManager(name);

        EXPECT_FALSE(manager().gameExistsAndValid());
        EXPECT_EQ(manager().readVersion(), 0);
        const JobOutcome outcome = runJob();
        EXPECT_EQ(outcome.success, std::optional<bool>(false));
        // The job fails on the name before it contacts the server, as the empty request list
        // confirms.
        EXPECT_EQ(outcome.message, "invalid game name: " + name);
        EXPECT_TRUE(m_server.ranges().empty());
        EXPECT_EQ(MapPackageTest::readFile((m_root / "other-game.lua").string()), "keep");
        EXPECT_EQ(MapPackageTest::readFile((m_temp / "other.zip").string()), "keep");
        EXPECT_EQ(MapPackageTest::readFile((m_temp / "version").string()), "3\n");
        // The test folder holds just the two roots, since packageBytes deletes the file it made.
        // The root then holds one file and the temp root two, so any folder or file the manager
        // created would change a count.
        EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.path()), fs::directory_iterator()), 2);
        EXPECT_EQ(std::distance(fs::directory_iterator(m_root), fs::directory_iterator()), 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(m_temp), fs::directory_iterator()), 2);
    }
}

TEST_F(MapManagerTest, AnAddressNamingNoFileIsRefused)
{
    // The last part of the address is "..", which is no file name. The job has to stop before any
    // request and before it makes the temp folder, which does not exist yet in this test.
    manager().mapUrl = ZEPH::String(m_server.url("/maps/..").c_str());
    serveWhole(packageBytes());
    EXPECT_EQ(runJob().message, "the address of the map demo names no file");
    EXPECT_TRUE(m_server.ranges().empty());
    EXPECT_FALSE(fs::exists(m_temp));
}
}
}
}
