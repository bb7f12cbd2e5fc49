#include "platform/watch/FolderFileStamps.h"
#include "tests/support/StaleTempFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace Platform
{
namespace
{
namespace fs = std::filesystem;
using Action = DirectoryChange::Action;
using Changes = std::vector<std::pair<Action, std::string>>;

void write(const fs::path& path, const char* text, bool append = false)
{
    std::ofstream out(path, append ? std::ios::app : std::ios::trunc);
    out << text;
}

// What a look tells; refused names the paths whose change is refused.
Changes lookAgain(FolderFileStamps& stamps, const std::vector<std::string>& refused = {})
{
    Changes told;
    stamps.lookAgain([&](const DirectoryChange& change) {
        told.emplace_back(change.action, change.relativePath);
        return std::find(refused.begin(), refused.end(), change.relativePath) == refused.end();
    });
    return told;
}

class TemporaryTree
{
public:
    TemporaryTree()
    {
        m_root = TestSupport::makeTempFolder("pelorin-stamps-");
    }
    ~TemporaryTree()
    {
        if (!m_root.empty())
            fs::remove_all(m_root);
    }
    const fs::path& root() const { return m_root; }

private:
    fs::path m_root;
};
}

// Files added, removed, written and renamed directly in the chosen folders are told in path
// order, once; a folder made later counts, a folder below one or outside them does not, and a
// file whose change was noted is not told again.
TEST(FolderFileStamps, ALookAgainTellsWhatChangedInTheFoldersSinceTheLastLook)
{
    const TemporaryTree tree;
    const fs::path& root = tree.root();
    ASSERT_FALSE(root.empty());
    fs::create_directories(root / "loc" / "below");
    fs::create_directories(root / "other");
    for (const char* name : {"loc/written", "loc/removed", "loc/renamed", "loc/noted", "loc/kept", "other/o"})
        write(root / name, "x");
    FolderFileStamps stamps;
    stamps.take(root.string(), {"loc/", "later/"});

    write(root / "loc" / "written", "more", true);
    fs::remove(root / "loc" / "removed");
    fs::rename(root / "loc" / "renamed", root / "loc" / "to");
    write(root / "loc" / "added", "x");
    write(root / "loc" / "noted", "more", true);
    stamps.note("loc/noted");
    write(root / "loc" / "below" / "deep", "x");
    write(root / "other" / "o", "more", true);
    fs::create_directories(root / "later");
    write(root / "later" / "f", "x");

    const Changes expected = {
        {Action::Added, "later/f"},   {Action::Added, "loc/added"},      {Action::Removed, "loc/removed"},
        {Action::Removed, "loc/renamed"}, {Action::Added, "loc/to"}, {Action::Modified, "loc/written"},
    };
    EXPECT_EQ(lookAgain(stamps), expected);
    EXPECT_TRUE(lookAgain(stamps).empty());
}

// A change its receiver had no room for is told again by the next look, as it then stands, and
// only it: an added file still as added, a removed one as removed, a written one as written.
TEST(FolderFileStamps, AChangeRefusedIsToldAgainByTheNextLook)
{
    const TemporaryTree tree;
    const fs::path& root = tree.root();
    ASSERT_FALSE(root.empty());
    fs::create_directories(root / "loc");
    for (const char* name : {"loc/written", "loc/removed", "loc/kept"})
        write(root / name, "x");
    FolderFileStamps stamps;
    stamps.take(root.string(), {"loc/"});

    write(root / "loc" / "written", "more", true);
    fs::remove(root / "loc" / "removed");
    write(root / "loc" / "added", "x");
    write(root / "loc" / "kept", "more", true);
    const Changes all = {
        {Action::Added, "loc/added"},
        {Action::Modified, "loc/kept"},
        {Action::Removed, "loc/removed"},
        {Action::Modified, "loc/written"},
    };
    EXPECT_EQ(lookAgain(stamps, {"loc/added", "loc/removed", "loc/written"}), all);
    const Changes refused = {
        {Action::Added, "loc/added"},
        {Action::Removed, "loc/removed"},
        {Action::Modified, "loc/written"},
    };
    EXPECT_EQ(lookAgain(stamps), refused);
    EXPECT_TRUE(lookAgain(stamps).empty());
}
}
