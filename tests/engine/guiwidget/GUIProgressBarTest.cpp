/*
 * Checks how a progress bar limits its value and how a slider turns finger positions into one.
 * With quick slide on, the press sets the value from the finger's place along the track, and later
 * moves add their distance divided by the track's length. Events are drained once the slider is
 * made, so the checked strings list just what the touches fired.
 */
#include "engine/guiwidget/GUIProgressBar.h"
#include "engine/guiwidget/GUISlider.h"
#include "tests/engine/guiwidget/GUIWidgetFixture.h"

namespace
{
using namespace ZEPH;

class GUIProgressBarTest : public GUIWidgetFixture
{
protected:
    // A 200 × 20 slider at (100, 100), without a knob image: only quick slide starts a drag.
    GUISlider* slider()
    {
        auto* made = makeWidget<GUISlider>("slider", "Slider");
        made->SetArea(UDim(0, 100), UDim(0, 100), UDim(0, 200), UDim(0, 20));
        events();
        return made;
    }
};

TEST_F(GUIProgressBarTest, AFreshBarIsFullAndTheValueStaysWithinZeroAndOne)
{
    auto* bar = makeWidget<GUIProgressBar>("bar", "ProgressBar");
    EXPECT_FLOAT_EQ(bar->GetProgress(), 1.0f);
    bar->SetProgress(0.4f);
    // Negative input is refused and 0.4 stays, whereas 1.7 is cut to 1.
    bar->SetProgress(-0.2f);
    EXPECT_FLOAT_EQ(bar->GetProgress(), 0.4f);
    bar->SetProgress(1.7f);
    EXPECT_FLOAT_EQ(bar->GetProgress(), 1.0f);
}

TEST_F(GUIProgressBarTest, ASliderDraggedPastItsEndsStopsAtItsLastStepOrAtOne)
{
    GUISlider* s = slider();
    s->SetProperty("QuickSlide", "true");
    // The finger is 50 pixels into a track of 200, so the value is 0.25; the move to 120 takes off
    // 30 / 200 = 0.15.
    s->TouchDown(Vector2(150, 110), 1);
    EXPECT_FLOAT_EQ(s->GetProgress(), 0.25f);
    EXPECT_TRUE(s->IsSliding());
    s->TouchMove(Vector2(120, 110), 1);
    EXPECT_FLOAT_EQ(s->GetProgress(), 0.1f);
    // 0.1 - 0.15 would be negative: the value stays.
    s->TouchMove(Vector2(90, 110), 1);
    EXPECT_FLOAT_EQ(s->GetProgress(), 0.1f);
    s->TouchMove(Vector2(500, 110), 1);
    EXPECT_FLOAT_EQ(s->GetProgress(), 1.0f);
    s->TouchUp(Vector2(500, 110), 1);
    EXPECT_FALSE(s->IsSliding());
    EXPECT_EQ(events(), "slider:WindowTouchDown slider:WindowTouchMove slider:WindowTouchMove slider:WindowTouchMove "
                        "slider:WindowTouchUp");
}

TEST_F(GUIProgressBarTest, AReversedVerticalQuickSlideCountsFromTheBottom)
{
    GUISlider* s = slider();
    s->SetProperty("QuickSlide", "true");
    s->SetProperty("ProgressVetical", "true");
    s->SetProperty("ProgressDirectionReverse", "true");
    // y = 115 is 15 of 20 from the top, hence 5 / 20 = 0.25 from the bottom; two pixels up then
    // add 2 / 20 = 0.1.
    s->TouchDown(Vector2(150, 115), 1);
    EXPECT_FLOAT_EQ(s->GetProgress(), 0.25f);
    // Up the screen is up the value.
    s->TouchMove(Vector2(150, 113), 1);
    EXPECT_FLOAT_EQ(s->GetProgress(), 0.35f);
}

TEST_F(GUIProgressBarTest, WithoutQuickSlideATouchOffTheKnobStartsNoDragButFiresTheTouchDown)
{
    GUISlider* s = slider();
    s->SetProgress(0.5f);
    s->TouchDown(Vector2(150, 110), 1);
    EXPECT_FALSE(s->IsSliding());
    // Without a drag the move of 100 pixels still fires its event but leaves the value at 0.5.
    s->TouchMove(Vector2(250, 110), 1);
    EXPECT_FLOAT_EQ(s->GetProgress(), 0.5f);
    s->MotionRelease(1);
    EXPECT_EQ(events(), "slider:WindowTouchDown slider:WindowTouchMove slider:MotionRelease");
}
}
