#include "engine/guiimage/GUIRenderHexagon.h"
#include "tests/engine/guiimage/GUIRendererFixture.h"

namespace ZEPH
{
using GUIRenderHexagonTest = GUIRendererFixture;

// A side image of another set is refused: the side faces show the top image's uv. Moving the
// top image to another set forgets the side image, which belonged to the old one.
TEST_F(GUIRenderHexagonTest, TakesItsSideImageOnlyFromTheTopImagesSet)
{
    const std::size_t warnings = LogCapture::countContaining("Hexagon must set the same imageset");
    GUIRenderHexagon hexagon;
    hexagon.SetImageName("set:ui_main image:btn_ok");
    hexagon.SetImageSideName("set:ui_other image:icon");
    EXPECT_EQ(LogCapture::countContaining("Hexagon must set the same imageset"), warnings + 1);
    EXPECT_TRUE(hexagon.GetSideName().empty());
    ASSERT_TRUE(hexagon.Draw(nullptr, Rect(0, 0, 64, 64)));
    const ImageBufferList& quads = hexagon.GetQuads();
    ASSERT_EQ(quads.size(), 3u);
    expectRect(quads[1].uv, quads[0].uv);

    hexagon.SetImageSideName("set:ui_main image:btn_no");
    hexagon.SetImageOverlayerName("set:ui_main image:btn_no");
    ASSERT_TRUE(hexagon.Draw(nullptr, Rect(0, 0, 64, 64)));
    ASSERT_EQ(quads.size(), 5u);
    expectRect(quads[1].uv, hexagon.GetImageset()->GetImage("btn_no")->GetUV());

    hexagon.SetImageName("set:ui_other image:icon");
    EXPECT_TRUE(hexagon.GetSideName().empty());
    EXPECT_EQ(m_pManager->getReleaseQueueSize(), 1u);
    ASSERT_TRUE(hexagon.Draw(nullptr, Rect(0, 0, 64, 64)));
    EXPECT_EQ(quads.size(), 3u);
}

// Images the set undefines are freed: the block forgets them and looks their names up again (the
// sanitizer build shows the freed ones drawn otherwise).
TEST_F(GUIRenderHexagonTest, ImagesTheSetUndefinesAreLookedUpAgain)
{
    GUIRenderHexagon hexagon;
    hexagon.SetImageName("set:ui_main image:btn_ok");
    hexagon.SetImageSideName("set:ui_main image:btn_no");
    ASSERT_TRUE(hexagon.Draw(nullptr, Rect(0, 0, 64, 64)));
    const ImageBufferList& quads = hexagon.GetQuads();
    const Rect topUV = quads[0].uv;
    GUIImageset* main = hexagon.GetImageset();
    main->UndefineImage(GUIString("btn_no"));
    ASSERT_TRUE(hexagon.Draw(nullptr, Rect(0, 0, 64, 64)));
    ASSERT_EQ(quads.size(), 3u);
    expectRect(quads[1].uv, topUV);
    main->UndefineImage(GUIString("btn_ok"));
    EXPECT_FALSE(hexagon.Draw(nullptr, Rect(0, 0, 64, 64)));
    main->DefineImage(GUIString("btn_ok"), Rect(0, 0, 12, 6), Vector2(0, 0));
    EXPECT_TRUE(hexagon.Draw(nullptr, Rect(0, 0, 64, 64)));
}
}
