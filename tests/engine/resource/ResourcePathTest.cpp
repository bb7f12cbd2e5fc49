#include "engine/resource/ResourcePath.h"

#include <gtest/gtest.h>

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
}
