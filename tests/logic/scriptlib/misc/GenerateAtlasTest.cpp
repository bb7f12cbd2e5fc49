/*
 * Checks atlas generation by writing small layout files into a temporary game folder and comparing
 * what is collected from them. Layout files are found first, their paths go on to the step that
 * reads each one, and each layout that parses gives one parameter set with its image paths.
 * Messages that refuse an image are counted through LogCapture, so it is installed before the
 * layouts are read.
 */
#include "TempGameFolder.h"

#include "logic/scriptlib/misc/GenerateAtlas.h"

#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

TEST(GenerateAtlas, CollectsTheImagesOfEachLayout)
{
    LogCapture::install();
    TempGameFolder folder("atlas");
    const std::string root = folder.path();
    // Only Property values inside a Window count, so the Root window's own value is ignored. Text
    // up to the first bar is dropped and the rest is kept whole: "set|c.png|tail" gives
    // "c.png|tail".
    folder.write("ui/main.layout", R"(<?xml version="1.0"?>
<GUILayout>
  <Window type="Root" value="ignored.png">
    <Property name="Image" value="set|images/a.png"/>
    <Window>
      <Property name="Image" value="images/b.png"/>
      <Property name="Photo" value="photo.jpg"/>
      <Property name="Text" value="no image"/>
    </Window>
    <Property name="Image" value="set|c.png|tail"/>
  </Window>
</GUILayout>)");
    folder.write("ui/empty.layout", "<GUILayout/>");
    folder.write("ui/broken.layout", "not xml <<<");
    // The file name has no ".layout" in it, only its folder does, and the expected list still
    // holds it.
    folder.write("skins.layout.d/theme.xml", "<Root><Window><Property value=\"t.png\"/></Window></Root>");
    folder.write("ui/other.txt", "<GUILayout/>");

    ZEPH::StringVector layouts = QUADRON::getLayoutFiles();
    std::sort(layouts.begin(), layouts.end());
    const ZEPH::StringVector expected = {
        ZEPH::String(root + "skins.layout.d/theme.xml"), ZEPH::String(root + "ui/broken.layout"),
        ZEPH::String(root + "ui/empty.layout"), ZEPH::String(root + "ui/main.layout")};
    EXPECT_EQ(layouts, expected);

    // Four layouts give three sets: the broken one yields none, while the empty one yields a set
    // without images.
    const QUADRON::GenAtlasParamsList params = QUADRON::getAtlasParams(layouts);
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0].atlasName, "theme");
    EXPECT_EQ(params[0].dirPath, ZEPH::String(root + "skins.layout.d"));
    EXPECT_EQ(params[0].pathList, ZEPH::StringVector{ZEPH::String(root + "t.png")});
    EXPECT_EQ(params[1].atlasName, "empty");
    EXPECT_TRUE(params[1].pathList.empty());

    const QUADRON::GenAtlasParams& main = params[2];
    EXPECT_EQ(main.atlasName, "main");
    EXPECT_EQ(main.dirPath, ZEPH::String(root + "ui"));
    EXPECT_EQ(main.maxWidth, 2048);
    EXPECT_EQ(main.maxHeight, 2048);
    EXPECT_EQ(main.fillPixel, 0);
    const ZEPH::StringVector images = {ZEPH::String(root + "images/a.png"), ZEPH::String(root + "images/b.png"),
                                       ZEPH::String(root + "c.png|tail")};
    EXPECT_EQ(main.pathList, images);
    EXPECT_GE(LogCapture::countContaining("not support jpg image!!!"), 1u);

    EXPECT_EQ(QUADRON::generateAtlas().size(), 3u);
}

// Layouts come with downloaded games: an image they name must lie in the game folder.
TEST(GenerateAtlas, RefusesImagesOutsideTheGameFolder)
{
    LogCapture::install();
    TempGameFolder folder("atlas_outside");
    const std::string root = folder.path();
    // The link makes "away/outside.png" look like a path inside the folder although it resolves to
    // /tmp.
    std::filesystem::create_symlink("/tmp", folder.file("away"));
    folder.write("ui/main.layout", R"(<GUILayout><Window>
    <Property value="set|../outside.png"/>
    <Property value="images/../../outside.png"/>
    <Property value="/etc/outside.png"/>
    <Property value="away/outside.png"/>
    <Property value="set|images/../kept.png"/>
</Window></GUILayout>)");
    const QUADRON::GenAtlasParamsList params = QUADRON::getAtlasParams({ZEPH::String(root + "ui/main.layout")});
    ASSERT_EQ(params.size(), 1u);
    // The kept path stays as written, with its "..", since it still ends inside the folder.
    EXPECT_EQ(params[0].pathList, ZEPH::StringVector{ZEPH::String(root + "images/../kept.png")});
    EXPECT_EQ(LogCapture::countContaining("layout image outside the game folder refused"), 4u);
}

TEST(GenerateAtlas, NamesWithoutAnExtension)
{
    // The only dot is in the folder name, not in the last part, and the file does not exist.
    const QUADRON::GenAtlasParamsList params = QUADRON::getAtlasParams({ZEPH::String("/no/such/dir.x/name")});
    EXPECT_TRUE(params.empty());
}
