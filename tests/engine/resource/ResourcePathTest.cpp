#include "engine/resource/ResourcePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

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

// Links are followed, from the working folder for a relative path, also to files not made yet.
TEST(ResourcePath, ResolvedContainmentFollowsLinks)
{
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / ("pelorin_resolved_" + std::to_string(::getpid()));
    fs::create_directories(base / "game" / "inside");
    fs::create_directories(base / "outside");
    fs::create_directory_symlink(base / "outside", base / "game" / "out");
    const fs::path previous = fs::current_path();
    fs::current_path(base / "game");
    const ZEPH::String game((base / "game").string().c_str());
    struct Case
    {
        ZEPH::String path;
        bool inside;
    } cases[] = {
        {"new.bin", true},
        {"inside/later/new.bin", true},
        {game + "/inside/new.bin", true},
        {"out/new.bin", false},
        {game + "/out/new.bin", false},
        {game + "/inside/../out", false},
        // On this system a backslash is part of a name: "x\\..\\game" is a folder beside the game.
        {game + "/../x\\..\\game/new.bin", false},
        {game + "/inside\\..\\new.bin", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path.c_str());
        EXPECT_EQ(ResourcePath::resolvesInsideAny(c.path, {"", game + "/"}), c.inside);
    }
    EXPECT_FALSE(ResourcePath::resolvesInsideAny("new.bin", {""}));
    fs::current_path(previous);
    fs::remove_all(base);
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
