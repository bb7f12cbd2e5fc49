/*
 * Checks that selecting a radio button clears the selected one sharing both its parent and its
 * group number, and in which order the events come. The fixture keeps its five buttons in a list,
 * which named searches and selected reads. Calling events drains what has been recorded, so tests
 * call it before the step they examine.
 */
#include "engine/guiwidget/GUIRadioButton.h"
#include "tests/engine/guiwidget/GUIWidgetFixture.h"

namespace
{
using namespace ZEPH;

// Three buttons of group 1 and one of group 2 under one parent, one of group 1 under another.
class GUIRadioButtonTest : public GUIWidgetFixture
{
protected:
    GUIRadioButtonTest()
    {
        GUIWindow* first = make("first");
        GUIWindow* second = make("second");
        for (const char* name : {"a", "b", "c", "x"})
            m_buttons.push_back(radio(name, first, name[0] == 'x' ? 2 : 1));
        m_buttons.push_back(radio("other", second, 1));
        events();
    }
    GUIRadioButton* radio(const char* name, GUIWindow* parent, std::int32_t group)
    {
        auto* made = makeWidget<GUIRadioButton>(name, "RadioButton");
        parent->AddChildWindow(made, "", -1);
        made->SetGroupID(group);
        return made;
    }
    // The selected buttons' names.
    std::string selected() const
    {
        // Names are joined in creation order without separators: a, x and other give "axother".
        std::string names;
        for (const GUIRadioButton* each : m_buttons)
            if (each->IsSelected())
                names += each->GetName().c_str();
        return names;
    }
    GUIRadioButton* named(const char* name)
    {
        for (GUIRadioButton* each : m_buttons)
            if (each->GetName() == name)
                return each;
        // An unknown name is reported as a failure, and a real button is returned so that the
        // caller does not go on with a null pointer.
        ADD_FAILURE() << name;
        return m_buttons.front();
    }

    std::vector<GUIRadioButton*> m_buttons;
};

TEST_F(GUIRadioButtonTest, SelectingOneDeselectsOnlyItsOwnGroupUnderItsParent)
{
    named("x")->SetSelected(true);
    named("other")->SetSelected(true);
    named("a")->TouchUp(Vector2(1, 1), 3);
    EXPECT_EQ(selected(), "axother");
    events();
    named("b")->TouchUp(Vector2(1, 1), 3);
    EXPECT_EQ(selected(), "bxother");
    // The old button reports its loss first, then the new one its gain, and the touch event comes
    // last.
    EXPECT_EQ(events(), "a:RadioStateChanged b:RadioStateChanged b:WindowTouchUp");
    EXPECT_TRUE(named("b")->IsPressed());
    EXPECT_FALSE(named("a")->IsPressed());
}

TEST_F(GUIRadioButtonTest, TouchingASelectedButtonAgainFiresOnlyTheTouchUp)
{
    named("c")->TouchUp(Vector2(1, 1), 1);
    events();
    named("c")->TouchUp(Vector2(1, 1), 1);
    EXPECT_EQ(events(), "c:WindowTouchUp");
    named("c")->TouchDown(Vector2(1, 1), 1);
    named("c")->MotionRelease(1);
    EXPECT_EQ(events(), "");
    EXPECT_TRUE(named("c")->IsSelected());
}

TEST_F(GUIRadioButtonTest, MovingASelectedButtonIntoAGroupDeselectsThatGroupsMember)
{
    named("a")->SetSelected(true);
    named("x")->SetSelected(true);
    events();
    // x keeps its selection and fires nothing; a, the member already selected in group 1, gives
    // way.
    named("x")->SetGroupID(1);
    EXPECT_EQ(selected(), "x");
    EXPECT_EQ(events(), "a:RadioStateChanged");
}

TEST_F(GUIRadioButtonTest, AButtonWithoutAParentIsSelectedAlone)
{
    auto* alone = makeWidget<GUIRadioButton>("alone", "RadioButton");
    alone->SetSelected(true);
    EXPECT_TRUE(alone->IsSelected());
    EXPECT_EQ(events(), "alone:RadioStateChanged");
    // This button is not in the fixture's list, so the empty string means that the five others
    // stayed unselected.
    EXPECT_EQ(selected(), "");
}
}
