/*
 * Runs ResourceMD5Maker on game folders made in a temporary directory and judges the package,
 * checksum list, upload records and printed text it leaves. The fixture writes files below m_game,
 * then a test calls processGameFolder, which leaves art to the uploader and packs the rest, or
 * packGameFolder, which packs art as well. FakeUploader has to be registered before
 * processGameFolder runs, and calls back into ResourceMD5Maker to record what it stored or failed
 * to store. zipFiles and readFile bring the results back for comparison with hashes from md5Of.
 */
#include "engine/pack/ResourceMD5Maker.h"

#include "engine/checksum/MD5.h"
#include "engine/pack/ArtResourceUploader.h"
#include "engine/util/PathUtil.h"
#include "platform/zip/ZipFile.h"
#include "tests/support/StaleTempFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
namespace fs = std::filesystem;
using Names = std::set<std::string>;

std::string md5Of(const std::string& text)
{
    // The length is passed along, so text with zero bytes is hashed whole. The digest is copied
    // into the returned string before the temporary that owns it goes away.
    return MD5(String(text.data(), text.size())).hexdigest().c_str();
}

// Reads in binary, so the \r\n line ends of the records compare exactly. A missing file gives an
// empty string, the same as an empty one, so tests that care about absence ask fs::exists.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The file entries of a zip (folder entries left out) with their contents.
std::map<std::string, std::string> zipFiles(const fs::path& path)
{
    std::map<std::string, std::string> files;
    Platform::ZipFile zip;
    // Existence is tested first because open also accepts a path where no file is yet, as
    // writeFixture uses it to make a zip. A missing package thus gives an empty map.
    if (!fs::exists(path) || !zip.open(path.string()))
        return files;
    for (std::uint64_t i = 0; i < zip.entryCount(); ++i)
    {
        const std::string name = zip.entryName(i);
        if (!name.empty() && name.back() != '/')
            zip.read(i, files[name]);
    }
    zip.close();
    return files;
}

Names namesOf(const std::map<std::string, std::string>& files)
{
    Names names;
    for (const auto& [name, content] : files)
        names.insert(name);
    return names;
}

// Stores every art file but those named "fail.png"; counts the calls.
class FakeUploader : public ArtResourceUploader
{
public:
    void processAllArtResource(const StringVector& fullPaths, const StringVector& md5s) override
    {
        // The two lists run in parallel: md5s[i] is the hash of fullPaths[i].
        for (std::size_t i = 0; i < fullPaths.size(); ++i)
            store(fullPaths[i], md5s[i]);
        // Asks for a second packing while processGameFolder is still waiting for this call to
        // return. The answer is kept for the test, which expects PackBusy.
        busyAnswer = ResourceMD5Maker::packGameFolder("/tmp", "any", 0, "/tmp/elsewhere");
    }
    void uploadSingleFile(const String& fullPath) override
    {
        // Both upload calls end in store, so stored holds what either of them saved, while this
        // counter tells how often the single one was used.
        ++singleUploads;
        store(fullPath, ResourceMD5Maker::fileMD5(fullPath));
    }

    std::vector<std::string> stored;
    int singleUploads = 0;
    std::int32_t busyAnswer = -1;

private:
    void store(const String& fullPath, const String& md5)
    {
        String md5Copy;
        String relPath;
        // Called for relPath, the path inside the game folder under which the upload is recorded.
        // The returned answer and the hash are not used.
        ResourceMD5Maker::needUpload(fullPath, md5Copy, relPath);
        if (PathUtil::GetFileName(fullPath, true) == "fail.png")
        {
            // A failure is reported with the full path, a success below with the relative one.
            // Returning here keeps the file out of stored and out of the records.
            ResourceMD5Maker::recordUploadFailed(fullPath, md5);
            return;
        }
        stored.push_back(relPath.c_str());
        ResourceMD5Maker::recordUploaded(relPath, md5);
    }
};

