// The irregular window's diamond drawn through the irregular renderer, against the picture that
// gui_irregular_golden_model.py computes.
#include "engine/guiimage/GUIRenderIrregular.h"
#include "engine/guiwidget/GUIIrregular.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "tests/engine/guiwindow/GUIWindowDrawFixture.h"
#include "tests/support/GoldenImageCompare.h"

#include <string>

namespace ZEPH
{
// The renderer must be installed before the base SetUp runs, and teardown goes the other way
// round. The base class finishes with the render manager first, then the renderer singleton is
// destroyed, and last the factory is set back to null, so that later tests in the same process
// don't find this one.
class GUIIrregularDrawTest : public GUIWindowDrawTest
{
protected:
    static constexpr std::int32_t Side = 256;

    std::int32_t screenSize() const override { return Side; }
    bool withFonts() const override { return false; }
    void SetUp() override
    {
        GUIRenderIrregular::installInRenderManager();
        GUIWindowDrawTest::SetUp();
    }
    void TearDown() override
    {
        GUIWindowDrawTest::TearDown();
        Singleton<GUIRenderIrregular>::destroy();
        GUIRenderManager::SetIrregularRendererFactory(nullptr);
    }
};

TEST_F(GUIIrregularDrawTest, FourRatioPointsFillADiamondTouchingTheMiddleOfEachEdge)
{
    FAIL_WITHOUT_DISPLAY();
    registerWidgetTypes();
    // The rectangle is 100 by 50 and centred on (128, 128), the middle of the 256 pixel target.
    auto* shape = dynamic_cast<GUIIrregular*>(window(nullptr, "shape", Rect(78, 103, 178, 153), "Irregular"));
    ASSERT_NE(shape, nullptr);
    // Each ratio is scaled by half the window's size from its centre: (1, 0) lands on (178, 128)
    // and (0, 1) on (128, 153).
    shape->SetRatioPoints({{1, 0}, {0, 1}, {-1, 0}, {0, -1}});
    shape->SetDrawColor(Color(1.0f, 0.5f, 0.0f, 0.75f));

    // Drawn alone: the window goes without a font, which a whole render would skip it for.
    beginTarget(Color(64 / 255.0f, 128 / 255.0f, 192 / 255.0f, 1.0f));
    shape->DrawSelf();
    // DrawSelf only queues the triangles; this call puts them on the target that is read back
    // below.
    gui().Render(GUIRenderManager::Render_Immediate);
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GUI_WIDGET_GOLDENS) + "/irregular_diamond.png",
                                           std::string(PELORIN_GUI_WIDGET_DRAWN) + "/irregular_diamond.ppm",
                                           readTarget(), Side, Side, "2%", 0));
}
}
