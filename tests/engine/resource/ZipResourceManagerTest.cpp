#include "engine/resource/ZipResourceManager.h"
#include "engine/resource/ZipSystemArchive.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

using namespace ZEPH;

namespace
{
std::vector<std::string> asVector(const ZipSystemArchive::StringList& list)
{
    return std::vector<std::string>(list.begin(), list.end());
}

class GameZip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        root = folder.str("game/");
    }

    TempFolder folder;
    String root;
    ZipResourceManager zips;
};
}

TEST_F(GameZip, ListingAndSetsDeriveFoldersFromFiles)
{
    writeZip(folder.path() + "/g.zip", {{"a/b/c.txt", "C"}, {"d.txt", "D"}});
    ZipSystemArchive archive("GameZipArchive", folder.str("g.zip"));
    EXPECT_EQ(asVector(archive.getFileList("")), (std::vector<std::string>{"a/", "d.txt"}));
    EXPECT_EQ(asVector(archive.getFileList("a/")), (std::vector<std::string>{"b/"}));
    EXPECT_EQ(asVector(archive.getFileList("a/b/")), (std::vector<std::string>{"c.txt"}));
    EXPECT_EQ(std::vector<std::string>(archive.getPathSet().begin(), archive.getPathSet().end()),
              (std::vector<std::string>{"a/", "a/b/", "a/b/c.txt", "d.txt"}));
    EXPECT_EQ(archive.getFileSet().size(), 2u);
    EXPECT_TRUE(archive.isFile("a/b/c.txt"));
    EXPECT_FALSE(archive.isFile("A/B/C.TXT"));
}

// A name's every folder is indexed by its whole path; names past any disk's path length or a
// tree's depth are left out of the index instead of costing their length times their depth.
TEST_F(GameZip, EntryNamesPastAPathsLengthOrDepthAreLeftOutOfTheIndex)
{
    auto nested = [](std::size_t folders) {
        std::string name;
        for (std::size_t i = 0; i < folders; ++i)
            name += "d/";
        return name + "f.txt";
    };
    const std::string longest = std::string(4096 - 6, 'n') + "/f.txt";
    writeZip(folder.path() + "/g.zip", {{nested(32), "deepest"},
                                        {nested(33), "too deep"},
                                        {longest, "longest"},
                                        {"x" + longest, "too long"},
                                        {"w\\" + nested(32), "too deep by backslash"},
                                        {"kept.txt", "kept"}});
    ZipSystemArchive archive("GameZipArchive", folder.str("g.zip"));
    EXPECT_EQ(archive.getFileSet(), (ZipSystemArchive::StringSet{String(nested(32).c_str()), String(longest.c_str()), "kept.txt"}));
    EXPECT_EQ(LogCapture::countContaining("ZipSystemArchive: entry name of"), 3u);
    String content;
    EXPECT_TRUE(archive.readAsBinary("kept.txt", content));
    EXPECT_EQ(content, "kept");
}

TEST_F(GameZip, IndexesByRelativeAbsoluteAndBareName)
{
    writeZip(folder.path() + "/g.zip",
             {{"asset/a/b/c.txt", "C"}, {"asset/z/c.txt", "other C"}, {"d.txt", "D"}, {"empty.txt", ""}});
    zips.addGameZip(folder.str("g.zip"), "GameZipArchive", root);

    EXPECT_EQ(zips.getRelaPathByAbsPath(root + "asset/a/b/c.txt"), "asset/a/b/c.txt");
    EXPECT_EQ(zips.getArchByAbsPath(root + "asset/a/b/c.txt"), zips.getArchiveByName("GameZipArchive"));
    EXPECT_EQ(zips.getRelaPathByAbsPath(root), "");
    EXPECT_EQ(zips.readResource("d.txt"), "D");
    EXPECT_EQ(zips.readResource("c.txt"), "C"); // first in listing order
    EXPECT_EQ(zips.resolveGameResPath("x/y/c.txt"), "asset/a/b/c.txt");
    EXPECT_EQ(LogCapture::countContaining("duplicated gamezip res name c.txt"), 1u);
    EXPECT_TRUE(zips.resourceExists("empty.txt"));
    String content = "stale";
    EXPECT_TRUE(zips.readGameZipFile("empty.txt", content));
    EXPECT_EQ(content, "");

    const String unknown = root + "nothing.txt";
    EXPECT_EQ(zips.readResource(unknown), "");
    EXPECT_FALSE(zips.resourceExists(unknown));
    EXPECT_FALSE(zips.writeGameFile(unknown, "x", 1));
    EXPECT_EQ(zips.getEntryTimestampByAbsPath(unknown), 0);
    EXPECT_GT(zips.getEntryTimestampByAbsPath(root + "d.txt"), 0);
}

TEST_F(GameZip, LogicPackageIsUnpackedBesideTheGame)
{
    const std::string logicPath = folder.path() + "/logic-src.zip";
    writeZip(logicPath, {{"scripts/main.lua", "logic main"}, {"d.txt", "logic D"}});
    writeZip(folder.path() + "/g.zip",
             {{"Logic/logic_version", "v1"}, {"Logic/v1", fileBytes(logicPath)}, {"d.txt", "game D"}});
    zips.addGameZip(folder.str("g.zip"), "GameZipArchive", root);

    EXPECT_TRUE(std::filesystem::exists(folder.path() + "/game/temp.zip"));
    EXPECT_EQ(zips.readResource("scripts/main.lua"), "logic main");
    EXPECT_EQ(zips.readResource("d.txt"), "game D"); // the game zip wins a shared path
    EXPECT_EQ(zips.listDirectory(""), (StringVector{"Logic/", "d.txt", "scripts/"}));
}

