/*
 * Checks the GUI resource provider against real files: where it looks for a name, what it reports
 * on a miss, which paths it refuses and how long a shared container lives. The fixture builds a
 * folder tree and a zip package for each test, then gives two groups their directories. Most tests
 * go through load, failure and exists, which turn the provider's answers into plain strings and
 * booleans. The last two call the shared container methods directly and hold or drop the pointers
 * to steer the cache.
 */
#include "client/gui/DynamicResourceProvider.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ZipResourceManager.h"
#include "tests/client/gui/GuiLogRecord.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include <CEGUI/Exceptions.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string bytesOf(const CEGUI::RawDataContainer& data)
{
    return std::string(reinterpret_cast<const char*>(data.getDataPtr()), data.getSize());
}

// An engine whose game folder, root folder and game package hold one file each way the provider
// can find it, and a provider whose "_fonts_" group points at a folder that holds none of them.
class DynamicResourceProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GuiLogRecord::install();
        // Several tests provoke exceptions on purpose; this keeps CEGUI from echoing them to
        // stderr.
        CEGUI::Exception::setStdErrEnabled(false);
        tree.write("ui-dir/disk.layout", "on disk");
        tree.write("root/fonts/fallback.ttf", "fallback font");
        tree.write("game/ui/a.png", "gameres png");
        tree.write("game/G/ui/a.png", "group png");
        tree.write("root/_fonts_/direct.ttf", "engine font");
        tree.write("ui-dir/secret.txt", "secret");
        // Gives ui-dir a sub folder for sub/../secret.txt to pass through; the content does not
        // matter.
        tree.write("ui-dir/sub/other.txt", "");
        // Shares its name with the file in ui-dir, so a path that escapes would find a real file
        // with other content.
        tree.write("secret.txt", "outside secret");
        writeZip(tree.path() + "/g.zip", {{"zipped.ttf", "zip font"}});
        zips.addGameZip(tree.str("g.zip"), "GameZipArchive", tree.str("game/"));
        provider.setResourceGroupDirectory("_fonts_", (tree.path() + "/fontdir/").c_str());
        provider.setResourceGroupDirectory("layouts", (tree.path() + "/ui-dir/").c_str());
    }

    std::string load(const char* file, const char* group)
    {
        CEGUI::RawDataContainer data;
        provider.loadRawDataContainer(file, data, group);
        // Copied out before the unload below gives the buffer back.
        std::string bytes = bytesOf(data);
        provider.unloadRawDataContainer(data);
        return bytes;
    }

    std::string failure(const char* file, const char* group)
    {
        try
        {
            load(file, group);
        }
        catch (const CEGUI::Exception& error)
        {
            return error.getMessage().c_str();
        }
        // Matches no expected message, so an unexpected load fails the comparison.
        return "<loaded>";
    }

    bool exists(const char* file, const char* group)
    {
        // Starts as true, so a false result must have been written by the provider.
        bool result = true;
        provider.doesFileExist(file, result, group);
        return result;
    }

    // Declared first because roots takes its paths from it during construction; members are
    // destroyed in reverse, so the folder goes last.
    TempFolder tree;
    TestRootPaths roots{tree.str("game"), tree.str("root"), tree.str("cache")};
    ZEPH::ZipResourceManager zips;
    ZEPH::FileResourceManager files{"mygame"};
    CEGUI::DynamicResourceProvider provider;
};
}

TEST_F(DynamicResourceProviderTest, FindsEachFileWhereItLies)
{
    struct Case
    {
        const char* file;
        const char* group;
        const char* content;
        bool exists = true;
    };
    const Case cases[] = {
        {"disk.layout", "layouts", "on disk"},       // the group's directory
        {"zipped.ttf", "zipgroup", "zip font"},      // only in the game package
        {"direct.ttf", "_fonts_", "engine font"},    // "_fonts_/direct.ttf" below a base folder
        // Only as "fonts/fallback.ttf"; the existence test knows no fallback.
        {"fallback.ttf", "_fonts_", "fallback font", false},
        {"ui/a.png", "gameres", "gameres png"},      // "gameres" takes the name as it stands
        {"ui/a.png", "G", "group png"},              // any other group goes first
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.group) + "#" + c.file);
        EXPECT_EQ(load(c.file, c.group), c.content);
        EXPECT_EQ(exists(c.file, c.group), c.exists);
    }
}