class ResourceMD5MakerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = TestSupport::makeTempFolder("pelorin-pack-");
        m_game = m_root / "mygame";
        fs::create_directories(m_game);
        // The output folder lies beside the game folder, not in it, because packGameFolder refuses
        // to pack into the game folder.
        fs::create_directories(m_root / "out");
    }

    void TearDown() override
    {
        // The uploader is a local variable of a test while ResourceMD5Maker holds its address, so
        // the address must be cleared before another test runs.
        ResourceMD5Maker::setArtResourceUploader(nullptr);
        fs::remove_all(m_root);
    }

    void write(const std::string& relative, const std::string& content)
    {
        const fs::path file = m_game / relative;
        fs::create_directories(file.parent_path());
        // Binary mode keeps \r\n as written. The temporary stream is closed at the end of the
        // statement, so the file is complete when write returns.
        std::ofstream(file, std::ios::binary) << content;
    }

    // The game folder of the packing cases: code, art, empty and skipped files, excluded
    // folders, terrain files and a logic package.
    void writeFixture()
    {
        write("main.lua", "print('hi')");
        write("empty.txt", "");
        write("archive.ZIP", "not packed");
        // The upper-case extension still has to count as art, just as archive.ZIP has to be
        // skipped as a zip.
        write("model.PNG", "model art");
        write("same1.png", "shared art");
        // Same content and so the same hash as same1.png. Both must still be uploaded and recorded
        // under their own paths.
        write("sub/same2.png", "shared art");
        write("kept.png", "kept art");
        write("fail.png", "failing art");
        write("ui/icons/a.png", "icon");
        // A .git or tools folder is left out only at the top of the game folder. The two files
        // below deep have the same folder names and must be packed.
        write(".git/config", "git");
        write("deep/.git/x.txt", "deep git");
        write("deep/tools/y.txt", "deep tools");
        // Lists ui/icons, so the art in it is packed with the code and not uploaded. The comment
        // line, the \r\n ends and the leading space test the reading of the list.
        write("tools/non_dynamic_folders.cfg", "# comment\r\nui/icons\r\n ui/other\r\n");
        // The hash of kept.png matches its file, so it needs no upload. The record of old/gone.png
        // stays although no such file exists, and the line without "=" is dropped.
        write("tools/game_res_config_s.txt", "kept.png=" + md5Of("kept art") + "\r\nold/gone.png=abc\r\nbroken line\r\n");
        write("terrain/a/b.dat", "terrain b");
        write("terrain/a/c/d.dat", "terrain d");
        write("terrain/top.dat", "terrain top");
        write("Logic/logic_version", "logic_1.zip");
        Platform::ZipFile logic;
        // A failed ASSERT leaves only writeFixture, not the test that called it, which then goes
        // on and reports further failures.
        ASSERT_TRUE(logic.open((m_game / "Logic" / "logic_1.zip").string()));
        const std::string script = "return 1";
        const std::string existing = "from logic";
        const std::string escape = "escaped";
        logic.write("scripts/logic.lua", script.data(), script.size());
        // The game already has a main.lua, and that one must win over the copy in the logic
        // package.
        logic.write("main.lua", existing.data(), existing.size());
        // Unpacked as named, this would land in m_root, beside the game folder. The test checks
        // that no such file appears there.
        logic.write("../escape.txt", escape.data(), escape.size());
        ASSERT_TRUE(logic.close());
    }

    String str(const fs::path& path) const { return String(path.string().c_str()); }

    // md5sum judges the checksum list from inside the game folder.
    bool checksumsVerify() const
    {
        // The list names files relative to the game folder, hence the cd. md5sum fails on a wrong
        // hash or a listed file that is missing, but does not notice files absent from the list,
        // so tests check the names separately.
        const std::string command = "cd '" + m_game.string() + "' && md5sum -c --quiet checksums.md5 >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    fs::path m_root;
    fs::path m_game;
};