TEST_F(GameZip, LogicVersionThatLeavesThePackageIsRefused)
{
    writeZip(folder.path() + "/g.zip", {{"Logic/logic_version", "../../outside"}, {"outside", "not a zip"}});
    zips.addGameZip(folder.str("g.zip"), "GameZipArchive", root);
    EXPECT_EQ(zips.getArchiveByName("GameLogicArchive"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/game/temp.zip"));
    EXPECT_GE(LogCapture::countContaining("Refused path outside the resource folders from logic_version"), 1u);
}

TEST_F(GameZip, WritesCommitAtOnceAndRefuseClimbingNames)
{
    writeZip(folder.path() + "/g.zip", {{"d.txt", "D"}});
    zips.addGameZip(folder.str("g.zip"), "GameZipArchive", root);
    EXPECT_TRUE(zips.writeGameFile("new/dir/n.txt", "fresh", 5));
    String content;
    EXPECT_TRUE(zips.readGameZipFile("new/dir/n.txt", content));
    EXPECT_EQ(content, "fresh");
    EXPECT_EQ(readZipEntry(folder.path() + "/g.zip", "new/dir/n.txt"), "fresh");
    EXPECT_EQ(readZipEntry(folder.path() + "/g.zip", "new/dir/"), "");

    EXPECT_FALSE(zips.writeGameFile("../escape.txt", "x", 1));
    EXPECT_FALSE(zips.writeGameFile("dir/", "x", 1));
    EXPECT_TRUE(zips.touchGameFile("d.txt"));
    EXPECT_FALSE(zips.touchGameFile("none.txt"));
}

TEST_F(GameZip, RewritingAnEntryWhileWorkersRead)
{
    const std::string payload(200000, 'p');
    writeZip(folder.path() + "/g.zip", {{"data.bin", payload}, {"other.bin", "other"}});
    zips.addGameZip(folder.str("g.zip"), "GameZipArchive", root);
    ZipSystemArchive* game = zips.getArchiveByName("GameZipArchive");

    std::atomic<bool> stop{false};
    std::atomic<int> bad{0}, reads{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i)
        workers.emplace_back([&] {
            while (!stop)
            {
                String content;
                if (!game->readAsBinary("data.bin", content) || content.size() != payload.size())
                    ++bad;
                String other;
                if (!game->readAsBinary("other.bin", other) || other != "other")
                    ++bad;
                ++reads;
            }
        });
    for (int round = 0; round < 20; ++round)
    {
        const std::string next(payload.size(), char('a' + round));
        EXPECT_TRUE(game->writeEntry("data.bin", next.data(), next.size()));
    }
    while (reads < 10)
        std::this_thread::yield();
    stop = true;
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(readZipEntry(folder.path() + "/g.zip", "data.bin"), std::string(payload.size(), char('a' + 19)));
}

TEST_F(GameZip, BackslashNamesIndexAsFolders)
{
    // As zip tools on Windows write them: folder entries end with '\', names use it between parts.
    writeZip(folder.path() + "/g.zip",
             {{"asset\\", ""}, {"asset\\sub\\", ""}, {"asset\\sub\\x.png", "X"}, {"asset\\y.txt", "Y"}});
    zips.addGameZip(folder.str("g.zip"), "GameZipArchive", root);

    ZipSystemArchive* game = zips.getArchiveByName("GameZipArchive");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(asVector(game->getFileList("asset/")), (std::vector<std::string>{"sub/", "y.txt"}));
    EXPECT_EQ(asVector(game->getFileList("asset/sub/")), (std::vector<std::string>{"x.png"}));
    EXPECT_TRUE(game->isFile("asset/sub/x.png"));
    EXPECT_TRUE(game->isFile("asset\\sub\\x.png"));
    EXPECT_EQ(zips.readResource("x.png"), "X");
    EXPECT_EQ(zips.readResource("asset/y.txt"), "Y");
    EXPECT_EQ(zips.resolveGameResPath("x.png"), "asset/sub/x.png");
}

TEST_F(GameZip, EntriesThatClaimMoreThanTheyHoldAreRefusedWithoutAllocating)
{
    const std::string path = folder.path() + "/g.zip";
    writeZip(path, {{"big.bin", std::string(100, 'b')}});
    // One entry: its local header starts the file, its central header follows the data.
    std::string bytes = fileBytes(path);
    const std::size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    for (const std::size_t at : {std::size_t(22), central + 24})
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((0xF0000000u >> (8 * i)) & 0xff);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    EXPECT_WITHIN_ADDRESS_SPACE(std::size_t(256) << 20, {
        ZipSystemArchive archive("GameZipArchive", folder.str("g.zip"));
        String content = "untouched";
        EXPECT_FALSE(archive.readAsBinary("big.bin", content));
        EXPECT_EQ(content, "untouched");
        EXPECT_EQ(archive.readAsBuffer("big.bin"), nullptr);
    });
}
