/*
 * Tests the resource classes from scripts against real files and zips in a temporary folder. The
 * fixture builds the folder tree and the native managers, which scripts then reach through
 * Instance(), so a test can act in Lua and check the result in C++. The cases cover lookup and
 * writing in game zips, reference counts of resources, resource groups and the engine version. The
 * last two tests cover refusals: paths that lead out of the game folder, and reads too large for
 * the memory limit of the Lua state. Each refusal must also leave a log line, which the tests
 * count.
 */
#include "engine/pack/ResourceMD5Maker.h"
#include "engine/resource/ArchiveManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/FileSystemArchiveFactory.h"
#include "engine/resource/RelativePathFileSystemArchiveFactory.h"
#include "engine/resource/ResourceGroupManager.h"
#include "engine/resource/ZipArchiveFactory.h"
#include "engine/resource/ZipResourceManager.h"
#include "engine/script/ProxyPush.h"
#include "logic/scriptlib/misc/MiscLuaLib.h"
#include "logic/version/EngineVersionSetting.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/resource/manager/CountingResource.h"
#include "tests/logic/bindings/EngineLogicScriptFixture.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RunPython.h"

#include <filesystem>

namespace
{
using ZEPH::String;

// Writes a zip with Python's zipfile: arguments are the zip, then name and content pairs.
constexpr const char* kMakeZip = "import sys, zipfile\n"
                                 "z = zipfile.ZipFile(sys.argv[1], \"w\")\n"
                                 "for i in range(2, len(sys.argv), 2): z.writestr(sys.argv[i], sys.argv[i + 1])\n"
                                 "z.close()\n";

class ResourceScripts : public EngineLogicScriptFixture
{
protected:
    void SetUp() override
    {
        // Comes first, since the base fixture provides the Lua state used by run and eval.
        EngineLogicScriptFixture::SetUp();
        // Keeps its trailing slash because the tests append file names directly. It has to match
        // the first path given to roots below.
        game = tree.path() + "/game/";
        std::filesystem::create_directories(game);
        std::filesystem::create_directories(tree.path() + "/root");
        std::filesystem::create_directories(tree.path() + "/cache");
        // An archive type is usable once its factory is added. No factory for "Tar" is added,
        // which a later test relies on.
        archives.addArchiveFactory(&fileSystem);
        archives.addArchiveFactory(&byPath);
        archives.addArchiveFactory(&zipFactory);
    }

    // Entries are given as one string of names and contents separated by spaces, so neither may
    // contain a space. The assertion leaves only this helper, not the test that called it.
    void makeZip(const std::string& path, const std::string& entries)
    {
        ASSERT_EQ(TestSupport::runPython(kMakeZip, path + " " + entries), "");
    }
    // The game zip with "x.lua", and the logic zip beside it.
    void addGameZips()
    {
        // lib/a.lua is put in both zips on purpose, so that the listing test can see duplicates
        // merged and the game zip's names come first.
        makeZip(game + "g.zip", "x.lua in-zip lib/a.lua game-a lib/b.lua game-b");
        makeZip(game + "l.zip", "lib/c.lua logic-c lib/a.lua logic-a");
        // The game zip is added through the script call, the logic zip through the native manager.
        ASSERT_EQ(run("ZipResourceManager.Instance():addGameZip('" + game + "g.zip', 'GameZipArchive', '" + game + "')"),
                  "");
        zips.addZipArchive(String((game + "l.zip").c_str()), "GameLogicArchive", String(game.c_str()));
    }

