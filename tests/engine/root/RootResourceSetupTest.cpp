/*
 * Checks how resource locations, resource lists and the logic archive are picked up from files in
 * the temporary engine folder. The set-up lays out folders for several games and a game.cfg naming
 * them; setupGame then initialises the root and feeds it that file, with or without the client
 * switch. The other tests write their own files and read the results straight from the root.
 */
#include "tests/engine/root/RootFixture.h"

#include "engine/config/ConfigFile.h"
#include "engine/resource/Archive.h"
#include "engine/resource/ResourceGroupManager.h"
#include "tests/engine/system/LogCapture.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
// An unknown group gives an empty list, so a negative check on it passes as well; the tests pair
// such checks with positive ones on the same group.
std::vector<std::string> archiveNamesOf(const char* groupName)
{
    std::vector<std::string> names;
    ResourceGroupManager::ResourceGroup* group = ResourceGroupManager::Instance()->getResourceGroup(groupName);
    if (group == nullptr)
        return names;
    for (const Archive* archive : group->archives)
        names.emplace_back(archive->getName().c_str());
    return names;
}

bool holdsLocation(const std::vector<std::string>& names, const std::string& location)
{
    // Archive names may carry the temporary folder in front, so only their ends are compared. For
    // "/tmp/x/res/common" (17 characters) and "res/common" (10) the comparison starts at 17 - 10 =
    // 7. The size check comes first because the subtraction is unsigned and would wrap for a
    // shorter name.
    return std::any_of(names.begin(), names.end(), [&location](const std::string& name) {
        return name.size() >= location.size() && name.compare(name.size() - location.size(), location.size(), location) == 0;
    });
}
}

class RootResourceSetupTest : public RootFixture
{
protected:
    void SetUp() override
    {
        RootFixture::SetUp();
        for (const char* folder : {"Media", "res/common", "res/g1001/models", "res/g1002/models", "res/g2001_g2005"})
            writeFile(std::string(folder) + "/keep.txt", "x");
        writeFile("resource.cfg", "");
        // The g1001 line carries a star and stray blanks on purpose: its archive must still end in
        // plain "res/g1001/models".
        writeFile("game.cfg", "FileSystem=Media\n"
                                  "[Custom]\n"
                                  "FileSystem=res/common\n"
                                  "FileSystem=*  res/g1001/models \n"
                                  "FileSystem=res/g1002/models\n"
                                  "FileSystem=res/g2001_g2005\n");
    }

    // The set-up as the start-up runs it, with the log left to the test: the game filter only
    // applies while the synchronous switch is off.
    void setupGame(bool client)
    {
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(m_pRoot->initialize(makeConfig()));
        m_pRoot->setClient(client);
        m_pRoot->setSynchronous(false);
        ConfigFile config;
        config.load((m_folder / "game.cfg").string().c_str());
        m_pRoot->setupResource("g1001", config);
    }
};

TEST_F(RootResourceSetupTest, LocationsOfOtherGamesAreSkippedForTheClient)
{
    setupGame(true);
    const std::vector<std::string> custom = archiveNamesOf("Custom");
    EXPECT_TRUE(holdsLocation(custom, "res/common"));
    EXPECT_TRUE(holdsLocation(custom, "res/g1001/models"));
    EXPECT_FALSE(holdsLocation(custom, "res/g1002/models"));
    EXPECT_FALSE(holdsLocation(custom, "res/g2001_g2005"));
    // Lines before the first section header belong to the group with the empty name.
    EXPECT_TRUE(holdsLocation(archiveNamesOf(""), "Media"));
}

TEST_F(RootResourceSetupTest, WithoutTheClientSwitchEveryLocationIsUsed)
{
    setupGame(false);
    const std::vector<std::string> custom = archiveNamesOf("Custom");
    EXPECT_TRUE(holdsLocation(custom, "res/g1002/models"));
    EXPECT_TRUE(holdsLocation(custom, "res/g2001_g2005"));
}

TEST_F(RootResourceSetupTest, ResourceListsFirstMemberWins)
{
    // The repeated key must give one entry with the first array's two names, and the member that
    // is not an array must add none.
    writeFile("config/common.json", R"({"res/common": ["a.png", "b.png"], "res/common": ["c.png"], "bad": 3})");
    writeFile("config/g1001.json", "{not json");
    ASSERT_TRUE(m_pRoot->initialize(makeConfig()));

    Root::ResourceList list;
    m_pRoot->readResConfig("common", list);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list.begin()->second.size(), 2u);
    EXPECT_EQ(list.begin()->second[0], "a.png");

    Root::ResourceList invalid;
    m_pRoot->readResConfig("g1001", invalid);
    EXPECT_TRUE(invalid.empty());

    const std::size_t before = LogCapture::countContaining("init root read res config conten is empty, path:  ");
    Root::ResourceList missing;
    m_pRoot->readResConfig("decoration", missing);
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(LogCapture::countContaining("init root read res config conten is empty, path:  "), before + 1);
}

TEST_F(RootResourceSetupTest, TheMediaLogicZipNamedByItsVersionFile)
{
    // Of the two archives only the one named here may be left after initialize; the other is
    // deleted from disk.
    writeFile("Media/Logic/logic_version", "logic_2.zip");
    writeFile("Media/Logic/logic_1.zip", "old");
    writeFile("Media/Logic/logic_2.zip", "new");
    ASSERT_TRUE(m_pRoot->initialize(makeConfig()));
    EXPECT_EQ(std::string(m_pRoot->getMediaLogicZip().c_str()), m_pRoot->getRootPath().c_str() + std::string("Media/Logic/logic_2.zip"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "Media/Logic/logic_1.zip"));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "Media/Logic/logic_2.zip"));
}
}
