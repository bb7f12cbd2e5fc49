/*
 * Checks how AtlasManager turns a picture name into the imageset beside it, fills a map of images
 * keyed by name, loads the texture and builds reference strings. The fixture writes one shared
 * imageset and a small PNG under a chosen folder, and the tests then go through loadAtlas,
 * getAtlas and getImageReference of the fixture's own manager. The last two tests hand text in
 * memory straight to the static parseImageset and write no files.
 */
#include "engine/atlas/AtlasManager.h"

#include "engine/texture/Texture.h"
#include "tests/engine/gles2/texture/GLES2TextureFixture.h"

#include <cstring>
#include <string>

using namespace ZEPH;

namespace
{
// Four Image elements but three distinct names: sword comes twice, and the image without a name
// lands under the empty key. shield leaves out yPos and height.
const char* const kIcons = R"(<?xml version="1.0" ?>
<Imageset name="Icons" imagefile="ui/icons.png" nativeHorzRes="1280" nativeVertRes="720">
  <Image name="sword" xPos="1" yPos="2" width="3" height="4"/>
  <Image name="shield" xPos="5" width="6"/>
  <Image xPos="7" yPos="8" width="9" height="10"/>
  <Image name="sword" xPos="11" yPos="12" width="13" height="14"/>
</Imageset>
)";

class AtlasManagerTest : public GLES2TextureTest
{
protected:
    // The folder is put in front as it is, so it has to end in a slash: "game/" gives
    // game/ui/icons.imageset in the test tree. A failed ASSERT_TRUE returns from this helper only;
    // the calling test is marked failed but runs on.
    void writeIcons(const std::string& folder)
    {
        m_tree.write(folder + "ui/icons.imageset", kIcons);
        std::filesystem::create_directories(m_tree.path() + "/" + folder + "ui");
        // The picture is 4 by 2 while the imageset speaks of 1280 by 720, so a texture width of 4
        // shows that the size comes from the picture itself.
        ASSERT_TRUE(convert("-size 4x2 xc:red " + m_tree.path() + "/" + folder + "ui/icons.png"));
    }
    String rootPath() const { return m_pRoots->getRootPath(); }

    AtlasManager m_atlases;
};

void expectImage(const AtlasManager::Atlas& atlas, const char* name, std::int32_t x, std::int32_t y,
                 std::int32_t width, std::int32_t height)
{
    // The trace adds the image name to a failure, since all callers share the lines below.
    SCOPED_TRACE(name);
    const auto found = atlas.images.find(name);
    // Leaves the function when the key is missing, so the end iterator is not dereferenced below.
    ASSERT_NE(found, atlas.images.end());
    EXPECT_EQ(found->second.name, name);
    EXPECT_EQ(found->second.xPos, x);
    EXPECT_EQ(found->second.yPos, y);
    EXPECT_EQ(found->second.width, width);
    EXPECT_EQ(found->second.height, height);
}
}

TEST_F(AtlasManagerTest, APictureNameReadsItsImagesetAndLoadsItsTexture)
{
    writeIcons("game/");
    const AtlasManager::Atlas& atlas = m_atlases.loadAtlas("ui/icons.png");
    EXPECT_EQ(atlas.file, "ui/icons.imageset");
    EXPECT_EQ(atlas.name, "Icons");
    EXPECT_EQ(atlas.imagefile, "ui/icons.png");
    EXPECT_EQ(atlas.nativeHorzRes, 1280);
    EXPECT_EQ(atlas.nativeVertRes, 720);
    ASSERT_EQ(atlas.images.size(), 3u);
    // A later image of the same name replaces the earlier; missing numbers read 0.
    expectImage(atlas, "sword", 11, 12, 13, 14);
    expectImage(atlas, "shield", 5, 0, 6, 0);
    expectImage(atlas, "", 7, 8, 9, 10);
    ASSERT_NE(atlas.texture, nullptr);
    EXPECT_EQ(atlas.texture->getName(), "ui/icons.png");
    EXPECT_EQ(atlas.texture->getWidth(), 4u);
    // The same address, not just equal contents: a name already loaded gives back the stored
    // atlas.
    EXPECT_EQ(&m_atlases.getAtlas("ui/icons.png"), &atlas);
    // Relative to the working folder, not the root: the reference keeps the whole file path.
    EXPECT_EQ(m_atlases.getImageReference("ui/icons.png", "pics/sword.png"), "gameres|ui/icons:sword");
}

TEST_F(AtlasManagerTest, AnAtlasUnderTheRootGivesReferencesBelowTheRoot)
{
    writeIcons("root/");
    const String atlasName = rootPath() + "ui/icons.png";
    // The reference name starts after the slash and ends at the first dot of the whole text.
    // "pics/sword.big.png" therefore gives "sword", while in "a.b/sword.png" the first dot sits in
    // the folder part and the extension stays on.
    struct Case
    {
        const char* picture;
        const char* reference;
    } cases[] = {
        {"pics/sword.png", "gameres|ui/icons:sword"},
        {"sword", "gameres|ui/icons:sword"},
        {"pics/sword.big.png", "gameres|ui/icons:sword"},
        {"a.b/sword.png", "gameres|ui/icons:sword.png"},
        {"pics/", "gameres|ui/icons:"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.picture);
        EXPECT_EQ(m_atlases.getImageReference(atlasName, test.picture), test.reference);
    }
    EXPECT_EQ(m_atlases.getAtlas(atlasName).file, rootPath() + "ui/icons.imageset");
    EXPECT_NE(m_atlases.getAtlas(atlasName).texture, nullptr);
}