    // Declared before the members that build their paths from it. Members are destroyed in reverse
    // order, so the folder also outlives the managers.
    TempFolder tree;
    std::string game;
    TestRootPaths roots{String((tree.path() + "/game/").c_str()), String((tree.path() + "/root/").c_str()),
                        String((tree.path() + "/cache/").c_str())};
    ZEPH::FileSystemArchiveFactory fileSystem;
    ZEPH::RelativePathFileSystemArchiveFactory byPath;
    ZEPH::ZipArchiveFactory zipFactory;
    // Holds pointers to the three factories above, which must therefore be declared earlier so
    // that they are destroyed later.
    ZEPH::ArchiveManager archives;
    ZEPH::ResourceGroupManager groups{"game"};
    ZEPH::ZipResourceManager zips;
    ZEPH::FileResourceManager files{"game"};
};

TEST_F(ResourceScripts, ZipNamesAreLookedUpInTheirOwnIndexesOnly)
{
    // The name is known before any zip has been added, and adding one under that name does not
    // change it.
    EXPECT_EQ(eval("ZipResourceManager.GetGameZipArchiveName()"), "GameZipArchive");
    addGameZips();
    EXPECT_EQ(eval("ZipResourceManager.GetGameZipArchiveName()"), "GameZipArchive");
    run("f = FileResourceManager.Instance()");
    EXPECT_EQ(eval("f:ReadResourceInZip('x.lua')"), "in-zip");
    // The same entry is also found by its full path, made of the folder passed to addGameZip and
    // the entry name.
    EXPECT_EQ(eval("f:ReadResourceInZip('" + game + "x.lua')"), "in-zip");
    // A leading '/' makes an absolute name: the name indexes are not asked.
    EXPECT_EQ(eval("f:ReadResourceInZip('/x.lua')"), "");
    EXPECT_EQ(eval("f:ResourceExistInZip('/x.lua')"), "false");
    // A bare name is never looked up among the absolute paths.
    EXPECT_EQ(eval("f:ReadResourceInZip('" + game.substr(1) + "x.lua')"), "");
}

TEST_F(ResourceScripts, WritingTouchingAndListingTheGameZip)
{
    addGameZips();
    run("f = FileResourceManager.Instance() z = ZipResourceManager.Instance()");
    EXPECT_EQ(eval("f:WriteTextToGameZipFile('x.lua', 'rewritten')"), "true");
    EXPECT_EQ(eval("f:ReadResourceInZip('x.lua')"), "rewritten");
    // Python reads the archive independently of the engine. testzip gives None when every entry's
    // checksum is right, so the rewrite left the zip intact as well as changing the text.
    EXPECT_EQ(TestSupport::runPython("import sys, zipfile\n"
                                     "z = zipfile.ZipFile(sys.argv[1])\n"
                                     "print(z.testzip(), z.read(\"x.lua\").decode())\n",
                                     game + "g.zip"),
              "None rewritten\n");
    // Touching does not create an entry: a name that is not in the zip gives false.
    EXPECT_EQ(eval("f:TouchToGameZip('missing.lua')"), "false");
    EXPECT_EQ(eval("f:TouchToGameZip('x.lua')"), "true");
    // Each name once, the game zip's first.
    EXPECT_EQ(eval("table.concat(z:getGameFilesInEntry('lib/'), ' ')"), "a.lua b.lua c.lua");
    // A timestamp of 0 means that the path is unknown, so the entry that does exist must give
    // something else.
    EXPECT_EQ(eval("z:getEntryTimestampByAbsPath('" + game + "nothing.lua')"), "0");
    EXPECT_NE(eval("z:getEntryTimestampByAbsPath('" + game + "x.lua')"), "0");
    EXPECT_EQ(eval("z:getArchiveByName('GameZipArchive'):isFile('lib/a.lua')"), "true");
    // An unknown folder gives an empty list, not nil; the length operator would raise on nil.
    EXPECT_EQ(eval("#z:getArchiveByName('GameZipArchive'):getFileList('nowhere/')"), "0");
    EXPECT_EQ(eval("z:getArchiveByName('nothing')"), "nil");
}

TEST_F(ResourceScripts, ResourcesReleaseWithDelayAtTheLastReference)
{
    ZEPH::ResourceCalls calls;
    ZEPH::CountingResourceManager manager(calls);
    // Two creates of the script's, as TextureManager.createTexture hands each.
    ZEPH::Resource* resource = manager.createOrRetrieve("r", 0);
    // The manager keeps account of the references given to scripts. The second createOrRetrieve
    // below finds the same resource and adds a reference, so the script holds two.
    manager.handToScript(resource);
    manager.handToScript(manager.createOrRetrieve("r", 0));
    LUA_REGISTER::pushPtrProxy(L, static_cast<ZEPH::ResourceManager*>(&manager));
    lua_setglobal(L, "m");
    LUA_REGISTER::pushPtrProxy(L, resource);
    lua_setglobal(L, "r");
    EXPECT_EQ(eval("r:load()"), "true");
    // The return value tells whether the last reference went. Here one of two is dropped, so the
    // result is false and the resource is not yet pooled.
    EXPECT_EQ(eval("m:releaseResource(r, true)"), "false");
    EXPECT_FALSE(manager.isPooled("r"));
    // The number 1 stands in for true. With the delay the resource is pooled at its last reference
    // and not destroyed, which is why the destroyed count stays 0.
    EXPECT_EQ(eval("m:releaseResource(r, 1)"), "true");
    EXPECT_TRUE(manager.isPooled("r"));
    EXPECT_EQ(calls.destroyed, 0);
}

TEST_F(ResourceScripts, AScriptReleasesOnlyTheReferencesItWasHanded)
{
    ZEPH::ResourceCalls calls;
    ZEPH::CountingResourceManager manager(calls);
    // The engine's holder (a material's texture unit) and the script's one create.
    ZEPH::Resource* held = manager.createOrRetrieve("held", 0);
    ZEPH::Resource* created = manager.createOrRetrieve("created", 0);
    manager.handToScript(created);
    LUA_REGISTER::pushPtrProxy(L, static_cast<ZEPH::ResourceManager*>(&manager));
    lua_setglobal(L, "m");
    LUA_REGISTER::pushPtrProxy(L, held);
    lua_setglobal(L, "held");
    LUA_REGISTER::pushPtrProxy(L, created);
    lua_setglobal(L, "created");
    const std::size_t before = LogCapture::countContaining("Refused releaseResource from script");
    EXPECT_EQ(eval("m:releaseResource(held, false)"), "false");
    EXPECT_EQ(held->getRefCount(), 1) << "the holder's reference stays";
    // Without the delay, dropping the last reference destroys the resource at once.
    EXPECT_EQ(eval("m:releaseResource(created, false)"), "true");
    EXPECT_EQ(calls.destroyed, 1);
    // The proxy outlives the resource it named: a second release must not reach it.
    EXPECT_EQ(eval("ResourceManager.releaseResource(m, created, false)"), "false");
    EXPECT_EQ(calls.destroyed, 1);
    // Two refusals: the engine's resource, and the second release of the destroyed one. The
    // successful release logs none.
    EXPECT_EQ(LogCapture::countContaining("Refused releaseResource from script"), before + 2);
    // The engine's side gives back its own reference natively, where the limit for scripts does
    // not apply.
    manager.releaseResource(held, false);
}

TEST_F(ResourceScripts, ResourceListsAndUnknownArchiveTypes)
{
    tree.write("game/ui/a.png", "a");
    tree.write("game/ui/sub/b.png", "b");
    run("g = ResourceGroupManager.Instance()");
    // The empty table names no files, and both files under ui end up in the group, the nested one
    // by its path relative to ui.
    EXPECT_EQ(run("g:addResourceList('" + game + "', 'ui', {}, 'FileSystemIndexByPath', 'Listed')"), "");
    for (const char* name : {"a.png", "sub/b.png"})
        EXPECT_TRUE(groups.resourceExistsInGroup(groups.getResourceGroup("Listed"), name)) << name;
    const std::string error = run("g:addResourceLocation('" + game + "', 'ui/sub', 'Tar', 'Other', false)");
    EXPECT_NE(error.find("Error: Cannot find an archive factory  to deal with archive of type Tar in "
                         "ArchiveManager::load"),
              std::string::npos)
        << error;
    // The error came back as text and did not damage the Lua state, which still evaluates chunks.
    EXPECT_EQ(eval("1 + 1"), "2");
}

TEST_F(ResourceScripts, EngineVersionReadsWhatTheLoaderStored)
{
    EXPECT_EQ(eval("EngineVersionSetting.getEngineVersion()"), "10000");
    EXPECT_EQ(eval("EngineVersionSetting.canUseCmd()"), "true");
    // useCmd is the string "TRUE" and not a JSON boolean. It does not count as true, so canUseCmd
    // changes from true to false below.
    tree.write("game/Media/engineVersion.json", R"({"engineVersion": 10321, "useCmd": "TRUE"})");
    ASSERT_TRUE(QUADRON::EngineVersionSetting::loadSetting(String((game + "Media/engineVersion.json").c_str())));
    EXPECT_EQ(eval("EngineVersionSetting.getEngineVersion()"), "10321");
    EXPECT_EQ(eval("EngineVersionSetting.canUseCmd()"), "false");
    // The settings are static and outlive this test. Without the reset, a later test in the same
    // process would start from 10321 and false.
    QUADRON::EngineVersionSetting::setEngineVersion(QUADRON::EngineVersionSetting::DefaultEngineVersion);
    QUADRON::EngineVersionSetting::setUseCmd(true);
}

// Every function that takes a file-system path from a script: inside the game folder it runs,
// climbing out, an absolute path elsewhere and a link out of the folder are refused and logged.
TEST_F(ResourceScripts, ScriptPathsStayInsideTheResourceFolders)
{
    makeZip(game + "in.zip", "a.txt A");
    tree.write("game/in/a.txt", "A");
    tree.write("outside/secret.txt", "secret");
    // A real zip is placed outside so that the refusal cannot be explained by a missing file.
    makeZip(tree.path() + "/outside/out.zip", "a.txt A");
    // The link's own name lies inside the game folder while its target does not, so comparing the
    // start of the path text is not enough to refuse it.
    std::filesystem::create_directory_symlink(tree.path() + "/outside", game + "link");
    run("f = FileResourceManager.Instance() g = ResourceGroupManager.Instance() z = ZipResourceManager.Instance()");
    struct Call
    {
        // Also the start of the log line that the refusal must write.
        const char* function;
        std::string chunk; // %s is the path
        std::string inside;
        std::string outside; // what the outside paths give
    };
    // addGameZip appears twice because it takes two paths. The second row uses a zip inside the
    // game folder, so its folder argument is the one to be refused.
    const Call calls[] = {
        {"LuaReadFileAsText", "return f:LuaReadFileAsText('%s/secret.txt')", "", ""},
        {"addResourceLocation", "g:addResourceLocation('', '%s', 'FileSystem', 'G1', false)", "", ""},
        {"addResourceList", "g:addResourceList('', '%s', {}, 'FileSystem', 'G2')", "", ""},
        {"addGameZip", "z:addGameZip('%s/out.zip', 'Z', '" + game + "')", "", ""},
        {"addGameZip", "z:addGameZip('" + game + "in.zip', 'Z2', '%s')", "", ""},
        {"processGameFolder", "ResourceMD5Maker.processGameFolder('%s', 'nogame', 0, '', false)", "", ""},
    };
    const std::string outsideFolder = tree.path() + "/outside";
    // The three ways out: climbing with "..", an absolute path, and the link. With six rows this
    // makes 18 refused calls.
    const std::string paths[] = {game + "../outside", outsideFolder, game + "link"};
    for (const Call& call : calls)
    {
        SCOPED_TRACE(call.chunk);
        for (const std::string& path : paths)
        {
            SCOPED_TRACE(path);
            std::string chunk = call.chunk;
            // Each chunk contains one placeholder, and only the first one found is replaced. A row
            // without it would make replace throw.
            chunk.replace(chunk.find("%s"), 2, path);
            const std::size_t before = LogCapture::countContaining(std::string(call.function) + ": refused path");
            EXPECT_EQ(run(chunk), call.outside);
            // Exactly one more line is expected, so a missing refusal fails and so does one logged
            // twice.
            EXPECT_EQ(LogCapture::countContaining(std::string(call.function) + ": refused path"), before + 1);
        }
    }
    // A refused call must also leave nothing behind: no group and no archive may exist under the
    // names it was given.
    EXPECT_FALSE(groups.getResourceGroup("G1"));
    EXPECT_FALSE(groups.getResourceGroup("G2"));
    EXPECT_EQ(zips.getArchiveByName("Z"), nullptr);

    // Inside, the same calls run.
    const std::size_t refusedBefore = LogCapture::countContaining(": refused path");
    tree.write("game/in/secret.txt", "inside");
    EXPECT_EQ(run("return f:LuaReadFileAsText('" + game + "in/secret.txt')"), "inside");
    run("g:addResourceLocation('', '" + game + "in', 'FileSystem', 'G1', false)");
    EXPECT_TRUE(groups.getResourceGroup("G1"));
    run("g:addResourceList('" + game + "', 'in', {'a.txt'}, 'FileSystem', 'G2')");
    EXPECT_TRUE(groups.resourceExistsInGroup(groups.getResourceGroup("G2"), "a.txt"));
    run("z:addGameZip('" + game + "in.zip', 'Z', '" + game + "')");
    EXPECT_NE(zips.getArchiveByName("Z"), nullptr);
    EXPECT_EQ(LogCapture::countContaining(": refused path"), refusedBefore);
}

// A game zip holding 8 MiB of zeros in a few kilobytes: a script's read of it beyond what its
// state may hold is refused by the entry's stated size, before anything is inflated, and reads
// that fit, as well as the engine's own, go on.
TEST_F(ResourceScripts, AScriptsReadOfAPackedFileLargerThanItsRoomIsRefused)
{
    ASSERT_EQ(TestSupport::runPython("import sys, zipfile\n"
                                     "z = zipfile.ZipFile(sys.argv[1], \"w\", zipfile.ZIP_DEFLATED)\n"
                                     "z.writestr(\"x.lua\", \"in-zip\")\n"
                                     "z.writestr(\"big.bin\", bytes(8 << 20))\n"
                                     "z.close()\n",
                                     game + "g.zip"),
              "");
    // Shows that the zip on disk is under 64 KiB, far below the limit set further down. A refusal
    // must therefore come from the unpacked size and not from the size of the archive.
    ASSERT_LT(std::filesystem::file_size(game + "g.zip"), std::uintmax_t(64) << 10);
    ASSERT_EQ(run("ZipResourceManager.Instance():addGameZip('" + game + "g.zip', 'GameZipArchive', '" + game + "')"),
              "");
    // read_csv_file belongs to the misc module, which is registered here because this test needs
    // it.
    QUADRON::MiscLuaLib::registerModule(L, QUADRON::MiscLuaLib::ProcessFunctions::LeftOut);
    run("f = FileResourceManager.Instance() misc = require 'misc'");
    LUA_REGISTER::ScriptBounds& bounds = engine.bounds();
    // Leaves 4 MiB above what is in use now, natively held bytes included. The 8 MiB entry cannot
    // fit, while the small one does. Setup that allocates a lot belongs above this line.
    bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + (std::size_t(4) << 20));

