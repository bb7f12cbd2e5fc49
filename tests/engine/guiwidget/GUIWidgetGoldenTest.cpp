// Widgets drawn through the GUI render manager, against the picture that
// gui_widget_golden_model.py computes.
#include "engine/guiwidget/GUIProgressBar.h"
#include "engine/guiwidget/GUIStaticImage.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/TextureManager.h"
#include "tests/engine/guiwindow/GUIWindowDrawFixture.h"
#include "tests/support/GoldenImageCompare.h"

#include <string>

namespace ZEPH
{
// The bar spans x 8 to 56, 48 pixels, so a progress of 0.25 is 12 pixels: filled from the right it
// covers 44 to 56, and three quarters of the width, where the knob belongs, is also x 44.
TEST_F(GUIWindowDrawTest, AReversedBarAtAQuarterFillsTheRightQuarterWithItsKnobAtThreeQuarters)
{
    FAIL_WITHOUT_DISPLAY();
    // The type names have to be registered before window() asks for "ProgressBar"; otherwise the
    // cast below has no progress bar to find.
    registerWidgetTypes();
    GUIWindow* root = window(nullptr, "root", Rect(0, 0, 64, 64));
    auto* bar = dynamic_cast<GUIProgressBar*>(window(root, "bar", Rect(8, 24, 56, 40), "ProgressBar"));
    ASSERT_NE(bar, nullptr);
    bar->SetProperty("ProgressDirectionReverse", "true");
    bar->SetProgress(0.25f);
    bar->SetDrawColor(Color(0, 1, 0, 1));
    bar->SetProgressImage("set:gui_material.json image:white_pixel");
    bar->SetHeaderImage("set:gui_material.json image:white_pixel");

    root->Update(16);
    // Written as bytes over 255, the background lands on whole 8-bit values, so rounding adds no
    // difference to the comparison.
    beginTarget(Color(64 / 255.0f, 128 / 255.0f, 192 / 255.0f, 1.0f));
    // The window tree renders first and the render manager draws after it; the target is read back
    // only once both have run.
    root->Render();
    gui().Render(GUIRenderManager::Render_Immediate);
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GUI_WIDGET_GOLDENS) + "/progress_reversed.png",
                                           std::string(PELORIN_GUI_WIDGET_DRAWN) + "/progress_reversed.ppm",
                                           readTarget(), Screen, Screen, "2%", 0));
}

TEST_F(GUIWindowDrawTest, AClippedTextureShowsItsRightHalfStretchedOverTheWindow)
{
    FAIL_WITHOUT_DISPLAY();
    registerWidgetTypes();
    // 16 x 1: red on the left half, blue on the right (the device takes the bytes blue first), a
    // texture the texture manager holds by its name.
    Buffer texels(16 * 4);
    for (std::uint32_t x = 0; x < 16; ++x)
    {
        std::uint8_t* texel = texels.getData() + x * 4;
        // Texel 7 becomes 0, 0, 255, 255, which is opaque red, and texel 8 becomes 255, 0, 0, 255,
        // which is opaque blue.
        texel[0] = x < 8 ? 0 : 255;
        texel[1] = 0;
        texel[2] = x < 8 ? 255 : 0;
        texel[3] = 255;
    }
    Texture* halves =
        TextureManager::Instance()->createManual("halves", Texture::TT_2D, PF_RGBA8_UNORM, 6, 16, 1, 1, 1, texels, true);
    ASSERT_NE(halves, nullptr);
    GUIWindow* root = window(nullptr, "root", Rect(0, 0, 64, 64));
    auto* picture = dynamic_cast<GUIStaticImage*>(window(root, "picture", Rect(8, 16, 56, 48), "StaticImage"));
    ASSERT_NE(picture, nullptr);
    picture->SetImage(halves->getName().c_str());
    // Shows that the image found the texture by its name, before the test hands back its own
    // reference.
    ASSERT_EQ(picture->GetTexture(), halves);
    // The image's reference only: the manager's goes back after the test.
    TextureManager::giveBack(halves);
    // The rectangle is in fractions of the texture: 0.5 to 1 across 16 texels is texels 8 to 15,
    // all blue, so no red may show in the 48 by 32 window.
    picture->ClipTexture(Rect(0.5f, 0.0f, 1.0f, 1.0f));

    root->Update(16);
    beginTarget(Color(64 / 255.0f, 128 / 255.0f, 192 / 255.0f, 1.0f));
    root->Render();
    gui().Render(GUIRenderManager::Render_Immediate);
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GUI_WIDGET_GOLDENS) + "/texture_right_half.png",
                                           std::string(PELORIN_GUI_WIDGET_DRAWN) + "/texture_right_half.ppm",
                                           readTarget(), Screen, Screen, "2%", 0));
}
}