TEST_F(AtlasManagerTest, AMissingOrBrokenImagesetLogsOnceAndReferencesStayUnchanged)
{
    // Taken as a baseline, so that the check below counts only what this test adds to the log.
    const std::size_t missing = countLogged("AtlasManager::loadAtlas, file(ui/none.imageset) cannot find");
    EXPECT_EQ(m_atlases.getImageReference("ui/none.png", "pics/sword.png"), "pics/sword.png");
    // Another picture from the same missing atlas: the failure is remembered, so the log grows by
    // one line and not by two.
    EXPECT_EQ(m_atlases.getImageReference("ui/none.png", "pics/shield.png"), "pics/shield.png");
    EXPECT_EQ(countLogged("AtlasManager::loadAtlas, file(ui/none.imageset) cannot find"), missing + 1);
    const AtlasManager::Atlas& none = m_atlases.getAtlas("ui/none.png");
    EXPECT_TRUE(none.file.empty());
    EXPECT_TRUE(none.images.empty());
    EXPECT_EQ(none.texture, nullptr);

    // The Image element is not closed, so the closing Imageset tag does not match and the parse
    // fails. The image "y" that came before the error is not kept.
    writeGameFile("ui/broken.imageset", "<Imageset name=\"x\"><Image name=\"y\"></Imageset>");
    // The atlas name has no extension here and still leads to ui/broken.imageset, as the logged
    // path shows.
    EXPECT_EQ(m_atlases.getImageReference("ui/broken", "sword.png"), "sword.png");
    EXPECT_EQ(countLogged("AtlasManager::loadAtlas  file(ui/broken.imageset) load xml err "), 1u);
    EXPECT_TRUE(m_atlases.getAtlas("ui/broken").images.empty());
}

TEST_F(AtlasManagerTest, AnAtlasWithoutItsTextureKeepsItsImages)
{
    writeGameFile("ui/bare.imageset", kIcons);
    // Neither ui/bare.png nor the ui/icons.png named inside the text is written by this test, so
    // the texture stays null while names and references still work.
    const AtlasManager::Atlas& atlas = m_atlases.loadAtlas("ui/bare.png");
    EXPECT_EQ(atlas.texture, nullptr);
    EXPECT_EQ(atlas.images.size(), 3u);
    EXPECT_EQ(m_atlases.getImageReference("ui/bare.png", "x/shield.png"), "gameres|ui/bare:shield");
}

// Numbers as tinyxml2 reads an int: plain decimals, and the forms that go through its reader
// (blanks before, a hex prefix, trailing text, too many digits, no number at all).
TEST_F(AtlasManagerTest, ImageValuesReadAsTinyXmlReadsInts)
{
    struct Case
    {
        const char* text;
        std::int32_t expected;
    };
    // No text here makes the parse fail: reading "12px" stops at the letter, and text without a
    // number gives 0. The last value has ten digits and still fits, as the top of std::int32_t is
    // 2147483647.
    const Case cases[] = {{"12", 12},       {"-7", -7},   {"0", 0},          {" 15", 15},
                          {"0x1F", 31},     {"12px", 12}, {"abc", 0},        {"", 0},
                          {"-", 0},         {"+4", 4},    {"123456789", 123456789},
                          {"1234567890", 1234567890}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.text);
        const std::string text =
            std::string("<Imageset><Image name=\"a\" xPos=\"") + test.text + "\" yPos=\"1\"/></Imageset>";
        AtlasManager::Atlas atlas;
        ASSERT_TRUE(AtlasManager::parseImageset(text.data(), text.size(), atlas));
        expectImage(atlas, "a", test.expected, 1, 0, 0);
    }
}

// A second imageset into a filled atlas (a reload) keeps the images it does not name, takes the
// new values of those it does, and stays whole while the map grows well past its first size.
TEST_F(AtlasManagerTest, ParsingIntoAFilledAtlasKeepsItsImagesAndTakesTheNewValues)
{
    AtlasManager::Atlas atlas;
    ASSERT_TRUE(AtlasManager::parseImageset(kIcons, std::strlen(kIcons), atlas));
    std::string more = "<Imageset><Image name=\"sword\" xPos=\"21\" yPos=\"22\" width=\"23\" height=\"24\"/>";
    for (int i = 0; i < 300; ++i)
        more += "<Image name=\"icon_" + std::to_string(i) + "\" xPos=\"" + std::to_string(i) + "\" height=\"2\"/>";
    more += "</Imageset>";
    ASSERT_TRUE(AtlasManager::parseImageset(more.data(), more.size(), atlas));

    // 3 images from the first text plus 300 icons; sword is already there and is replaced, so it
    // does not count again.
    EXPECT_EQ(atlas.images.size(), 303u);
    expectImage(atlas, "sword", 21, 22, 23, 24);
    expectImage(atlas, "shield", 5, 0, 6, 0);
    expectImage(atlas, "", 7, 8, 9, 10);
    // The first, the last and two icons between them; yPos and width are left out in the text and
    // read 0.
    for (const int i : {0, 1, 150, 299})
        expectImage(atlas, ("icon_" + std::to_string(i)).c_str(), i, 0, 0, 2);
}
