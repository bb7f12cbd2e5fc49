/*
 * Checks which paths the file operations, the packer, a restart and the transfers accept from a
 * script. The fixture lays out a game folder, a temporary folder and a log folder that may be
 * reached, and an outside folder that may not, with a symbolic link leading from the game into it.
 * Each test pairs refused paths with accepted ones and looks at the disk or at recorded calls, so
 * a refusal that still had an effect would fail.
 */
#include "tests/client/app/CGameFixture.h"

#include "engine/pack/ResourceMD5Maker.h"

#include <filesystem>

namespace
{
class CGameFiles : public CGameFixture
{
protected:
    // The folders are written straight into the parameters without starting a game, since the
    // confinement is read from them. The base SetUp has to run first because it creates the game
    // and m_folder.
    void SetUp() override
    {
        CGameFixture::SetUp();
        GameClient::StartParameter& start = game->getStartParameter();
        start.gameRootDir = path("games").c_str();
        start.gameTempDir = path("tmp").c_str();
        start.configPath = path("logs/").c_str();
        write("games/g1/file.txt", "inside");
        write("outside/secret.txt", "keep me");
        makeGameFolder("tmp");
        makeGameFolder("logs");
        // Makes games/g1/link/secret.txt the same file as outside/secret.txt: the path looks as if
        // it were inside, but its target is not.
        std::filesystem::create_symlink(m_folder / "outside", m_folder / "games/g1/link");
    }

    ZEPH::String path(const std::string& relative) const { return (m_folder / relative).string().c_str(); }
    bool exists(const std::string& relative) const { return std::filesystem::exists(m_folder / relative); }
};
}

TEST_F(CGameFiles, FileOperationsStayInsideTheGameDocumentAndTemporaryFolders)
{
    // Relative paths count from the current folder, which the base fixture sets to m_folder.
    // Refused rows escape by "..", by an absolute path, through the link, or with an empty name,
    // on the source or on the target side.
    struct Case
    {
        ZEPH::String from;
        ZEPH::String to;
        bool allowed;
    } cases[] = {
        {path("games/g1/file.txt"), path("games/g1/copy.txt"), true},
        {"games/g1/file.txt", "games/g1/relative.txt", true},
        {path("games/g1/file.txt"), path("tmp/copy.txt"), true},
        {path("games/g1/file.txt"), path("logs/copy.txt"), true},
        {"games/../outside/secret.txt", path("games/g1/stolen.txt"), false},
        {"../secret.txt", path("games/g1/stolen.txt"), false},
        {path("outside/secret.txt"), path("games/g1/stolen.txt"), false},
        {"/etc/hostname", path("games/g1/stolen.txt"), false},
        {path("games/g1/link/secret.txt"), path("games/g1/stolen.txt"), false},
        {path("games/g1/file.txt"), path("games/g1/link/planted.txt"), false},
        {path("games/g1/file.txt"), "/tmp/planted.txt", false},
        {"", path("games/g1/stolen.txt"), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.from.c_str()) + " -> " + c.to.c_str());
        EXPECT_EQ(game->copyDir(c.from, c.to), c.allowed);
        // The target tells the truth about the copy: it must exist when allowed and must not when
        // refused, whatever was returned.
        EXPECT_EQ(std::filesystem::exists(c.to.c_str()), c.allowed);
    }
    EXPECT_FALSE(exists("games/g1/stolen.txt"));
    // A copy through games/g1/link/planted.txt would have landed here.
    EXPECT_FALSE(exists("outside/planted.txt"));

    EXPECT_FALSE(game->deleteDir(path("games/g1/link/secret.txt")));
    // The link itself is refused too, not only what lies behind it.
    EXPECT_FALSE(game->deleteDir(path("games/g1/link")));
    EXPECT_FALSE(game->deleteDir("games/g1/../../outside"));
    EXPECT_FALSE(game->renameFile(path("games/g1/file.txt"), path("outside/moved.txt")));
    EXPECT_FALSE(game->renameFile(path("outside/secret.txt"), path("games/g1/moved.txt")));
    // Both the deletions and the rename from outside would have removed this file.
    EXPECT_TRUE(exists("outside/secret.txt"));

    // copy.txt was made by the first row above, so the accepted rename and deletion depend on that
    // loop having run.
    EXPECT_TRUE(game->renameFile(path("games/g1/copy.txt"), path("games/g1/renamed.txt")));
    EXPECT_TRUE(exists("games/g1/renamed.txt"));
    EXPECT_TRUE(game->deleteDir(path("games/g1/renamed.txt")));
    EXPECT_FALSE(exists("games/g1/renamed.txt"));
}

