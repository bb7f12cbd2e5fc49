#include "engine/exception/Exception.h"
#include "engine/resource/Archive.h"
#include "engine/resource/ArchiveManager.h"
#include "engine/resource/FileSystemArchiveFactory.h"
#include "engine/resource/RelativePathFileSystemArchiveFactory.h"
#include "engine/resource/ResourceGroupManager.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

using namespace ZEPH;

namespace
{
class Groups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        folder.write("mygame/font/f.ttf", "font");
        folder.write("mygame/UI/Btn.png", "button");
        folder.write("assets/tex.png", "tex");
        folder.write("general/only.txt", "general");
        archives.addArchiveFactory(&fileSystem);
        archives.addArchiveFactory(&byPath);
    }

    TempFolder folder;
    FileSystemArchiveFactory fileSystem;
    RelativePathFileSystemArchiveFactory byPath;
    ArchiveManager archives;
    ResourceGroupManager groups{"mygame"};
};
}

TEST_F(Groups, DuplicateGroupThrowsAfterLogging)
{
    const std::size_t before = LogCapture::countContaining("Creating resource group General.");
    try
    {
        groups.createResourceGroup("General");
        FAIL();
    }
    catch (const Exception& error)
    {
        EXPECT_EQ(error.getMessage(),
                  "Resource group with name [General] already exists! ResourceGroupManager::createResourceGroup");
    }
    EXPECT_EQ(LogCapture::countContaining("Creating resource group General."), before + 1);
    EXPECT_EQ(groups.getResourceGroups(), (StringVector{"Custom", "General"}));
}

TEST_F(Groups, LocationsAreMadeRelativeToTheRootName)
{
    // Archive names as the engine gives them, with the folders under the test's base folder.
    groups.addResourceLocation(folder.str(), "mygame/font", "FileSystem", "Fonts");
    groups.addResourceLocation(folder.str(), "mygame", "FileSystemIndexByPath", "Game");
    groups.addResourceLocation("", folder.str("assets"), "FileSystem", "Assets");

    struct Case
    {
        const char* group;
        const char* name;
        String expected;
    } cases[] = {
        {"Fonts", "f.ttf", "font/f.ttf"},
        {"Game", "UI/Btn.png", "UI/Btn.png"},
        {"Assets", "tex.png", folder.str("assets") + "/tex.png"},
        {"Game", "ui/btn.png", ""}, // the lower-cased name is looked up in the exact index
        {"Game", "x/UI/Btn.png", ""},
        {"Fonts", "x/f.ttf", "font/f.ttf"}, // bare name
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(groups.findInGroup(groups.getResourceGroup(c.group), c.name), c.expected);
    }
    EXPECT_TRUE(groups.resourceExistsInGroup(groups.getResourceGroup("Game"), "ui/btn.png"));
    EXPECT_EQ(groups.GetFileLocation("ui/btn.png", "Game", false, false), folder.str("mygame") + "/ui/btn.png");
}

TEST_F(Groups, FindFileTreatsGeneralApart)
{
    groups.addResourceLocation(folder.str(), "general", "FileSystem", "General");
    EXPECT_EQ(groups.findFile("only.txt", true), "only.txt");
    EXPECT_EQ(groups.findFile("only.txt", false), "general/only.txt");
    EXPECT_EQ(groups.findGroupOfResource("a/b/only.txt", true), groups.getResourceGroup("General"));
    EXPECT_EQ(groups.findGroupOfResource("a/b/only.txt", false), nullptr);
}

TEST_F(Groups, GetFileLocationSearchesOtherGroupsAndRetriesBareNames)
{
    groups.addResourceLocation(folder.str(), "general", "FileSystem", "General");
    const std::string full = folder.path() + "/general/only.txt";

    const std::size_t errorsBefore = LogCapture::countContaining("Cannot locate");
    EXPECT_EQ(groups.GetFileLocation("only.txt", "Custom", true, false), full.c_str());
    EXPECT_EQ(groups.GetFileLocation("x/only.txt", "General", false, true), full.c_str());
    EXPECT_EQ(LogCapture::countContaining("Cannot locate"), errorsBefore);

    EXPECT_EQ(groups.GetFileLocation("x/none.txt", "General", false, true), "");
    EXPECT_EQ(LogCapture::countContaining("Cannot locate a resource none.txt in resource group General"), 1u);
    EXPECT_EQ(groups.GetFileLocation("a", "NoGroup", true, true), "");
    EXPECT_EQ(LogCapture::countContaining("Cannot locate a resource group called [NoGroup] for resource [a]"), 1u);
}

TEST_F(Groups, EmptyNamesInAListAreLoggedAndSkipped)
{
    StringVector names{"f.ttf", "", "g.ttf"};
    groups.addResourceLocationWithList(folder.str(), "mygame/font", names, "FileSystem", "Listed");
    EXPECT_EQ(LogCapture::countContaining("Bad file name: "), 1u);
    EXPECT_TRUE(groups.resourceExistsInGroup(groups.getResourceGroup("Listed"), "g.ttf"));
}
