#include "engine/resource/ArchiveManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/FileSystemArchiveFactory.h"
#include "engine/resource/ResourceCacheCleaner.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/resource/ResourceGroupManager.h"
#include "engine/resource/ZipResourceManager.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

using namespace ZEPH;

namespace
{
class FakeDownloads : public ResourceDownloadManager
{
public:
    FakeDownloads() { s_pInstance = this; }
    ~FakeDownloads() override { s_pInstance = nullptr; }
    bool isDownloading(const String& name) override { return name == downloading; }
    bool tryDownloadResource(const String&, ResourceDownload*) override { return false; }
    void removeListener(ResourceDownload*) override {}
    String downloading;
};

// One tree that every step of the lookup order can be seen in: a game folder with a group
// location inside it, a game zip with a logic package, a resource cache with the lists' files
// and the engine's root folder with its "General" media.
class Lookup : public ::testing::Test
{
protected:
    static void write(const TempFolder& base, const std::string& name, const std::string& content)
    {
        base.write(name, content);
    }

    void SetUp() override
    {
        LogCapture::install();
        const auto everywhere = [&](const std::string& name, const std::string& tag) {
            tree.write("game/" + name, "game " + tag);
            tree.write("game/customdir/" + name, "group " + tag);
            tree.write("root/Media/" + name, "media " + tag);
        };
        everywhere("shared.txt", "shared");
        tree.write("game/customdir/grp.txt", "group grp");
        tree.write("root/Media/grp.txt", "media grp");
        tree.write("root/Media/zip.txt", "media zip");
        tree.write("root/Media/media.txt", "media only");
        tree.write("root/Media/uncached.png", "root copy");
        tree.write("game/top.png", "top");
        tree.write("game/x.mesh.dat", "dat mesh");
        tree.write("game/empty.txt", "");
        tree.write("game/Case.TXT", "mixed case");
        tree.write("cache/abc123", "cached listed");
        tree.write("cache/m999", "cached media");
        tree.write("cache/empty0", "");
        tree.write("game/game_res_config.txt",
                   "listed.png=abc123\r\nuncached.png=def456\r\nasset/pic/deep.png=abc123\r\nemptylisted.png=empty0\r\n");
        tree.write("root/Media/Media_res_config.txt", "Media/UI/mlisted.png = m999\r\n");

        const std::string logic = tree.path() + "/logic-src.zip";
        writeZip(logic, {{"logic.txt", "logic content"}});
        writeZip(tree.path() + "/g.zip", {{"zip.txt", "zip zip"},
                                          {"shared.txt", "zip shared"},
                                          {"grp.txt", "zip grp"},
                                          {"asset/models/m.mesh", "zip mesh"},
                                          {"Logic/logic_version", "v2"},
                                          {"Logic/v2", fileBytes(logic)}});

        archives.addArchiveFactory(&fileSystem);
        groups.addResourceLocation(tree.str("game"), "customdir", "FileSystem", "Custom");
        groups.addResourceLocation(tree.str("root/"), "Media", "FileSystem", "General");
        zips.addGameZip(tree.str("g.zip"), "GameZipArchive", tree.str("game/"));
        files.loadResConfigLists();
    }

    std::string open(const char* name) const
    {
        auto stream = files.openResource(name);
        return stream ? contentOf(*stream) : std::string("<null>");
    }

    TempFolder tree;
    TestRootPaths roots{tree.str("game"), tree.str("root/"), tree.str("cache")};
    FileSystemArchiveFactory fileSystem;
    ArchiveManager archives;
    ResourceGroupManager groups{"mygame"};
    ZipResourceManager zips;
    FileResourceManager files{"mygame"};
};
}

