#include "engine/resource/ResourcePath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ZEPH::ResourcePath;

TEST(ResourcePath, ContainmentOfOutsideNames)
{
    struct Case
    {
        const char* name;
        bool inside;
    } cases[] = {
        {"a/b.txt", true},       {"a/../b.txt", true},   {"./a", true},         {"a/./../b", true},
        {"../a", false},         {"a/../../b", false},   {"a\\..\\..\\b", false}, {"/etc/passwd", false},
        {"C:/Windows", false},   {"\\\\server\\x", false}, {"..", false},      {"", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResourcePath::staysInside(c.name), c.inside);
    }
}

TEST(ResourcePath, FolderContainmentAfterNormalising)
{
    EXPECT_TRUE(ResourcePath::isUnder("/game/a/../b.txt", "/game/"));
    EXPECT_FALSE(ResourcePath::isUnder("/game/../etc/passwd", "/game"));
    EXPECT_FALSE(ResourcePath::isUnder("/gamer/x", "/game"));
    EXPECT_TRUE(ResourcePath::isUnder("/game", "/game"));
    EXPECT_FALSE(ResourcePath::isUnder("/x", ""));
    // Folders that normalise to nothing contain nothing.
    for (const char* folder : {"./", ".", "a/..", "./a/../"})
    {
        SCOPED_TRACE(folder);
        EXPECT_FALSE(ResourcePath::isUnder("/etc/passwd", folder));
        EXPECT_FALSE(ResourcePath::isUnder("x.txt", folder));
    }
    EXPECT_TRUE(ResourcePath::isUnder("./a/x.txt", "a"));
}

TEST(ResourcePath, NormalisedPathsNormaliseToThemselves)
{
    const struct
    {
        const char* path;
        const char* expected;
    } cases[] = {
        {"./C:", "./C:"}, {"a/../C:/x", "./C:/x"}, {"C:", "C:/"}, {"c:\\a\\..\\b", "c:/b"},
        {"/..", "/"},     {"../a", "../a"},         {"a//./b/", "a/b"}, {"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ResourcePath::normalise(c.path), c.expected);
    }
    // Every path of up to five characters from the characters that matter.
    const std::string alphabet = "./\\C:a";
    std::vector<std::string> paths{""};
    for (std::size_t first = 0; first < paths.size() && paths[first].size() < 5; ++first)
        for (const char c : alphabet)
            paths.push_back(paths[first] + c);
    for (const std::string& path : paths)
    {
        const ZEPH::String once = ResourcePath::normalise(path.c_str());
        ASSERT_EQ(ResourcePath::normalise(once), once) << "from " << path;
    }
}
