// A tree of windows drawn through the GUI render manager, against the picture that
// gui_window_golden_model.py computes.
#include "engine/guiwindow/GUIAction.h"
#include "tests/engine/guiwindow/GUIWindowDrawFixture.h"
#include "tests/support/GoldenImageCompare.h"

#include <string>

namespace ZEPH
{
TEST_F(GUIWindowDrawTest, AHalfAlphaAClippedAndATurnedChildDrawAsTheirModel)
{
    FAIL_WITHOUT_DISPLAY();
    GUIWindow* root = window(nullptr, "root", Rect(0, 0, 64, 64));
    GUIWindow* half = window(root, "half", Rect(4, 4, 28, 28));
    half->SetBackgroundColor(Color(1, 0, 0, 0.5f));
    half->SetAlpha(0.5f);
    GUIWindow* clipper = window(root, "clipper", Rect(36, 4, 60, 28));
    clipper->SetClipChild(true);
    window(clipper, "clipped", Rect(8, 8, 40, 40))->SetBackgroundColor(Color(0, 1, 0, 1));
    GUIWindow* turned = window(root, "turned", Rect(20, 40, 44, 52));
    turned->SetBackgroundColor(Color(1, 1, 0, 1));
    auto* action = new GUIAction();
    action->addKeyFrame(Vector3(0, 0, 0), Vector3(0, 0, 90), Vector3(1, 1, 1), 1.0f, 0);
    turned->playAction(action, false);

    root->Update(16);
    beginTarget(Color(64 / 255.0f, 128 / 255.0f, 192 / 255.0f, 1.0f));
    root->Render();
    gui().Render(GUIRenderManager::Render_Immediate);
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GUI_WINDOW_GOLDENS) + "/windows.png",
                                           std::string(PELORIN_GUI_WINDOW_DRAWN) + "/windows.ppm", readTarget(),
                                           Screen, Screen, "2%", 0));
}
}