TEST_F(ResourceMD5MakerTest, ProcessGameFolderPacksCodeAndRecordsUploadedArt)
{
    writeFixture();
    FakeUploader uploader;
    ResourceMD5Maker::setArtResourceUploader(&uploader);
    testing::internal::CaptureStdout();
    ResourceMD5Maker::processGameFolder(str(m_root), "mygame", 7, str(m_root / "out"), true);
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(uploader.busyAnswer, ResourceMD5Maker::PackBusy);
    // Sorted so that the test does not depend on the order in which files were handed to the
    // uploader.
    std::sort(uploader.stored.begin(), uploader.stored.end());
    EXPECT_EQ(uploader.stored, (std::vector<std::string>{"model.PNG", "same1.png", "sub/same2.png"}));
    EXPECT_EQ(uploader.singleUploads, 1);
    EXPECT_NE(printed.find("Followings are file that upload failed: \n\t " + (m_game / "fail.png").string() + " \n"),
              std::string::npos);

    const auto files = zipFiles(m_root / "out" / "mygame.zip");
    // Uploaded art is absent, and so is kept.png, which needed no upload, and fail.png, whose
    // upload failed. The generated records, terrain list and checksum list are packed along.
    EXPECT_EQ(namesOf(files), (Names{"checksums.md5", "deep/.git/x.txt", "deep/tools/y.txt", "game_res_config.txt",
                                     "main.lua", "scripts/logic.lua", "terrain/a/b.dat", "terrain/a/c/d.dat",
                                     "terrain/terrain_files.json", "terrain/top.dat", "ui/icons/a.png"}));

    // The records come sorted by path, one "path=hash" on each line. There is none for fail.png,
    // so a failed upload is not taken for a finished one.
    const std::string records = "kept.png=" + md5Of("kept art") + "\r\nmodel.PNG=" + md5Of("model art") +
                                "\r\nold/gone.png=abc\r\nsame1.png=" + md5Of("shared art") +
                                "\r\nsub/same2.png=" + md5Of("shared art") + "\r\n";
    EXPECT_EQ(readFile(m_game / "game_res_config.txt"), records);
    EXPECT_EQ(files.at("game_res_config.txt"), records);
    // The copy in tools is the file that writeFixture filled with the earlier records, so it must
    // be brought up to date for the next run.
    EXPECT_EQ(readFile(m_game / "tools" / "game_res_config_s.txt"), records);

    // Each folder directly below terrain becomes a key with its files listed relative to it, so
    // terrain/a/c/d.dat appears as c/d.dat under a. top.dat lies in no such folder and is not
    // listed.
    const std::string terrain = R"({"a":["b.dat","c/d.dat"]})";
    EXPECT_EQ(readFile(m_game / "terrain" / "terrain_files.json"), terrain);
    EXPECT_EQ(files.at("terrain/terrain_files.json"), terrain);

    // The logic package was unpacked beside the game (existing files kept) and removed.
    EXPECT_FALSE(fs::exists(m_game / "Logic"));
    EXPECT_EQ(readFile(m_game / "scripts" / "logic.lua"), "return 1");
    EXPECT_EQ(readFile(m_game / "main.lua"), "print('hi')");
    EXPECT_FALSE(fs::exists(m_root / "escape.txt"));

    const std::string checksums = readFile(m_game / "checksums.md5");
    EXPECT_EQ(files.at("checksums.md5"), checksums);
    EXPECT_TRUE(checksumsVerify());
    // Hashes the final text of the records, which shows that they were written before the
    // checksums were taken.
    EXPECT_NE(checksums.find(md5Of(records) + " *game_res_config.txt\n"), std::string::npos);
    // The terrain list has to be the last entry. In sorted order ui/icons/a.png would follow it,
    // so the list is not simply sorted by path.
    EXPECT_EQ(checksums.substr(checksums.size() - std::string(" *terrain/terrain_files.json\n").size()),
              " *terrain/terrain_files.json\n");
    EXPECT_EQ(checksums.find("empty.txt"), std::string::npos);
}

TEST_F(ResourceMD5MakerTest, ProcessGameFolderWithoutUploaderWritesNoRecordsAndPacksIntoTheGameFolder)
{
    write("main.lua", "code");
    write("art.png", "art");
    testing::internal::CaptureStdout();
    // The trailing slash on the root must make no difference, and an empty output folder means
    // that the package goes into the game folder.
    ResourceMD5Maker::processGameFolder(str(m_root) + "/", "mygame", 0, "", false);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("art.png"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_game / "game_res_config.txt"));
    EXPECT_EQ(namesOf(zipFiles(m_game / "mygame.zip")), (Names{"checksums.md5", "main.lua"}));
    EXPECT_TRUE(checksumsVerify());
}

TEST_F(ResourceMD5MakerTest, PackGameFolderPacksEveryFileWithItsChecksums)
{
    writeFixture();
    ASSERT_EQ(ResourceMD5Maker::packGameFolder(str(m_root), "mygame", 0, str(m_root / "out")), ResourceMD5Maker::PackDone);
    const auto files = zipFiles(m_root / "out" / "mygame.zip");
    // Art is packed here, even fail.png, and neither upload records nor a terrain list is made.
    // scripts/logic.lua shows that this call unpacks the logic package as well.
    EXPECT_EQ(namesOf(files),
              (Names{"checksums.md5", "deep/.git/x.txt", "deep/tools/y.txt", "fail.png", "kept.png", "main.lua",
                     "model.PNG", "same1.png", "scripts/logic.lua", "sub/same2.png", "terrain/a/b.dat",
                     "terrain/a/c/d.dat", "terrain/top.dat", "ui/icons/a.png"}));
    EXPECT_EQ(files.at("model.PNG"), "model art");
    EXPECT_TRUE(checksumsVerify());
    EXPECT_FALSE(fs::exists(m_game / "game_res_config.txt"));

    // Packing again replaces the package.
    fs::remove(m_game / "kept.png");
    ASSERT_EQ(ResourceMD5Maker::packGameFolder(str(m_root), "mygame", 0, str(m_root / "out")), ResourceMD5Maker::PackDone);
    EXPECT_EQ(zipFiles(m_root / "out" / "mygame.zip").count("kept.png"), 0u);
}