TEST_F(Lookup, OpenResourceFollowsTheLookupOrder)
{
    struct Case
    {
        const char* name;
        std::string expected;
    } cases[] = {
        {"shared.txt", "game shared"},     // game folder first
        {"grp.txt", "group grp"},          // then the groups other than General
        {"zip.txt", "zip zip"},            // then the game zips
        {"logic.txt", "logic content"},    // the logic package among them
        {"m.mesh", "zip mesh"},            // by bare name under an index folder
        {"listed.png", "cached listed"},   // then the cache for game-list names
        {"uncached.png", "<null>"},        // listed but not cached: the search stops
        {"media.txt", "media only"},       // then General under the root folder
        {"Media/UI/mlisted.png", "cached media"}, // then the cache for media-list names
        {"ui/top.png", "top"},             // bare-name retry
        {"empty.txt", ""},
        {"case.txt", "mixed case"},        // the file system ignores case
        {"nowhere.txt", "<null>"},
        {"", "<null>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(open(c.name), c.expected);
    }
}

TEST_F(Lookup, BareNameRetryNeedsTheSwitchAndAnUnlistedName)
{
    files.setSearchPureName(false);
    EXPECT_EQ(open("ui/top.png"), "<null>");
    files.setSearchPureName(true);
    files.loadResourcesMD5("ui/top.png=nothere", true);
    EXPECT_EQ(open("ui/top.png"), "<null>");
}

TEST_F(Lookup, StreamsAreNamedForWhereTheyWereRead)
{
    String extension;
    auto stream = files.openResource("shared.txt");
    EXPECT_EQ(stream->getName(), tree.str("game") + "/shared.txt");
    stream = files.openResource("listed.png", extension);
    EXPECT_EQ(stream->getName(), tree.str("cache") + "/abc123");
    EXPECT_EQ(extension, ".png");
    files.openResource("TOP.TGA", extension);
    EXPECT_EQ(extension, ".tga");
    files.openResource("a.jpg", extension);
    EXPECT_EQ(extension, "");
}

TEST_F(Lookup, ExistenceAndLocalFiles)
{
    struct Case
    {
        const char* name;
        bool exists;
    } cases[] = {
        {"shared.txt", true},   {"grp.txt", true},      {"zip.txt", true},       {"x.mesh", true},
        {"listed.png", true},   {"uncached.png", false}, {"media.txt", true},    {"Media/UI/mlisted.png", true},
        {"empty.txt", false},   {"emptylisted.png", false}, {"case.txt", true},  {"nowhere.txt", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.isResourceExist(c.name, true), c.exists);
        // A script's path that passed the rule answers as the name does.
        const String name = c.name;
        const auto accepted = FileResourceManager::acceptScriptPath(name);
        ASSERT_TRUE(accepted.has_value());
        EXPECT_EQ(files.isResourceExist(*accepted, true), c.exists);
    }
    EXPECT_EQ(files.findLocalFile("x.mesh"), tree.str("game") + "/x.mesh.dat");
    EXPECT_EQ(files.findLocalFile("empty.txt"), tree.str("game") + "/empty.txt");
    EXPECT_EQ(files.findLocalFile("media.txt"), ""); // the root folder holds it only under Media
    EXPECT_EQ(files.findLocalFile("sub/media.txt"), tree.str("root/") + "/Media/media.txt");
    EXPECT_EQ(files.findLocalFile("nowhere.txt"), "");
    EXPECT_FALSE(files.isFileNotEmpty(tree.str("game/empty.txt")));
}

// Every place the lookup asks the system about is seen as it is now at the next question: a file
// that comes there is found, one that goes or empties is not, though each was asked about before.
// The game path that every existence check joins, made in a buffer that held a longer one.
TEST_F(Lookup, GamePathIsJoinedInAReusedBuffer)
{
    const String game = tree.str("game");
    const std::pair<const char*, String> cases[] = {
        {"hero.actor", game + "/hero.actor"},
        {"a/b.png", game + "/a/b.png"},
        {"/elsewhere/x.png", "/elsewhere/x.png"}, // absolute: as given
        {"./here.png", "./here.png"},
    };
    String path(300, 'x');
    for (const auto& [name, expected] : cases)
    {
        files.resolveInGame(name, path);
        EXPECT_EQ(expected, path) << name;
    }
    roots.m_game.clear();
    files.resolveInGame("hero.actor", path);
    EXPECT_EQ("hero.actor", path);
}

TEST_F(Lookup, ExistenceFollowsAFileThatComesAndGoesAtEachPlaceAsked)
{
    struct Case
    {
        const char* place;
        const char* name;
    } cases[] = {
        {"game/late.txt", "late.txt"},
        {"game/late.txt.dat", "late.txt"},
        // The media groups' index is made when the location is added: a name with its folder.
        {"root/Media/late.txt", "Media/late.txt"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.place);
        const std::filesystem::path file = tree.path() + "/" + c.place;
        EXPECT_FALSE(files.isResourceExist(c.name, true)) << "before";
        tree.write(c.place, "here");
        EXPECT_TRUE(files.isResourceExist(c.name, true)) << "come";
        std::filesystem::remove(file);
        EXPECT_FALSE(files.isResourceExist(c.name, true)) << "gone";
        tree.write(c.place, "back");
        EXPECT_TRUE(files.isResourceExist(c.name, true)) << "back";
        tree.write(c.place, "");
        EXPECT_FALSE(files.isResourceExist(c.name, true)) << "emptied";
        std::filesystem::remove(file);
    }
}

TEST_F(Lookup, FileExistIsFalseWhileDownloading)
{
    EXPECT_TRUE(files.isFileExist("listed.png"));
    EXPECT_FALSE(files.isFileExist("uncached.png"));
    FakeDownloads downloads;
    downloads.downloading = "listed.png";
    EXPECT_FALSE(files.isFileExist("listed.png"));
}

TEST_F(Lookup, WholeReadsInGameAndMedia)
{
    EXPECT_EQ(files.OpenResourceAsStrInGame("zip.txt"), "zip zip");
    EXPECT_EQ(files.OpenResourceAsStrInGame("listed.png"), "cached listed");
    EXPECT_EQ(files.OpenResourceAsStrInMedia("Media/media.txt"), "media only");
    // A full game path that is not on disk is looked up in the game zips by what follows the
    // game path.
    const String backslashed = tree.str("game") + "\\zip.txt";
    EXPECT_EQ(files.OpenResourceAsStrInGame(backslashed), ""); // looked up as "/zip.txt"
    roots.m_game = tree.str("game/");
    EXPECT_EQ(files.OpenResourceAsStrInGame(backslashed), "zip zip");
    EXPECT_EQ(files.openStringStream("shared.txt")->str(), "game shared");

    String text = "untouched";
    const std::size_t errors = LogCapture::countContaining("ReadFileAsText");
    EXPECT_FALSE(FileResourceManager::ReadFileAsText(tree.str("missing"), text));
    EXPECT_EQ(text, "untouched");
    EXPECT_TRUE(FileResourceManager::ReadFileAsText(tree.str("game/empty.txt"), text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(LogCapture::countContaining("ReadFileAsText"), errors);
}

TEST_F(Lookup, AFolderIsReadAsNoFile)
{
    // A folder opens as a file and measures as the largest offset: nothing may try to hold it.
    String text = "untouched";
    const std::size_t errors = LogCapture::countContaining("is a folder, not a file");
    EXPECT_FALSE(FileResourceManager::ReadFileAsText(tree.str("game"), text));
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(FileResourceManager::ReadFileAsStream(tree.str("game")), nullptr);
    EXPECT_EQ(LogCapture::countContaining("is a folder, not a file"), errors + 2);
}

TEST_F(Lookup, PathsOfOutsideSourcesStayInsideTheFolders)
{
    tree.write("secret.txt", "secret");
    const std::string outside = tree.path() + "/secret.txt";
    EXPECT_EQ(files.LuaReadFileAsText(outside.c_str()), "");
    EXPECT_EQ(files.scriptOpenResourceAsStrInGame("../secret.txt"), "");
    EXPECT_EQ(files.scriptOpenResourceAsStrInGame((tree.str("game") + "/../secret.txt")), "");
    EXPECT_GE(LogCapture::countContaining("Refused path outside the resource folders from script"), 3u);
    EXPECT_EQ(files.LuaReadFileAsText(tree.str("game/shared.txt")), "game shared");
    EXPECT_EQ(files.scriptOpenResourceAsStrInGame("shared.txt"), "game shared");

    // A zero byte after the value would cut the cache path to the folder or its parent.
    files.loadResourcesMD5(String("evil.png=..\r\nworse.png=a/..\r\nt=\0\r\nx = ..\0\r\n", 43), true);
    for (const char* refused : {"evil.png", "worse.png", "t", "x"})
    {
        SCOPED_TRACE(refused);
        String name = refused;
        EXPECT_FALSE(files.isResourceListed(name, true));
        EXPECT_EQ(files.getFullPath(refused), refused);
    }
    EXPECT_FALSE(files.WriteTextToGameZipFile("../../out.txt", "x"));
}

// The names inside a game's files (an actor's meshes, a mesh's materials, an effect's textures)
// reach every loader through these lookups: they resolve only inside the folders a game may
// reach, and one that leads elsewhere (another game's folder, the system's) is a missing file.
TEST_F(Lookup, ResourceNamesLeadingOutsideTheFoldersAreMissingFiles)
{
    tree.write("othergame/secret.txt", "another game's");
    tree.write("writable/shot.txt", "screenshot");
    roots.m_writeable = tree.str("writable");
    const String refused[] = {
        "customdir/../../othergame/secret.txt", // joined to the game folder, it climbs out
        "../othergame/secret.txt",
        tree.str("othergame/secret.txt"),
        tree.str("game") + "/../othergame/secret.txt",
        "/etc/passwd",
    };
    for (const String& name : refused)
    {
        SCOPED_TRACE(name.c_str());
        const std::string line = std::string("Refused path outside the resource folders from a resource name: ") + name.c_str();
        const std::size_t logged = LogCapture::countContaining(line);
        EXPECT_EQ(files.openResource(name), nullptr);
        EXPECT_FALSE(files.isResourceExist(name, true));
        EXPECT_EQ(files.findLocalFile(name), "");
        EXPECT_EQ(LogCapture::countContaining(line), logged + 3);
        // From a script it is refused before any lookup, with the script's line.
        const std::string scriptLine = std::string("Refused path outside the resource folders from script: ") + name.c_str();
        const std::size_t scriptLogged = LogCapture::countContaining(scriptLine);
        EXPECT_FALSE(FileResourceManager::acceptScriptPath(name).has_value());
        EXPECT_EQ(LogCapture::countContaining(scriptLine), scriptLogged + 1);
    }
    // Inside the game, root, cache and writable folders, by a name or a path, as before.
    const std::pair<String, std::string> found[] = {
        {"customdir/../shared.txt", "game shared"},
        {tree.str("game/shared.txt"), "game shared"},
        {tree.str("root/Media/media.txt"), "media only"},
        {tree.str("cache/abc123"), "cached listed"},
        {tree.str("writable/shot.txt"), "screenshot"},
    };
    for (const auto& [name, content] : found)
    {
        SCOPED_TRACE(name.c_str());
        EXPECT_EQ(open(name.c_str()), content);
        EXPECT_TRUE(files.isResourceExist(name, true));
        const auto accepted = FileResourceManager::acceptScriptPath(name);
        ASSERT_TRUE(accepted.has_value());
        EXPECT_TRUE(files.isResourceExist(*accepted, true));
    }
}

TEST_F(Lookup, SaveToFileReportsFailure)
{
    EXPECT_TRUE(FileResourceManager::SaveToFile(tree.str("game/saved.bin"), "abc", 3));
    EXPECT_EQ(fileBytes(tree.path() + "/game/saved.bin"), "abc");
    EXPECT_FALSE(FileResourceManager::SaveToFile(tree.str("no/such/folder/x.bin"), "abc", 3));
}

TEST(ResourceLists, LinesAndDerivedEntries)
{
    LogCapture::install();
    FileResourceManager files("g");
    files.loadResourcesMD5("a.png = v1\r\n\r\nb.png=v2=v3\nc.png=\nasset/model/a.mesh=v4\nmaps/x.png=v5\n"
                           "Media\\UI\\a.png=v6\nname =v7\nfont=v8\n",
                           true);
    files.loadResourcesMD5("Media/UI/m.png=v9\n", false);
    const auto& game = files.getGameList();
    const FileResourceManager::ResourceList expected{{"a.png", "v1"},     {"asset/model/a.mesh", "v4"},
                                                     {"model/a.mesh", "v4"}, {"a.mesh", "v4"},
                                                     {"maps/x.png", "v5"}, {"Media/UI/a.png", "v6"},
                                                     {"name ", "v7"},      {"font", "v8"}};
    EXPECT_EQ(game, expected);
    EXPECT_EQ(files.getMediaList().at("m.png"), "v9");
    EXPECT_EQ(LogCapture::countContaining("Invalid format in file , b.png=v2=v3"), 1u);
    EXPECT_EQ(LogCapture::countContaining("Invalid format in file , c.png="), 1u);

    String name = "x/y/a.png";
    EXPECT_TRUE(files.isResourceListed(name, true));
    EXPECT_EQ(name, "a.png");
    name = "Media/UI/a.png"; // in the game list: not a media name
    EXPECT_FALSE(files.isResourceListed(name, false));
    EXPECT_EQ(files.getFullPath("nothing.png"), "nothing.png");
}

TEST(ResourceCacheCleaner, RemovesFilesAndTerrainFoldersByAge)
{
    TempFolder cache;
    cache.write("old.bin", "x");
    cache.write("terrain/area/t.bin", "t");
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::int64_t day = 86400;

    ResourceCacheCleaner::clean(cache.str(), now + 14 * day);
    EXPECT_TRUE(std::filesystem::exists(cache.path() + "/old.bin"));
    EXPECT_FALSE(std::filesystem::exists(cache.path() + "/terrain/area"));

    cache.write("terrain/area2/t.bin", "t");
    ResourceCacheCleaner::clean(cache.str(), now + 11 * 3600);
    EXPECT_TRUE(std::filesystem::exists(cache.path() + "/terrain/area2/t.bin"));
    ResourceCacheCleaner::clean(cache.str(), now + 16 * day);
    EXPECT_FALSE(std::filesystem::exists(cache.path() + "/old.bin"));
}