    struct Read
    {
        const char* function;
        std::string call; // %s is the entry
        std::string small; // what the small entry gives
    };
    // The three readers return different things: two give the text itself, the CSV reader gives a
    // table, which the check below turns into the word "table".
    const Read reads[] = {
        {"ReadResourceInZip", "f:ReadResourceInZip('%s')", "in-zip"},
        {"OpenResourceAsStrInGame", "f:OpenResourceAsStrInGame('%s')", "in-zip"},
        {"read_csv_file", "misc.read_csv_file('" + game + "%s')", "table"},
    };
    for (const Read& read : reads)
    {
        SCOPED_TRACE(read.function);
        std::string big = read.call;
        big.replace(big.find("%s"), 2, "big.bin");
        std::string small = read.call;
        small.replace(small.find("%s"), 2, "x.lua");
        const std::string refusal = std::string(read.function) + ": not enough memory";
        const std::size_t refusedBefore = LogCapture::countContaining(refusal);
        // Both reads happen in one chunk, the large one first. The empty result means no error was
        // raised, so a refusal gives nil and the script carries on to the small read.
        ASSERT_EQ(TestSupport::runLuaInCall(L, "big = " + big + " small = " + small), "");
        EXPECT_EQ(eval("big"), "nil");
        EXPECT_EQ(eval("type(small) == 'table' and 'table' or small"), read.small);
        // One line for two reads: the large one is refused and the small one is not.
        EXPECT_EQ(LogCapture::countContaining(refusal), refusedBefore + 1);
    }
    bounds.setMemoryLimit(0);

    // Read natively and not for a script, the same entry unpacks to its full 8388608 bytes, so the
    // entry itself was readable throughout.
    String content;
    EXPECT_TRUE(zips.readGameZipFile("big.bin", content));
    EXPECT_EQ(content.size(), std::size_t(8) << 20);
}
}
