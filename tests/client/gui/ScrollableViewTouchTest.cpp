// The scrollable view under the running library (TaharezLook, surfaceless Mesa), dragged by
// touches injected through the GUI manager as the input handler injects them, on the engine's
// one clock.
#include "tests/client/gui/GUIEventsFixture.h"

#include "client/gui/ScrollableView.h"

#include "engine/gui/Touch.h"
#include "engine/gui/TouchManager.h"
#include "engine/root/Root.h"

#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/widgets/Scrollbar.h>

#include <CEGUI/widgets/PushButton.h>

#include <string>

namespace GUI
{
namespace
{
constexpr const char* kLayout = R"(<?xml version="1.0" ?>
<GUILayout version="4">
  <Window type="TaharezLook/ScrollableView" name="List">
    <Property name="Area" value="{{0,100},{0,100},{0,400},{0,300}}" />
    <Window type="DefaultWindow" name="Column">
      <Property name="Area" value="{{0,0},{0,0},{0,250},{0,1000}}" />
      <Window type="TaharezLook/Button" name="Item">
        <Property name="Area" value="{{0,20},{0,20},{0,220},{0,80}}" />
        <Property name="Text" value="Item" />
      </Window>
    </Window>
  </Window>
</GUILayout>
)";
}

class ScrollableViewTouchTest : public GUIEventsTest
{
protected:
    void SetUp() override
    {
        GUIEventsTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pTouches = ZEPH::Singleton<ZEPH::TouchManager>::create();
        m_pRoot->setMicrosecondClock([this] { return m_nNow * 1000; });
        CEGUI::WindowFactoryManager::getSingleton().addFalagardWindowMapping(
            "TaharezLook/ScrollableView", CEGUI::ScrollableView::WidgetTypeName, "TaharezLook/ScrollablePane",
            "Core/ScrollablePane");
        // A column of content five views tall with a button at its top, as a layout gives them:
        // the finger lands on the content, whose container passes no mouse input up to the view.
        CEGUI::Window* list = CEGUI::WindowManager::getSingleton().loadLayoutFromString(kLayout);
        m_pManager->getRootWindow()->addChild(list);
        m_view = dynamic_cast<CEGUI::ScrollableView*>(list);
        ASSERT_NE(m_view, nullptr);
        m_button = m_view->getChildRecursive("Item");
        ASSERT_NE(m_button, nullptr);
        m_pManager->injectTimePulse(16.0f);
    }
    void TearDown() override
    {
        if (m_pRoot != nullptr)
            m_pRoot->setMicrosecondClock({});
        ZEPH::Singleton<ZEPH::TouchManager>::destroy();
        GUIEventsTest::TearDown();
    }

    CEGUI::Scrollbar& bar() const { return *m_view->getVertScrollbar(); }
    float position() const { return bar().getScrollPosition(); }

    // A finger put down at a point of the view, as the input handler gives it to the manager.
    ZEPH::Touch* press(float x, float y)
    {
        ZEPH::Touch* touch = m_pTouches->createTouch(++m_nTouchId, ZEPH::Touch::TypeGUI, std::int32_t(m_nNow));
        touch->setTouchPoint(ZEPH::Vector2(x, y), 1.0f);
        CEGUI::Window* root = m_pManager->getRootWindow();
        CEGUI::Window* under = root->getTargetChildAtPosition(CEGUI::Vector2f(x, y));
        touch->setCEGUIWindow(under != nullptr ? under : root);
        EXPECT_TRUE(touch->getCEGUIWindow()->isAncestor(m_view)) << "the finger is on the view's content";
        EXPECT_TRUE(m_pManager->injectTouchBegin(touch));
        return touch;
    }
    void moveTo(ZEPH::Touch* touch, float x, float y)
    {
        touch->setTouchPoint(ZEPH::Vector2(x, y), 1.0f);
        m_pManager->injectTouchMove(touch);
    }
    void release(ZEPH::Touch* touch)
    {
        m_pManager->injectTouchEnd(touch);
        m_pTouches->destroyTouch(touch->getTouchId());
    }
    // A flick of 60 pixels up, released held milliseconds after the press; how far the content
    // moves on in the 100 ms after the release.
    float flickCarriesOn(std::int64_t held)
    {
        ZEPH::Touch* touch = press(200, 250);
        moveTo(touch, 200, 220);
        m_nNow += held;
        moveTo(touch, 200, 190);
        release(touch);
        const float released = position();
        for (int pulse = 0; pulse < 5; ++pulse)
        {
            m_nNow += 20;
            m_pManager->injectTimePulse(20.0f);
        }
        return position() - released;
    }

    // A subscriber that adds the name to what the window heard, leaving the event unhandled.
    CEGUI::Event::Subscriber recordAs(const char* what)
    {
        return CEGUI::Event::Subscriber([this, what](const CEGUI::EventArgs&) {
            m_heard += m_heard.empty() ? what : std::string(" ") + what;
            return false;
        });
    }

    ZEPH::TouchManager* m_pTouches = nullptr;
    CEGUI::ScrollableView* m_view = nullptr;
    CEGUI::Window* m_button = nullptr;
    std::int64_t m_nNow = 10000;
    std::int64_t m_nTouchId = 0;
    std::string m_heard;
};

TEST_F(ScrollableViewTouchTest, DragStepsAddUpAndClampedContentStopsAtItsEdge)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    ASSERT_GT(bar().getDocumentSize(), bar().getPageSize());
    ZEPH::Touch* touch = press(200, 250);
    EXPECT_TRUE(m_view->getDragScroller().isPressed()) ;
    moveTo(touch, 200, 241);
    EXPECT_EQ(position(), 0.0f) << "a 9-pixel move scrolls nothing";
    moveTo(touch, 200, 239);
    EXPECT_FLOAT_EQ(position(), 11.0f) << "2 more scroll all 11";
    // Pulled down past the top: Clamped content stops there.
    moveTo(touch, 200, 300);
    EXPECT_EQ(position(), 0.0f);
    release(touch);
}

