/*
 * Compares the paths and names that MapPackageLayout derives from its fields with literal strings;
 * no file is touched. The checks on download names, addresses and game names decide which names
 * the layout accepts or treats as left over.
 */
#include "client/mappackage/MapPackageLayout.h"

#include <gtest/gtest.h>

namespace GameClient
{
namespace
{
TEST(MapPackageLayout, PathsFollowTheFieldsAndTheAddress)
{
    const MapPackageLayout layout{"demo", "./game", "./gameTmp/", "https://cdn.example/maps/v3/pkg.zip", 3};
    // One root is given without a trailing slash and the other with it; both yield a single
    // separator.
    EXPECT_EQ(layout.mapFolder(), "./game/demo");
    EXPECT_EQ(layout.tempFolder(), "./gameTmp/demo");
    // The zip is called after the game, not after the address's "pkg.zip".
    EXPECT_EQ(layout.packageFile(), "./gameTmp/demo/demo.zip");
    EXPECT_EQ(layout.versionFile(), "./gameTmp/demo/version");
    EXPECT_EQ(layout.downloadFile(), "./gameTmp/demo/demo.zip.3.download");
    EXPECT_EQ(layout.checksumList(), "./game/demo/checksums.md5");
}

TEST(MapPackageLayout, DownloadsOfOtherVersionsAreStale)
{
    const MapPackageLayout layout{"demo", "./game", "./gameTmp/", "https://cdn.example/maps/pkg.zip", 3};
    // "demo.zip.30.download" begins with "demo.zip.3", so the version must be compared whole, not
    // as a prefix.
    for (const char* name :
         {"demo.zip.2.download", "demo.zip.-1.download", "demo.zip.download", "demo.zip.30.download"})
        EXPECT_TRUE(layout.isStaleDownload(name)) << name;
    // The current version's download, other games' files and other endings are left alone.
    for (const char* name : {"demo.zip.3.download", "demo.zip", "version", "other.zip.2.download", "demo.zip.2.tmp"})
        EXPECT_FALSE(layout.isStaleDownload(name)) << name;
}

TEST(MapPackageLayout, TheDownloadFileNameIsTheAddressesLastUsableComponent)
{
    struct Case
    {
        const char* url;
        const char* expected;
    };
    // A backslash separates components like a slash, and "." or ".." as the last one gives no
    // usable name.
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
    // A separator anywhere is refused, while dots are refused only when they make up the whole
    // name.
    for (const char* name : {"", ".", "..", "a/b", "a\\b", "/", "../demo"})
        EXPECT_FALSE(MapPackageLayout::isUsableGameName(name)) << name;
}
}
}
