#include "client/mappackage/MapPackageLayout.h"

#include <gtest/gtest.h>

namespace GameClient
{
namespace
{
TEST(MapPackageLayout, PathsFollowTheFieldsAndTheAddress)
{
    const MapPackageLayout layout{"demo", "./game", "./gameTmp/", "https://cdn.example/maps/v3/pkg.zip", 3};
    EXPECT_EQ(layout.mapFolder(), "./game/demo");
    EXPECT_EQ(layout.tempFolder(), "./gameTmp/demo");
    EXPECT_EQ(layout.packageFile(), "./gameTmp/demo/demo.zip");
    EXPECT_EQ(layout.versionFile(), "./gameTmp/demo/version");
    EXPECT_EQ(layout.downloadFile(), "./gameTmp/demo/demo.zip.download");
    EXPECT_EQ(layout.checksumList(), "./game/demo/checksums.md5");
}

TEST(MapPackageLayout, TheDownloadFileNameIsTheAddressesLastUsableComponent)
{
    struct Case
    {
        const char* url;
        const char* expected;
    };
    const Case cases[] = {
        {"https://cdn.example/maps/pkg.zip", "pkg.zip"},
        {"https://cdn.example\\maps\\pkg.zip", "pkg.zip"},
        {"https://cdn.example/maps/", ""},
        {"https://cdn.example/maps/.", ""},
        {"https://cdn.example/maps/..", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(MapPackageLayout::downloadFileName(c.url), c.expected);
    }
}

TEST(MapPackageLayout, AGameNameMustNameOneFolder)
{
    for (const char* name : {"demo", "my game", ".demo", "demo..v2"})
        EXPECT_TRUE(MapPackageLayout::isUsableGameName(name)) << name;
    for (const char* name : {"", ".", "..", "a/b", "a\\b", "/", "../demo"})
        EXPECT_FALSE(MapPackageLayout::isUsableGameName(name)) << name;
}
}
}