TEST_F(ScrollableViewTouchTest, OnlyAQuickFlickWithResistanceBelowOneCarriesTheContentOn)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        const char* what;
        const char* resistance;
        std::int64_t held;
        bool inertia;
    };
    const Case cases[] = {
        {"quick", "0.5", 100, true},
        {"held 300 ms", "0.5", 300, false},
        {"no resistance", "1", 100, false},
    };
    for (const Case& flick : cases)
    {
        SCOPED_TRACE(flick.what);
        m_view->setProperty("Resistance", flick.resistance);
        const float carried = flickCarriesOn(flick.held);
        if (flick.inertia)
            EXPECT_GT(carried, 50.0f) << "about 100 units a second into a flick at rate 0.5";
        else
            EXPECT_EQ(carried, 0.0f);
        bar().setScrollPosition(0.0f);
    }
}

TEST_F(ScrollableViewTouchTest, SlideSpeedMultipliesEveryBarMovement)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_view->setProperty("slideSpeed", "2");
    ZEPH::Touch* touch = press(200, 250);
    moveTo(touch, 200, 239);
    EXPECT_FLOAT_EQ(position(), 22.0f);
    moveTo(touch, 200, 220);
    EXPECT_FLOAT_EQ(position(), 60.0f);
    release(touch);
}

TEST_F(ScrollableViewTouchTest, AButtonInTheViewIsClickedUnlessTheFingerDragsTheView)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_button->subscribeEvent(CEGUI::PushButton::EventClicked, recordAs("clicked"));
    m_button->subscribeEvent(CEGUI::Window::EventMouseButtonUp, recordAs("up"));
    m_button->subscribeEvent(CEGUI::Window::EventInputCaptureLost, recordAs("capture lost"));
    struct Case
    {
        const char* what;
        float moveTo;
        float scrolled;
        const char* heard;
    };
    const Case cases[] = {
        {"held still", 150, 0, "clicked up capture lost"},
        // The button moves with the content and stays under the finger, yet gives up its press.
        {"dragged", 120, 30, "capture lost up"},
    };
    for (const Case& finger : cases)
    {
        SCOPED_TRACE(finger.what);
        m_heard.clear();
        // Each finger a first press, not the second of a double tap.
        m_button->getGUIContext().resetMultiClick(CEGUI::LeftButton);
        ZEPH::Touch* touch = press(200, 150);
        EXPECT_EQ(touch->getCEGUIWindow(), m_button);
        EXPECT_TRUE(m_view->getDragScroller().isPressed()) << "the view hears a press on its button";
        EXPECT_EQ(m_button->getGUIContext().getInputCaptureWindow(), m_button);
        if (finger.moveTo != 150)
            moveTo(touch, 200, finger.moveTo);
        EXPECT_FLOAT_EQ(position(), finger.scrolled);
        release(touch);
        EXPECT_FALSE(m_view->getDragScroller().isPressed()) << "and the release";
        EXPECT_EQ(m_heard, finger.heard);
        EXPECT_EQ(m_button->getGUIContext().getInputCaptureWindow(), nullptr);
        bar().setScrollPosition(0.0f);
    }
}

TEST_F(ScrollableViewTouchTest, TwoTapsOnAButtonInTheViewInTimeAndPlaceAreItsDoubleClick)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_button->subscribeEvent(CEGUI::PushButton::EventClicked, recordAs("clicked"));
    m_button->subscribeEvent(CEGUI::Window::EventMouseDoubleClick, recordAs("double clicked"));
    CEGUI::GUIContext& context = m_button->getGUIContext();
    struct Case
    {
        const char* what;
        float timeout;
        // Where the first finger ends and the second lands, both on the button.
        float firstEndsAt;
        float secondAt;
        // Milliseconds of the engine's clock between the release and the second press.
        std::int64_t gap;
        const char* heard;
    };
    const Case cases[] = {
        {"held still", 10.0f, 150, 150, 16, "clicked double clicked"},
        {"apart", 10.0f, 150, 162, 16, "clicked clicked"},
        {"in time", 0.25f, 150, 150, 240, "clicked double clicked"},
        {"late", 0.25f, 150, 150, 260, "clicked clicked"},
        // The first finger dragged the view: the second tap is a first press again.
        {"after a drag", 10.0f, 140, 150, 16, "clicked"},
    };
    for (const Case& taps : cases)
    {
        SCOPED_TRACE(taps.what);
        m_heard.clear();
        context.resetMultiClick(CEGUI::LeftButton);
        context.setMouseButtonMultiClickTimeout(taps.timeout);
        ZEPH::Touch* first = press(200, 150);
        if (taps.firstEndsAt != 150)
            moveTo(first, 200, taps.firstEndsAt);
        release(first);
        bar().setScrollPosition(0.0f);
        m_nNow += taps.gap;
        ZEPH::Touch* second = press(200, taps.secondAt);
        EXPECT_EQ(second->getCEGUIWindow(), m_button);
        release(second);
        EXPECT_EQ(m_heard, taps.heard);
        EXPECT_FALSE(m_view->getDragScroller().isPressed());
        EXPECT_EQ(context.getInputCaptureWindow(), nullptr);
    }
    context.setMouseButtonMultiClickTimeout(CEGUI::GUIContext::DefaultMouseButtonMultiClickTimeout);
}
}