// The packer reads the game folder, writes checksums into it and a package into the output
// folder: a script names all three, and none may lie outside the folders scripts reach.
TEST_F(CGameFiles, PackingAGameFolderStaysInsideTheGameAndTemporaryFolders)
{
    write("outside/victim/data.txt", "keep me");
    // Each row has one bad part: the root, a game name that climbs out or follows the link, or an
    // output folder that is outside or empty.
    struct Case
    {
        ZEPH::String rootDir;
        ZEPH::String gameName;
        ZEPH::String outDir;
    } refused[] = {
        {path("outside"), "victim", path("tmp")},
        {path("games"), "../outside/victim", path("tmp")},
        {path("games"), "g1/link", path("tmp")},
        {path("games"), "g1", path("outside")},
        {path("games"), "g1", "../outside"},
        {path("games"), "g1", ""},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(std::string(c.rootDir.c_str()) + " " + c.gameName.c_str() + " -> " + c.outDir.c_str());
        EXPECT_EQ(game->onProcessGameFolderMobileEditor(c.rootDir, c.gameName, 0, c.outDir, "", ""),
                  ZEPH::ResourceMD5Maker::PackRefused);
    }
    // The checksums are written into the game folder itself, so a refusal must come before that
    // step and not only before the package.
    EXPECT_FALSE(exists("outside/victim/checksums.md5"));
    EXPECT_FALSE(exists("tmp/victim.zip"));
    EXPECT_FALSE(exists("outside/g1.zip"));

    // The same root, name and temporary folder that appear in the refused rows, now together, so
    // the refusals are not due to a packer that always refuses.
    EXPECT_EQ(game->onProcessGameFolderMobileEditor(path("games"), "g1", 0, path("tmp"), "", ""),
              ZEPH::ResourceMD5Maker::PackDone);
    EXPECT_TRUE(exists("tmp/g1.zip"));
}

// The game folder a restart names becomes one the file operations reach: a script never names
// one outside those it reaches now, nor the program's folder itself.
TEST_F(CGameFiles, ARestartNamesOnlyAFolderScriptsMayReach)
{
    const ZEPH::String root = game->getStartParameter().gameRootDir;
    // "g1" is a valid name, so each refusal here is due to the folder alone.
    for (const ZEPH::String& folder : {ZEPH::String("/"), ZEPH::String("."), ZEPH::String(""), ZEPH::String("../.."),
                                       path("outside"), path("games/g1/link")})
    {
        SCOPED_TRACE(folder.c_str());
        game->restartGame(folder, "g1", 1, false);
        EXPECT_FALSE(game->isResetRequested());
        EXPECT_EQ(game->getStartParameter().gameRootDir, root);
    }
    // Now the folder is good and the name leads out of it.
    game->restartGame(path("games"), "../outside", 1, false);
    EXPECT_FALSE(game->isResetRequested());
    // The refused restarts must not have widened what the file operations reach.
    EXPECT_FALSE(game->copyDir(path("outside/secret.txt"), path("games/g1/stolen.txt")));

    // The temporary folder is already within reach, so it may become the game folder.
    game->restartGame(path("tmp"), "g2", 1, false);
    EXPECT_TRUE(game->isResetRequested());
    EXPECT_EQ(game->getStartParameter().gameRootDir, path("tmp"));
}

TEST_F(CGameFiles, TransfersTakeOnlyConfinedPathsAndOtherwiseReachTheTransfer)
{
    std::vector<std::string> calls;
    GameClient::FileTransferCalls& transfer = game->getScriptHooks().fileTransfer;
    // These recorders replace the real transfer. A refused path must be stopped before any of them
    // is called.
    transfer.downTemplate = [&calls](const ZEPH::String& url, const ZEPH::String& target) {
        calls.push_back("template:" + std::string(url.c_str()) + ":" + target.c_str());
        return true;
    };
    transfer.setUploadParams = [&calls](const ZEPH::String& file, const ZEPH::String& url, const ZEPH::String& name,
                                        std::int32_t mode) {
        calls.push_back("params:" + std::string(file.c_str()) + ":" + url.c_str() + ":" + name.c_str() + ":" +
                        std::to_string(mode));
    };
    transfer.setUploadState = [&calls](std::int32_t state) { calls.push_back("state:" + std::to_string(state)); };
    transfer.startUpload = [&calls](auto, auto) { calls.push_back("start"); };

    EXPECT_FALSE(game->downTemplate("https://t.example/a.zip", path("outside/a.zip")));
    EXPECT_FALSE(game->downTemplate("https://t.example/a.zip", "../a.zip"));
    EXPECT_EQ(game->upload("https://u.example", path("outside/secret.txt"), "name", 3), 0);
    // Mode 3 packs and sends the folder the game name names beside the file.
    EXPECT_EQ(game->upload("https://u.example", "games/g1/file.txt", "../../outside", 3), 0);
    EXPECT_TRUE(calls.empty());

    EXPECT_TRUE(game->downTemplate("https://t.example/a.zip", path("tmp/a.zip")));
    // An accepted upload returns 0 as well, so only the recorded calls distinguish it from a
    // refused one.
    EXPECT_EQ(game->upload("https://u.example", "games/g1/file.txt", "name", 3), 0);
    game->setUploadState(5);
    // The upload sets its parameters, resets the state to 0 and then starts, in that order; the 5
    // comes from the separate call. The relative file name is passed on as given.
    EXPECT_EQ(calls, (std::vector<std::string>{"template:https://t.example/a.zip:" + std::string(path("tmp/a.zip").c_str()),
                                               "params:games/g1/file.txt:https://u.example:name:3", "state:0", "start",
                                               "state:5"}));
}
