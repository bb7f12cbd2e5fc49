/*
 * Runs the file-system layer against a real temporary folder: separators, letter case, links, free
 * space and pattern search. The fixture makes a folder for each test and removes it afterwards.
 * Most starting states are built with the standard library, so that the layer under test does not
 * vouch for itself.
 */
#include "platform/fs/DirectoryListing.h"
#include "platform/fs/FileSystem.h"
#include "tests/support/StaleTempFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace Platform
{
class FileSystemFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        m_root = TestSupport::makeTempFolder("pelorin-fs-");
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    // The path with '\' separators, as engine callers may give it.
    std::string windowsPath(const std::string& relative) const
    {
        // The root is converted along with the relative part, so the call gets no forward slash at
        // all.
        std::string path = (m_root / relative).string();
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }

    std::filesystem::path m_root;
};

TEST_F(FileSystemFiles, CallsTakeBackslashes)
{
    ASSERT_TRUE(FileSystem::makeDirectory(windowsPath("dir")));
    // A folder that already exists counts as a failure, and so does a missing parent, which is not
    // created on the way.
    EXPECT_FALSE(FileSystem::makeDirectory(windowsPath("dir")));
    EXPECT_FALSE(FileSystem::makeDirectory(windowsPath("no/parent")));

    std::FILE* file = FileSystem::openFile(windowsPath("dir/f.txt"), "wb");
    ASSERT_NE(nullptr, file);
    std::fputs("hello", file);
    std::fclose(file);

    FileSystem::Status status;
    ASSERT_TRUE(FileSystem::getStatus(windowsPath("dir/f.txt"), status));
    EXPECT_FALSE(status.bDirectory);
    EXPECT_EQ(5u, status.nSize);
    ASSERT_TRUE(FileSystem::getStatus(windowsPath("dir"), status));
    EXPECT_TRUE(status.bDirectory);
    EXPECT_FALSE(FileSystem::getStatus(windowsPath("missing"), status));

    EXPECT_TRUE(FileSystem::copyFile(windowsPath("dir/f.txt"), windowsPath("copy.txt")));
    // Copying a file onto itself must fail and leave it whole, as the rename below still needs it.
    EXPECT_FALSE(FileSystem::copyFile(windowsPath("copy.txt"), windowsPath("copy.txt")));
    EXPECT_TRUE(FileSystem::rename(windowsPath("copy.txt"), windowsPath("dir/moved.txt")));

    std::vector<std::string> names;
    DirectoryListing listing(windowsPath("dir"));
    ASSERT_TRUE(listing.isOpen());
    for (std::string name; listing.next(name);)
        names.push_back(name);
    // A directory is listed in no set order, so the names are sorted before the comparison. The
    // exact match also shows that "." and ".." are left out.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"f.txt", "moved.txt"}), names);
    EXPECT_FALSE(DirectoryListing(windowsPath("missing")).isOpen());

    // Each removal refuses the other's kind of entry. The files go first because the folder has to
    // be empty before it can be removed.
    EXPECT_FALSE(FileSystem::removeFile(windowsPath("dir")));
    EXPECT_FALSE(FileSystem::removeDirectory(windowsPath("dir/f.txt")));
    EXPECT_TRUE(FileSystem::removeFile(windowsPath("dir/f.txt")));
    EXPECT_TRUE(FileSystem::removeFile(windowsPath("dir/moved.txt")));
    EXPECT_TRUE(FileSystem::removeDirectory(windowsPath("dir")));
    EXPECT_FALSE(std::filesystem::exists(m_root / "dir"));
}

TEST_F(FileSystemFiles, LinksAreReportedAsLinks)
{
    std::filesystem::create_directory(m_root / "target");
    std::filesystem::create_directory_symlink(m_root / "target", m_root / "link");
    std::filesystem::create_symlink(m_root / "nowhere", m_root / "dangling");
    EXPECT_TRUE(FileSystem::isLink(windowsPath("link")));
    EXPECT_TRUE(FileSystem::isLink(windowsPath("dangling")));
    EXPECT_FALSE(FileSystem::isLink(windowsPath("target")));
    FileSystem::Status status;
    // The status is that of the link's target, so a link to a folder reads as a folder and a
    // dangling link has no status, though isLink still sees it.
    EXPECT_TRUE(FileSystem::getStatus(windowsPath("link"), status));
    EXPECT_TRUE(status.bDirectory);
    EXPECT_FALSE(FileSystem::getStatus(windowsPath("dangling"), status));
    // A link, a dot part and another case name the folder itself; a dangling link names nothing.
    EXPECT_TRUE(FileSystem::isSameEntry(windowsPath("link"), windowsPath("target")));
    EXPECT_TRUE(FileSystem::isSameEntry(windowsPath("link/."), windowsPath("TARGET")));
    // The ".." applies after the link is followed, so this path names the target's parent, which
    // is the test's root.
    EXPECT_FALSE(FileSystem::isSameEntry(windowsPath("link"), windowsPath("link/..")));
    EXPECT_FALSE(FileSystem::isSameEntry(windowsPath("dangling"), windowsPath("dangling")));
    // Removing a link to a directory removes the link only.
    EXPECT_TRUE(FileSystem::removeFile(windowsPath("link")));
    EXPECT_TRUE(std::filesystem::is_directory(m_root / "target"));
}

