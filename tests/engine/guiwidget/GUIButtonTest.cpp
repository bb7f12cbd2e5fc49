#include "engine/guiwidget/GUIButton.h"
#include "engine/guiwidget/GUICheckBox.h"
#include "tests/engine/guiwidget/GUIWidgetFixture.h"

namespace
{
using namespace ZEPH;

class GUIButtonTest : public GUIWidgetFixture
{
protected:
    GUIButton* button()
    {
        auto* made = makeWidget<GUIButton>("button", "Button");
        made->SetArea(UDim(0, 100), UDim(0, 100), UDim(0, 40), UDim(0, 20));
        events();
        return made;
    }
    static float scaleOf(const GUIWindow& window) { return window.GetActionMatrix()[0]; }
    static std::string pushed(const GUIButton& b) { return b.GetPushedImage().GetImageName().c_str(); }
};

TEST_F(GUIButtonTest, TheNormalImageNamesThePushedImageOnlyWhileThatHasNoName)
{
    GUIButton* fresh = button();
    fresh->SetProperty("NormalImage", "set:ui image:normal");
    EXPECT_EQ(pushed(*fresh), "set:ui image:normal");
    fresh->SetProperty("PushedImage", "set:ui image:pushed");
    fresh->SetProperty("NormalImage", "set:ui image:other");
    EXPECT_EQ(pushed(*fresh), "set:ui image:pushed");
    EXPECT_EQ(std::string(fresh->GetImageName().c_str()), "set:ui image:other");
}

TEST_F(GUIButtonTest, APressGrowsTheButtonAndAReleaseShrinksItBackToExactlyOne)
{
    GUIButton* b = button();
    b->TouchDown(Vector2(110, 110), 4);
    EXPECT_EQ(events(), "button:WindowTouchDown");
    EXPECT_EQ(b->GetPressState(), GUIButton::PressPressing);
    b->UpdateSelf(50);
    EXPECT_FLOAT_EQ(scaleOf(*b), 1.0f);
    b->UpdateSelf(50);
    EXPECT_FLOAT_EQ(scaleOf(*b), 1.025f);
    // At 100 ms the button is held: the scale is left as it is.
    b->UpdateSelf(50);
    EXPECT_EQ(b->GetPressState(), GUIButton::PressHeld);
    b->UpdateSelf(50);
    EXPECT_FLOAT_EQ(scaleOf(*b), 1.025f);

    b->TouchUp(Vector2(110, 110), 4);
    EXPECT_EQ(events(), "button:ButtonClick");
    EXPECT_FALSE(b->IsPressed());
    b->UpdateSelf(40);
    EXPECT_FLOAT_EQ(scaleOf(*b), 1.05f);
    b->UpdateSelf(60);
    EXPECT_FLOAT_EQ(scaleOf(*b), 1.03f);
    b->UpdateSelf(0);
    EXPECT_FLOAT_EQ(scaleOf(*b), 1.0f);
    EXPECT_EQ(b->GetPressState(), GUIButton::PressIdle);
}

TEST_F(GUIButtonTest, ATouchUpWithoutATouchDownFiresNothingAndStartsNoAnimation)
{
    GUIButton* b = button();
    b->TouchUp(Vector2(110, 110), 1);
    EXPECT_EQ(events(), "");
    EXPECT_EQ(b->GetPressState(), GUIButton::PressIdle);
}

TEST_F(GUIButtonTest, AMotionReleaseEndsThePressWithoutAClick)
{
    GUIButton* b = button();
    b->TouchDown(Vector2(110, 110), 1);
    b->MotionRelease(1);
    EXPECT_EQ(events(), "button:WindowTouchDown button:MotionRelease");
    EXPECT_EQ(b->GetPressState(), GUIButton::PressReleasing);
    b->TouchUp(Vector2(110, 110), 1);
    EXPECT_EQ(events(), "");
}

TEST_F(GUIButtonTest, ButtonTouchesStayWithTheButton)
{
    GUIWindow* parent = make("parent");
    GUIButton* b = button();
    parent->AddChildWindow(b, "", -1);
    b->TouchDown(Vector2(110, 110), 1);
    b->TouchUp(Vector2(110, 110), 1);
    EXPECT_EQ(events(), "button:WindowTouchDown button:ButtonClick");
}

TEST_F(GUIButtonTest, TheCheckBoxTogglesOnEveryTouchUpAndShowsItsPushedImageWhileChecked)
{
    auto* box = makeWidget<GUICheckBox>("box", "CheckBox");
    box->SetParentTouch(false);
    box->TouchDown(Vector2(1, 1), 1);
    EXPECT_EQ(events(), "box:WindowTouchDown");
    EXPECT_EQ(box->GetPressState(), GUIButton::PressIdle);
    box->TouchUp(Vector2(1, 1), 1);
    EXPECT_TRUE(box->GetChecked());
    EXPECT_TRUE(box->IsPressed());
    EXPECT_EQ(events(), "box:WindowClick box:WindowTouchUp box:CheckStateChanged");
    box->TouchUp(Vector2(1, 1), 1);
    EXPECT_FALSE(box->GetChecked());
    EXPECT_EQ(events(), "box:WindowTouchUp box:CheckStateChanged");

    box->SetChecked(false);
    EXPECT_EQ(events(), "");
    box->SetChecked(true);
    EXPECT_EQ(events(), "box:CheckStateChanged");
    box->SetCheckedNoEvent(false);
    EXPECT_EQ(events(), "");
    EXPECT_FALSE(box->IsPressed());
    EXPECT_TRUE(box->MotionRelease(1));
    EXPECT_EQ(events(), "");
}
}
