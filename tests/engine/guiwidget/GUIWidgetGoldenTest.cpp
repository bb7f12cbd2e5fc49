// Widgets drawn through the GUI render manager, against the picture that
// gui_widget_golden_model.py computes.
#include "engine/guiwidget/GUIProgressBar.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "tests/engine/guiwindow/GUIWindowDrawFixture.h"
#include "tests/support/GoldenImageCompare.h"

#include <string>

namespace ZEPH
{
TEST_F(GUIWindowDrawTest, AReversedBarAtAQuarterFillsTheRightQuarterWithItsKnobAtThreeQuarters)
{
    SKIP_WITHOUT_DISPLAY();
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
    beginTarget(Color(64 / 255.0f, 128 / 255.0f, 192 / 255.0f, 1.0f));
    root->Render();
    gui().Render(GUIRenderManager::Render_Immediate);
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GUI_WIDGET_GOLDENS) + "/progress_reversed.png",
                                           std::string(PELORIN_GUI_WIDGET_DRAWN) + "/progress_reversed.ppm",
                                           readTarget(), Screen, Screen, "2%", 0));
}
}
