#include "platform/watch/FolderFileStamps.h"

#include <gtest/gtest.h>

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

Changes changesOf(const std::vector<DirectoryChange>& changes)
{
    Changes out;
    for (const DirectoryChange& change : changes)
        out.emplace_back(change.action, change.relativePath);
    return out;
}
}

// Files added, removed, written and renamed directly in the chosen folders are told in path
// order, once; a folder made later counts, a folder below one or outside them does not, and a
// file whose change was noted is not told again.
TEST(FolderFileStamps, ALookAgainTellsWhatChangedInTheFoldersSinceTheLastLook)
{
    char pattern[] = "/tmp/pelorin-stamps-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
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
    EXPECT_EQ(changesOf(stamps.lookAgain()), expected);
    EXPECT_TRUE(stamps.lookAgain().empty());
    fs::remove_all(root);
}
}