TEST_F(ResourceMD5MakerTest, PackGameFolderAnswerCodes)
{
    // The folder holds only a .md5 file and an empty file, both skipped, so there is nothing to
    // pack.
    write("only.md5", "skipped");
    write("empty.lua", "");
    struct Case
    {
        String outDir;
        std::int32_t expected;
    };
    // The game folder is the same for all cases, so the first three answers also show that a bad
    // output folder is reported ahead of having nothing to pack.
    const Case cases[] = {
        {str(m_game), ResourceMD5Maker::PackIntoGameFolder},
        {str(m_game) + "/", ResourceMD5Maker::PackIntoGameFolder},
        {str(m_root / "missing"), ResourceMD5Maker::PackZipNotCreated},
        {str(m_root / "out"), ResourceMD5Maker::PackNothingToPack},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.outDir.c_str());
        EXPECT_EQ(ResourceMD5Maker::packGameFolder(str(m_root), "mygame", 0, c.outDir), c.expected);
    }
    // A run that ends without a package must leave neither an empty zip nor a checksum list
    // behind.
    EXPECT_FALSE(fs::exists(m_root / "out" / "mygame.zip"));
    EXPECT_FALSE(fs::exists(m_game / "checksums.md5"));
}

TEST_F(ResourceMD5MakerTest, LogicVersionNamingAFileOutsideLogicIsRefused)
{
    write("Logic/logic_version", "../outside.zip");
    EXPECT_EQ(ResourceMD5Maker::packGameFolder(str(m_root), "mygame", 0, str(m_root / "out")),
              ResourceMD5Maker::PackNothingToPack);
    // Logic stays when its package is refused, whereas a successful unpacking removes it. The
    // version file is not packed either, hence the answer above.
    EXPECT_TRUE(fs::exists(m_game / "Logic" / "logic_version"));
}

// A link in the game folder may lead anywhere: a file or folder it leads to outside is not packed
// (and so never uploaded), and the packer's own files are not written through one, while a link
// that stays inside is packed as its file.
TEST_F(ResourceMD5MakerTest, LinksLeadingOutsideTheGameFolderAreNeitherPackedNorWrittenThrough)
{
    fs::create_directories(m_root / "secret");
    std::ofstream(m_root / "secret" / "key.txt") << "secret";
    std::ofstream(m_root / "victim.txt") << "victim";
    write("main.lua", "print('hi')");
    write("sub/inner.lua", "return 2");
    fs::create_symlink(m_root / "secret" / "key.txt", m_game / "key.txt");
    fs::create_directory_symlink(m_root / "secret", m_game / "linked");
    // The same outside folder is linked once at the top and once below sub, so links must be
    // judged at every depth and not only in the first folder.
    fs::create_directory_symlink(m_root / "secret", m_game / "sub" / "linked");
    fs::create_symlink(m_game / "main.lua", m_game / "alias.lua");
    // Occupies the name under which the packer writes its checksum list. Writing through the link
    // would replace the text of victim.txt.
    fs::create_symlink(m_root / "victim.txt", m_game / "checksums.md5");

    ASSERT_EQ(ResourceMD5Maker::packGameFolder(str(m_root), "mygame", 0, str(m_root / "out")), ResourceMD5Maker::PackDone);
    const auto files = zipFiles(m_root / "out" / "mygame.zip");
    // checksums.md5 is absent because its name is taken by the link, yet packing still answers
    // PackDone. alias.lua leads to a file inside the game folder and is packed with that file's
    // content.
    EXPECT_EQ(namesOf(files), (Names{"alias.lua", "main.lua", "sub/inner.lua"}));
    EXPECT_EQ(files.at("alias.lua"), "print('hi')");
    EXPECT_EQ(readFile(m_root / "victim.txt"), "victim");
}
}
}
