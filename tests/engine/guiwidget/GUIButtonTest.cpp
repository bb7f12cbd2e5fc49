/*
 * Drives buttons, check boxes and radio buttons by calling their touch and update methods
 * directly, then compares the event log, the press state, the check state and the scale. The log
 * holds entries of the form window:event, and events() hands over what has gathered since the last
 * call and empties it, so tests also call it just to drop what set-up recorded. The last test lets
 * event handlers destroy windows in the middle of a tap and checks where the chain of events
 * stops.
 */
#include "engine/guiwidget/GUIButton.h"
#include "engine/guiwidget/GUICheckBox.h"
#include "engine/guiwidget/GUIRadioButton.h"
#include "tests/engine/guiwidget/GUIWidgetFixture.h"

namespace
{
using namespace ZEPH;

class GUIButtonTest : public GUIWidgetFixture
{
protected:
    GUIButton* button()
    {
        // The button covers x 100 to 140 and y 100 to 120, so the touches at (110, 110) fall
        // inside it.
        auto* made = makeWidget<GUIButton>("button", "Button");
        made->SetArea(UDim(0, 100), UDim(0, 100), UDim(0, 40), UDim(0, 20));
        events();
        return made;
    }
    // The first matrix element is the horizontal scale as long as the window is not rotated.
    static float scaleOf(const GUIWindow& window) { return window.GetActionMatrix()[0]; }
    static std::string pushed(const GUIButton& b) { return b.GetPushedImage().GetImageName().c_str(); }
};

TEST_F(GUIButtonTest, TheNormalImageNamesThePushedImageOnlyWhileThatHasNoName)
{
    GUIButton* fresh = button();
    // With no pushed image named yet, the normal image's name fills both; once "pushed" is set, a
    // later normal image leaves it alone.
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
    // The scale follows the time gathered before each update, without the step being passed: 0 ms
    // gives 1, then 50 ms gives 1 + 0.05 × 50 / 100 = 1.025.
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
    // The release counts time from 0 and starts at the full 1.05, not at the 1.025 reached: 0 ms
    // gives 1.05, then 40 ms gives 1.05 - 0.05 × 40 / 100 = 1.03. The last update passes no time,
    // because the 100 ms that end the animation are already gathered.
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
    // The press ends here, so the later touch up finds none and fires no click, but the shrinking
    // animation still runs.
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
    // If the button passed its touches on, the log would show entries starting with "parent:".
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
    // Unlike a plain button, a check box starts no press animation on a touch down.
    EXPECT_EQ(box->GetPressState(), GUIButton::PressIdle);
    box->TouchUp(Vector2(1, 1), 1);
    EXPECT_TRUE(box->GetChecked());
    EXPECT_TRUE(box->IsPressed());
    EXPECT_EQ(events(), "box:WindowClick box:WindowTouchUp box:CheckStateChanged");
    // No touch down comes before this touch up, so WindowClick is missing, yet the box still
    // toggles.
    box->TouchUp(Vector2(1, 1), 1);
    EXPECT_FALSE(box->GetChecked());
    EXPECT_EQ(events(), "box:WindowTouchUp box:CheckStateChanged");

    // The box is already unchecked, so setting the same value fires nothing; only a real change
    // does. SetCheckedNoEvent changes the value silently, and the pressed look follows it.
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

// A handler of an event of a button's tap frees the button, or the group it is in: the button
// goes on no further, and nothing reads what was freed.
TEST_F(GUIButtonTest, AHandlerOfATapMayFreeTheButtonOrItsGroup)
{
    struct Case
    {
        const char* name;
        const char* type;
        // Whose event: the tapped button's, or the selected mate's in a radio group.
        bool mateHears;
        const char* event;
        bool freesGroup;
        // The log expected from the touch up. A "?" stands where the window was already destroyed
        // when its event was recorded; its WindowDestroy comes first because the handler destroys
        // it during that event.
        const char* heard;
    };
    const Case cases[] = {
        {"button, its click", "Button", false, "ButtonClick", false, "pressed:WindowDestroy ?:ButtonClick"},
        {"check box, its click", "CheckBox", false, "WindowClick", false, "pressed:WindowDestroy ?:WindowClick"},
        {"check box, its touch up", "CheckBox", false, "WindowTouchUp", false,
         "pressed:WindowClick pressed:WindowDestroy ?:WindowTouchUp"},
        {"check box, its change", "CheckBox", false, "CheckStateChanged", false,
         "pressed:WindowClick pressed:WindowTouchUp pressed:WindowDestroy ?:CheckStateChanged"},
        {"radio, its selection", "RadioButton", false, "RadioStateChanged", false,
         "mate:RadioStateChanged pressed:WindowDestroy ?:RadioStateChanged"},
        {"radio, the mate's deselection frees the group", "RadioButton", true, "RadioStateChanged", true,
         "group:WindowDestroy pressed:WindowDestroy mate:WindowDestroy ?:RadioStateChanged"},
        {"radio, its touch up", "RadioButton", false, "WindowTouchUp", false,
         "mate:RadioStateChanged pressed:RadioStateChanged pressed:WindowDestroy ?:WindowTouchUp"},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        GUIWindow* group = make("group");
        GUIWindow* pressed = makeWidget<GUIWindow>("pressed", each.type);
        GUIWindow* mate = makeWidget<GUIWindow>("mate", each.type);
        // The pressed button is added first, so when the group goes, its WindowDestroy comes
        // before the mate's.
        for (GUIWindow* button : {pressed, mate})
        {
            group->AddChildWindow(button, "", -1);
            button->SetParentTouch(false);
        }
        // A selected mate gives the tap something to deselect, which is why
        // "mate:RadioStateChanged" leads the radio rows. For the other types the cast gives null
        // and nothing is selected.
        if (auto* radio = dynamic_cast<GUIRadioButton*>(mate))
            radio->SetSelected(true);
        freeOn(each.mateHears ? *mate : *pressed, each.event, each.freesGroup ? *group : *pressed);
        events();
        pressed->TouchDown(Vector2(1, 1), 1);
        // Drops the touch down's events, so only those of the touch up are compared.
        events();
        pressed->TouchUp(Vector2(1, 1), 1);
        EXPECT_EQ(events(), each.heard);

        // In the row that frees the group it is already gone and must not be destroyed twice; in
        // the others it is still live. Both it and the dead pool are cleared because the next row
        // makes windows of the same names.
        if (m_pManager->IsLive(group))
            m_pManager->DestroyGUIWindow(group);
        m_pManager->CleanDeadPool();
        events();
    }
}
}
