#include "engine/guiimage/GUIRenderImage.h"
#include "tests/engine/guiimage/GUIImageWindowDouble.h"
#include "tests/engine/guiimage/GUIRendererFixture.h"

#include <filesystem>

namespace ZEPH
{
using GUIRenderImageTest = GUIRendererFixture;

TEST_F(GUIRenderImageTest, AnImageOfTheSameSetIsResolvedAndAnotherSetQueuesTheOldOnce)
{
    GUIRenderImage renderer;
    renderer.SetImageName("set:ui_main image:btn_ok");
    GUIImageset* main = renderer.GetImageset();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isLoaded());
    EXPECT_EQ(renderer.GetImageSize(), Vector2(40, 20));
    EXPECT_TRUE(drawColoured(renderer));

    renderer.SetImageName("set:ui_main image:btn_no");
    EXPECT_EQ(renderer.GetImageset(), main);
    EXPECT_EQ(renderer.GetImageSize(), Vector2(8, 8));
    EXPECT_EQ(m_pManager->getReleaseQueueSize(), 0u);

    renderer.SetImageName("set:ui_other image:icon");
    renderer.SetImageName("set:ui_other image:icon");
    EXPECT_EQ(m_pManager->getReleaseQueueSize(), 1u);
    EXPECT_TRUE(renderer.GetQuads().empty());
    EXPECT_NE(renderer.GetImageset(), main);
}

// A part the set does not define, or a set whose file is not there, draws nothing and leaves
// no quad of an earlier image behind.
TEST_F(GUIRenderImageTest, WithoutAResolvedImageNothingIsDrawn)
{
    GUIRenderImage renderer;
    renderer.SetImageName("set:ui_main image:btn_ok");
    ASSERT_TRUE(drawColoured(renderer));
    renderer.SetImageName("set:ui_main image:undefined");
    EXPECT_FALSE(drawColoured(renderer));
    EXPECT_TRUE(renderer.GetQuads().empty());
    EXPECT_EQ(renderer.GetImageSize(), Vector2(0, 0));

    GUIRenderImage absent;
    absent.SetImageName("set:nowhere image:btn_ok");
    EXPECT_EQ(absent.GetImageset(), nullptr);
    EXPECT_EQ(m_pManager->findImageSetByName("nowhere"), nullptr);
    EXPECT_FALSE(drawColoured(absent));
}

// The set frees an image it undefines: the renderer looks its name up again instead of drawing
// the freed one (the sanitizer build shows it otherwise), and takes a new image of that name.
TEST_F(GUIRenderImageTest, AnImageTheSetUndefinesIsLookedUpAgain)
{
    GUIRenderImage renderer;
    renderer.SetImageName("set:ui_main image:btn_ok");
    ASSERT_TRUE(drawColoured(renderer));
    GUIImageset* main = renderer.GetImageset();
    main->UndefineImage(GUIString("btn_ok"));
    EXPECT_EQ(renderer.GetImage(), nullptr);
    EXPECT_EQ(renderer.GetImageSize(), Vector2(0, 0));
    EXPECT_FALSE(drawColoured(renderer));

    main->DefineImage(GUIString("btn_ok"), Rect(0, 0, 12, 6), Vector2(0, 0));
    EXPECT_TRUE(drawColoured(renderer));
    EXPECT_EQ(renderer.GetImageSize(), Vector2(12, 6));
}

TEST_F(GUIRenderImageTest, FillTypesChooseTheStretchAndTypeZeroDrawsNothing)
{
    GUIRenderImage renderer;
    renderer.SetImageName("set:ui_main image:btn_ok");
    const GUIImageWindowDouble window;
    const std::size_t expected[] = {0, 3, 3, 9, 0};
    for (std::int32_t type = 0; type <= 4; ++type)
    {
        SCOPED_TRACE(type);
        EXPECT_EQ(renderer.DrawFill(&window, Rect(0, 0, 100, 50), 0xFFFFFFFFu, type, {4, 4, 4, 4}, 0, 0, 0, nullptr,
                                    MWT_NONE, 0),
                  expected[type] != 0);
        EXPECT_EQ(renderer.GetQuads().size(), expected[type]);
    }
}

// A set unloaded while its file went away is asked once: the read is not tried, and logged,
// again every frame.
TEST_F(GUIRenderImageTest, ASetWhoseFileWentAwayIsNotReadAgainEveryFrame)
{
    GUIRenderImage renderer;
    renderer.SetImageName("set:ui_main image:btn_ok");
    ASSERT_TRUE(drawColoured(renderer));
    renderer.GetImageset()->unload();
    std::filesystem::remove(tree.str("game/ui_main"));
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(drawColoured(renderer));
    EXPECT_EQ(LogCapture::countContaining("GUIImageset::prepareImpl:ui_main not exist"), 1u);
    EXPECT_TRUE(renderer.GetQuads().empty());
}

// With the release option a hidden renderer gives its set up and keeps the name; shown again
// it takes the set back by that name.
TEST_F(GUIRenderImageTest, AHiddenRendererReleasesItsSetWhenTheOptionIsOn)
{
    GUIRenderImage renderer;
    renderer.SetActive(false);
    EXPECT_TRUE(renderer.IsActive());

    GUIRenderImage::setReleaseHiddenImages(true);
    renderer.SetImageName("set:ui_main image:btn_ok");
    GUIImageset* main = renderer.GetImageset();
    renderer.SetActive(false);
    EXPECT_EQ(renderer.GetImageset(), nullptr);
    EXPECT_EQ(m_pManager->getReleaseQueueSize(), 1u);
    renderer.SetImageName("set:ui_main image:btn_no");
    EXPECT_EQ(renderer.GetImageset(), nullptr);

    renderer.SetActive(true);
    EXPECT_EQ(renderer.GetImageset(), main);
    EXPECT_STREQ(renderer.GetImageName().c_str(), "set:ui_main image:btn_no");
    EXPECT_EQ(renderer.GetImageSize(), Vector2(8, 8));
}
}