TEST_F(DynamicResourceProviderTest, RefusesWhatItCannotReadWithTheFirstPath)
{
    EXPECT_EQ(failure("nowhere.png", "layouts"), tree.path() + "/ui-dir/nowhere.png does not exist");
    // "_fonts_" tried its fallback, whose own error names the fallback's first path.
    EXPECT_EQ(failure("nowhere.ttf", "_fonts_"), "nowhere.ttf does not exist");
    EXPECT_EQ(failure("", "layouts"), "Filename supplied for data loading must be valid");
    EXPECT_FALSE(exists("nowhere.png", "layouts"));
    EXPECT_FALSE(exists("", "layouts"));
}

TEST_F(DynamicResourceProviderTest, NamesLeadingOutOfTheFoldersAreRefused)
{
    const std::string absolute = tree.path() + "/ui-dir/secret.txt";
    // Proves the file loads by its plain name, so the absolute path below is refused for its form
    // and not for a missing file.
    ASSERT_EQ(load("secret.txt", "layouts"), "secret");
    for (const std::string& name : {std::string("../secret.txt"), absolute, std::string("a/../../secret.txt")})
    {
        SCOPED_TRACE(name);
        EXPECT_NE(failure(name.c_str(), "layouts").find(" does not exist"), std::string::npos);
        EXPECT_FALSE(exists(name.c_str(), "layouts"));
        EXPECT_FALSE(exists(name.c_str(), "gameres"));
    }
    // A ".." that stays inside names a file inside.
    EXPECT_EQ(load("sub/../secret.txt", "layouts"), "secret");
}

TEST_F(DynamicResourceProviderTest, SharedContainerLoadsOnceWhileHeld)
{
    auto first = provider.getRawDataContainer("disk.layout", "layouts");
    // Changed while first is held: a second read of the disk would show the new text.
    tree.write("ui-dir/disk.layout", "changed on disk");
    auto second = provider.getRawDataContainer("disk.layout", "layouts");
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(bytesOf(*second), "on disk");

    // With both holders gone the cache must not keep the old bytes, so the next call reads the
    // disk again.
    first.reset();
    second.reset();
    EXPECT_EQ(bytesOf(*provider.getRawDataContainer("disk.layout", "layouts")), "changed on disk");

    EXPECT_THROW(provider.getRawDataContainer("missing.layout", "layouts"), CEGUI::FileIOException);
    // The failed request above must not be remembered once the file appears.
    tree.write("ui-dir/missing.layout", "there now");
    EXPECT_EQ(bytesOf(*provider.getRawDataContainer("missing.layout", "layouts")), "there now");
}

TEST_F(DynamicResourceProviderTest, SpellingsOfOneFileLeaveTheCacheWithTheirHolders)
{
    auto held = provider.getRawDataContainer("disk.layout", "layouts");
    std::string spelling = "disk.layout";
    for (int i = 0; i < 20; ++i)
    {
        spelling = "./" + spelling;
        // The returned pointer is a temporary that ends with this statement, so by the count below
        // only held still holds a container.
        EXPECT_EQ(bytesOf(*provider.getRawDataContainer(spelling.c_str(), "layouts")), "on disk");
        // If entries stayed, 20 spellings and the held file would make 21.
        EXPECT_LE(provider.cachedFileCount(), 2u) << "after spelling " << i;
    }
    EXPECT_EQ(provider.getRawDataContainer("disk.layout", "layouts").get(), held.get())
        << "a held file stays shared";
}