TEST_F(FileSystemFiles, SpaceToFillIsThatOfTheNearestFolderThatExistsLessTheKeptMargin)
{
    // Other programs write meanwhile: the answers agree within a drift.
    constexpr std::uint64_t kDrift = std::uint64_t(1) << 30;
    const std::uint64_t available = std::filesystem::space(m_root).available;
    // The values are unsigned: without this check a nearly full disk would make the subtraction
    // below wrap round.
    ASSERT_GT(available, FileSystem::kKeptFreeBytes + kDrift);
    const std::uint64_t expected = available - FileSystem::kKeptFreeBytes;
    // The first path is the test's folder itself. The other two do not exist, so the answer must
    // come from that folder as their nearest existing ancestor, through either separator and past
    // ".." parts.
    for (const char* path : {"", "not\\made\\yet", "not/made/yet/../../again"})
    {
        SCOPED_TRACE(path);
        const std::uint64_t room = FileSystem::spaceToFill(windowsPath(path));
        // The smaller is taken from the larger, since an unsigned difference the other way would
        // be huge.
        EXPECT_LT(room > expected ? room - expected : expected - room, kDrift);
    }
}

TEST(FileSystem, CurrentDirectory)
{
    EXPECT_EQ(std::filesystem::current_path().string(), FileSystem::currentDirectory());
}

TEST_F(FileSystemFiles, NamesAreFoundIgnoringCaseWhenTheExactOneIsMissing)
{
    std::filesystem::create_directories(m_root.string() + "/Data/Sub");
    std::ofstream(m_root.string() + "/Data/Sub/File.TXT") << "content";
    std::ofstream(m_root.string() + "/Data/x.txt") << "lower";
    // Two names that differ in case alone need a case-sensitive file system. Their sizes, 5 and 6
    // bytes, tell which one was found.
    std::ofstream(m_root.string() + "/Data/X.txt") << "upper!";

    Platform::FileSystem::Status status;
    EXPECT_TRUE(Platform::FileSystem::getStatus(m_root.string() + "/data/sub/FILE.txt", status));
    EXPECT_EQ(status.nSize, 7u);
    EXPECT_TRUE(Platform::FileSystem::getStatus(m_root.string() + "/Data/X.txt", status));
    EXPECT_EQ(status.nSize, 6u); // the exact name first

    std::FILE* file = Platform::FileSystem::openFile(m_root.string() + "/DATA/sub/file.txt", "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // Parts that exist take their spelling on disk; the last one does not exist yet and keeps the
    // caller's, so a new file can be created at the result.
    EXPECT_EQ(Platform::FileSystem::resolvePath(m_root.string() + "/data/SUB/new.txt"), m_root.string() + "/Data/Sub/new.txt");
    EXPECT_FALSE(Platform::FileSystem::getStatus(m_root.string() + "/data/none/file.txt", status));
}

TEST_F(FileSystemFiles, PatternSearchIgnoresCase)
{
    std::filesystem::create_directories(m_root.string() + "/P/dir");
    std::ofstream(m_root.string() + "/P/a.PNG") << "a";
    std::ofstream(m_root.string() + "/P/b.txt") << "b";
    std::ofstream(m_root.string() + "/P/.hidden.png") << "h";
    std::vector<std::string> names;
    // Folder and extension both differ in case from the pattern. The hidden file is expected too,
    // marked by its flag and not left out.
    for (const auto& match : Platform::FileSystem::findMatches(m_root.string() + "/p/*.png"))
        names.push_back(match.name + (match.bHidden ? "(hidden)" : ""));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden.png(hidden)", "a.PNG"}));
    const auto dirs = Platform::FileSystem::findMatches(m_root.string() + "/P/d?r");
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_TRUE(dirs[0].bDirectory);
}
}
