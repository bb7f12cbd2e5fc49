// The GUI library's input handler in an input chain over the running library (TaharezLook from
// its Debian data package, surfaceless Mesa): which fingers become which records, what the
// library's windows hear, what goes on down the chain, the gestures, long touches and the scene
// picks.
#include "client/gui/CeguiExt.h"
#include "client/gui/SceneWindow.h"
#include "client/input/InputSystem.h"
#include "client/inputhandlers/CEGUIInputHandler.h"
#include "engine/config/GlobalProperty.h"
#include "engine/gui/TouchManager.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/scene/Camera.h"

#include "tests/client/gui/GUIEventsFixture.h"
#include "tests/client/gui/SceneUIDouble.h"

#include <CEGUI/GUIContext.h>
#include <CEGUI/RenderTarget.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/WindowFactoryManager.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <sstream>
#include <utility>

namespace
{
using QUADRON::TouchScreenInput;
using ZEPH::Touch;
using ZEPH::Vector2;

// The chain's last handler: the fingers that came down to it.
class RestHandler : public QUADRON::InputHandler
{
public:
    bool handleTouch(TouchScreenInput& input) override
    {
        for (const auto& finger : input.touches)
            seen.push_back(finger.id);
        return false;
    }
    std::vector<std::int32_t> seen;
};

class CEGUIInputHandlerTest : public GUI::GUIEventsTest
{
protected:
    void SetUp() override
    {
        GUIEventsTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pTouches = ZEPH::Singleton<ZEPH::TouchManager>::create();
        if (ZEPH::GlobalProperty::Instance() == nullptr)
            ZEPH::Singleton<ZEPH::GlobalProperty>::create();
        ZEPH::GlobalProperty::Instance()->setIntProperty("UILongTouchTime", 500);
        ZEPH::GlobalProperty::Instance()->setIntProperty("LongTouchTime", 500);
        m_pRoot->setMicrosecondClock([this] { return m_nNow * 1000; });
        m_chain.addHandler(std::make_shared<QUADRON::CEGUIInputHandler>(), QUADRON::InputSystem::CEGUIPriority);
        m_chain.addHandler(m_rest, QUADRON::InputSystem::DefaultPriority);
    }

    void TearDown() override
    {
        if (m_pRoot != nullptr)
            m_pRoot->setMicrosecondClock({});
        ZEPH::Singleton<ZEPH::TouchManager>::destroy();
        GUIEventsTest::TearDown();
    }

    // Through the chain: true when the handler took every finger; m_rest saw what it left.
    bool send(std::int32_t subtype, std::initializer_list<TouchScreenInput::SingleTouch> fingers)
    {
        TouchScreenInput input;
        input.subtype = subtype;
        input.touches.assign(fingers.begin(), fingers.end());
        m_rest->seen.clear();
        return m_chain.handleEvent(input);
    }

    // The scripts' calls as "window:event".
    std::vector<std::string> heard()
    {
        std::vector<std::string> events;
        for (const std::string& call : calls())
        {
            std::istringstream words(call);
            std::string kind, name, window;
            words >> kind >> name >> window;
            events.push_back(window + ":" + name);
        }
        return events;
    }

    CEGUI::Window* subscribed(CEGUI::Window* window, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            EXPECT_TRUE(m_pManager->subscribeEvent(window, name));
        return window;
    }

    struct ScrollingButton
    {
        CEGUI::Window* view;
        CEGUI::Window* button;
    };
    // A scrolling view (a touch target) at (50, 50) of that size, with a button of the name
    // from (left, top) to (right, bottom) of the view.
    ScrollingButton buttonInScrollingView(const char* name, float viewWidth, float viewHeight, float left, float top,
                                          float right, float bottom)
    {
        CEGUI::WindowFactoryManager::getSingleton().addFalagardWindowMapping(
            GUI::CeguiExt::TouchTargetType, "CEGUI/ScrollablePane", "TaharezLook/ScrollablePane", "Core/ScrollablePane");
        CEGUI::Window* view = addWindow(GUI::CeguiExt::TouchTargetType, "View", 50, 50, viewWidth, viewHeight);
        CEGUI::Window* button = CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/Button", name);
        button->setArea(
            CEGUI::URect(CEGUI::UDim(0, left), CEGUI::UDim(0, top), CEGUI::UDim(0, right), CEGUI::UDim(0, bottom)));
        view->addChild(button);
        return {view, button};
    }

    std::shared_ptr<RestHandler> m_rest = std::make_shared<RestHandler>();
    QUADRON::InputSystem m_chain;
    ZEPH::TouchManager* m_pTouches = nullptr;
    std::int64_t m_nNow = 1000;
};

TEST_F(CEGUIInputHandlerTest, ATapClicksAndACancelledPressDoesNot)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* ok = subscribed(addWindow("TaharezLook/Button", "Ok", 100, 100, 200, 60), {"Clicked", "MouseButtonDown"});
    EXPECT_TRUE(send(TouchScreenInput::Begin, {{3, {200, 130}}}));
    const Touch* touch = m_pTouches->getTouch(3);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->getType(), Touch::TypeGUI);
    EXPECT_EQ(touch->getCEGUIWindow(), ok);
    EXPECT_EQ(m_pTouches->getActiveTouch(), 3);
    EXPECT_EQ(calls(), (std::vector<std::string>{"window_event MouseButtonDown Ok Ok 200 130 0 0 i3"}));
    EXPECT_TRUE(send(TouchScreenInput::End, {{3, {200, 130}}}));
    EXPECT_EQ(m_pTouches->getTouch(3), nullptr);
    EXPECT_TRUE(m_pManager->getTouchPositions().empty());
    EXPECT_EQ(heard(), (std::vector<std::string>{"Ok:MouseButtonDown", "Ok:Clicked"}));

    clearCalls();
    ASSERT_TRUE(send(TouchScreenInput::Begin, {{4, {210, 130}}}));
    EXPECT_TRUE(send(TouchScreenInput::Cancel, {{4, {210, 130}}}));
    EXPECT_EQ(m_pTouches->getTouch(4), nullptr);
    EXPECT_TRUE(m_pManager->getTouchPositions().empty());
    EXPECT_EQ(heard(), (std::vector<std::string>{"Ok:MouseButtonDown"})) << "no click after the right button's release";
}

TEST_F(CEGUIInputHandlerTest, AFingerSlidingOffAButtonLeavesItBeforeItMoves)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    subscribed(addWindow("TaharezLook/Button", "Ok", 100, 100, 200, 60), {"MouseLeavesSurface", "MouseMove", "Clicked"});
    ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, {200, 130}}}));
    clearCalls();
    EXPECT_TRUE(send(TouchScreenInput::Move, {{1, {250, 130}}}));
    EXPECT_EQ(heard(), (std::vector<std::string>{"Ok:MouseMove"})) << "still on the button";
    clearCalls();
    EXPECT_TRUE(send(TouchScreenInput::Move, {{1, {500, 130}}}));
    const std::vector<std::string> events = heard();
    ASSERT_GE(events.size(), 2u) << ::testing::PrintToString(events);
    EXPECT_EQ(events[0], "Ok:MouseLeavesSurface");
    EXPECT_EQ(events.back(), "Ok:MouseMove");
    // The move made the touch a drag.
    EXPECT_TRUE(m_pTouches->getTouch(1)->isMoved());
}

TEST_F(CEGUIInputHandlerTest, AHeldFingerBecomesALongTouchOnceOnlyWhereTheSwitchIsOn)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The second press is held as the engine's milliseconds pass 2^31, where the clock turns
    // negative as an int.
    const std::pair<bool, std::int64_t> cases[] = {{true, 1000}, {false, 1000}, {true, (std::int64_t(1) << 31) - 100}};
    for (const auto& [on, start] : cases)
    {
        SCOPED_TRACE(testing::Message() << (on ? "switch on" : "switch off") << ", pressed at " << start << " ms");
        CEGUI::Window* ok = subscribed(addWindow("TaharezLook/Button", on ? "On" : "Off", 100, 100, 200, 60),
                                       {"WindowLongTouchStart", "WindowLongTouchEnd", "MouseButtonUp"});
        ok->setUserString(GUI::CeguiExt::LongTouchSwitch, on ? "true" : "false");
        const std::string name = on ? "On" : "Off";
        m_nNow = start;
        ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, {200, 130}}}));
        m_nNow = start + 500;
        m_pManager->injectTimePulse(16.0f);
        EXPECT_TRUE(calls().empty()) << "held 500 ms is not longer than 500 ms";
        m_nNow = start + 501;
        m_pManager->injectTimePulse(16.0f);
        m_nNow = start + 1500;
        m_pManager->injectTimePulse(16.0f);
        EXPECT_EQ(m_pTouches->getTouch(1)->getLongTouchFlag(), on);
        ASSERT_TRUE(send(TouchScreenInput::End, {{1, {200, 130}}}));
        const std::vector<std::string> expected =
            on ? std::vector<std::string>{name + ":WindowLongTouchStart", name + ":WindowLongTouchEnd", name + ":MouseButtonUp"}
               : std::vector<std::string>{name + ":MouseButtonUp"};
        EXPECT_EQ(heard(), expected);
        CEGUI::WindowManager::getSingleton().destroyWindow(ok);
        clearCalls();
    }
}

TEST_F(CEGUIInputHandlerTest, AScrollingAncestorIsMarkedDraggedOnlyByAMoveAndUnmarkedByTheRelease)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const auto [view, ok] = buttonInScrollingView("Ok", 600, 400, 50, 50, 250, 110);
    ASSERT_EQ(view->getType(), GUI::CeguiExt::TouchTargetType);
    m_names[ok] = "Ok";
    ASSERT_TRUE(m_pManager->subscribeEvent(ok, "Clicked"));
    const CEGUI::Rectf area = ok->getUnclippedOuterRect().get();
    const Vector2 at((area.left() + area.right()) / 2.0f, (area.top() + area.bottom()) / 2.0f);

    ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, at}}));
    ASSERT_EQ(m_pTouches->getTouch(1)->getCEGUIWindow(), ok);
    EXPECT_FALSE(m_pManager->isTouchMoved(view));
    ASSERT_TRUE(send(TouchScreenInput::End, {{1, at}}));
    EXPECT_EQ(heard(), (std::vector<std::string>{"Ok:Clicked"}));

    ASSERT_TRUE(send(TouchScreenInput::Begin, {{2, at}}));
    ASSERT_TRUE(send(TouchScreenInput::Move, {{2, at + Vector2(30, 0)}}));
    EXPECT_TRUE(m_pManager->isTouchMoved(view));
    EXPECT_TRUE(m_pManager->isTouchMoved(ok));
    ASSERT_TRUE(send(TouchScreenInput::End, {{2, at + Vector2(30, 0)}}));
    EXPECT_FALSE(m_pManager->isTouchMoved(view));
    EXPECT_FALSE(m_pManager->isTouchMoved(ok));
    EXPECT_EQ(ok->getCaptureWindow(), nullptr);
    EXPECT_TRUE(m_pManager->getTouchPositions().empty());
}

TEST_F(CEGUIInputHandlerTest, TwoFingersOnOneWindowPinchAndTurn)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* pad = addWindow("TaharezLook/Button", "Pad", 100, 100, 800, 500);
    std::vector<std::string> gestures;
    for (const char* name : {GUI::CeguiExt::PinchEvent, GUI::CeguiExt::RotateEvent})
        pad->subscribeEvent(name, [&gestures, name](const CEGUI::EventArgs& args) {
            const auto& gesture = static_cast<const CEGUI::TouchEventArgs&>(args);
            const float value = std::string(name) == GUI::CeguiExt::PinchEvent ? gesture.scale : gesture.angle;
            char text[64];
            std::snprintf(text, sizeof text, "%s %.4f %d %d", name, value, gesture.touchId1, gesture.touchId2);
            gestures.emplace_back(text);
            return true;
        });
    ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, {300, 300}}, {2, {400, 300}}}));
    Touch* first = m_pTouches->getTouch(1);
    Touch* second = m_pTouches->getTouch(2);

    // One finger alone is no gesture; the two records handed over together are.
    ASSERT_TRUE(send(TouchScreenInput::Move, {{2, {410, 300}}}));
    EXPECT_TRUE(gestures.empty());
    EXPECT_FALSE(m_pManager->injectMultiTouchMove({first}));
    EXPECT_TRUE(m_pManager->injectMultiTouchMove({first, second}));
    EXPECT_EQ(gestures, (std::vector<std::string>{"TouchPinch 10.0000 1 2"}));

    // Both apart by 5: measured from the first finger's new point, the distance grew by 5.
    gestures.clear();
    ASSERT_TRUE(send(TouchScreenInput::Move, {{1, {295, 300}}, {2, {415, 300}}}));
    EXPECT_EQ(gestures, (std::vector<std::string>{"TouchPinch 5.0000 1 2"}));

    // Turning at one distance: only a rotate, negative when the turn's cross product is not
    // negative.
    struct Case
    {
        Vector2 to;
        float angle;
    };
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    for (const Case& turn : {Case{{295, 420}, -quarter}, Case{{415, 300}, quarter}})
    {
        gestures.clear();
        second->moveTo(turn.to);
        EXPECT_TRUE(m_pManager->injectMultiTouchMove({first, second}));
        char expected[64];
        std::snprintf(expected, sizeof expected, "TouchRotate %.4f 1 2", turn.angle);
        EXPECT_EQ(gestures, (std::vector<std::string>{expected}));
    }
}

TEST_F(CEGUIInputHandlerTest, AGestureInsideAScrollingViewIsHeardOnce)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* pad = buttonInScrollingView("Pad", 800, 500, 50, 50, 650, 350).button;
    // The view and the pad share one context, asked once for the view and once for the pad.
    std::vector<std::string> gestures;
    for (const char* name : {GUI::CeguiExt::PinchEvent, GUI::CeguiExt::RotateEvent})
        pad->subscribeEvent(name, [&gestures, name](const CEGUI::EventArgs&) {
            gestures.emplace_back(name);
            return true;
        });
    const CEGUI::Rectf area = pad->getUnclippedOuterRect().get();
    const Vector2 at(area.left() + 100, area.top() + 100);
    ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, at}, {2, at + Vector2(100, 0)}}));
    Touch* first = m_pTouches->getTouch(1);
    Touch* second = m_pTouches->getTouch(2);
    ASSERT_EQ(first->getCEGUIWindow(), pad);

    gestures.clear();
    second->moveTo(second->getTouchPoint() + Vector2(20, 0));
    EXPECT_TRUE(m_pManager->injectMultiTouchMove({first, second}));
    EXPECT_EQ(gestures, (std::vector<std::string>{"TouchPinch"})) << "apart";

    // A quarter turn at one distance, between whole pixels so that the distance stays exact.
    gestures.clear();
    const Vector2 centre(std::round(first->getTouchPoint().x), std::round(first->getTouchPoint().y));
    first->moveTo(centre);
    second->moveTo(centre + Vector2(120, 0));
    second->moveTo(centre + Vector2(0, 120));
    EXPECT_TRUE(m_pManager->injectMultiTouchMove({first, second}));
    EXPECT_EQ(gestures, (std::vector<std::string>{"TouchRotate"})) << "turned";
}

TEST_F(CEGUIInputHandlerTest, FingersTheHandlerTakesAndLeaves)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* ok = subscribed(addWindow("TaharezLook/Button", "Ok", 100, 100, 200, 60), {"MouseButtonDown"});
    for (std::int32_t id = 1; id <= ZEPH::TouchManager::MaxTouches; ++id)
        ASSERT_TRUE(send(TouchScreenInput::Begin, {{id, {200, 130}}}));
    clearCalls();
    // The sixth is taken before its record is refused: no record, no press.
    EXPECT_TRUE(send(TouchScreenInput::Begin, {{6, {200, 130}}}));
    EXPECT_EQ(m_pTouches->getTouch(6), nullptr);
    EXPECT_TRUE(calls().empty());

    // A move inside the dead zone goes on down the chain.
    EXPECT_FALSE(send(TouchScreenInput::Move, {{1, {201, 131}}}));
    EXPECT_EQ(m_rest->seen, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(m_pTouches->getTouch(1)->getTouchPoint(), Vector2(200, 130));

    // A finger beside every window of the default context goes on too.
    for (std::int32_t id = 2; id <= ZEPH::TouchManager::MaxTouches; ++id)
        ASSERT_TRUE(send(TouchScreenInput::End, {{id, {200, 130}}}));
    EXPECT_FALSE(send(TouchScreenInput::Begin, {{7, {1000, 600}}}));
    EXPECT_EQ(m_rest->seen, (std::vector<std::int32_t>{7}));
    EXPECT_EQ(m_pTouches->getTouch(7), nullptr);

    // Finger 1's window goes: dragged onto another, it presses that one at the point it reached.
    CEGUI::Window* other = subscribed(addWindow("TaharezLook/Button", "Other", 500, 100, 200, 60), {"MouseButtonDown"});
    CEGUI::WindowManager::getSingleton().destroyWindow(ok);
    clearCalls();
    EXPECT_TRUE(send(TouchScreenInput::Move, {{1, {600, 130}}}));
    EXPECT_EQ(m_pTouches->getTouch(1)->getCEGUIWindow(), other);
    EXPECT_EQ(calls(), (std::vector<std::string>{"window_event MouseButtonDown Other Other 600 130 0 0 i1"}));
}

// A finger whose window went presses the one it reached, then moves there: on the window its
// record names once the press's script ran, which may have pointed the record, or a new record
// of the finger, at another window. The move is at the press's point, so the library gives no
// move event; the window the finger now lies outside hears it leave, and the moved-on window
// contains the cursor.
TEST_F(CEGUIInputHandlerTest, AfterARepressTheMoveGoesToTheWindowTheRecordNames)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        const char* name;
        bool remakeRecord;
    };
    for (const Case& c : {Case{"the record pointed elsewhere", false}, Case{"a new record", true}})
    {
        SCOPED_TRACE(c.name);
        CEGUI::Window* ok = addWindow("TaharezLook/Button", "Ok", 100, 100, 200, 60);
        CEGUI::Window* other =
            subscribed(addWindow("TaharezLook/Button", "Other", 500, 100, 200, 60), {"MouseLeavesSurface"});
        CEGUI::Window* third = addWindow("TaharezLook/Button", "Third", 500, 300, 200, 60);
        ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, {200, 130}}}));
        other->subscribeEvent(CEGUI::Window::EventMouseButtonDown, [this, third, &c](const CEGUI::EventArgs&) {
            if (c.remakeRecord)
            {
                m_pTouches->destroyTouch(1);
                m_pTouches->createTouch(1, Touch::TypeGUI, 0);
            }
            m_pTouches->getTouch(1)->setCEGUIWindow(third);
            return true;
        });
        CEGUI::WindowManager::getSingleton().destroyWindow(ok);
        clearCalls();
        EXPECT_TRUE(send(TouchScreenInput::Move, {{1, {600, 130}}}));
        EXPECT_EQ(heard(), (std::vector<std::string>{"Other:MouseLeavesSurface"}));
        EXPECT_EQ(third->getGUIContext().getWindowContainingMouse(), third);
        EXPECT_TRUE(send(TouchScreenInput::End, {{1, {600, 130}}}));
        CEGUI::WindowManager::getSingleton().destroyWindow(other);
        CEGUI::WindowManager::getSingleton().destroyWindow(third);
    }
}

TEST_F(CEGUIInputHandlerTest, ATouchWhoseWindowWentIsLeftToTheNextHandlersAndItsEntryGoesWithItsRecord)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* ok = addWindow("TaharezLook/Button", "Ok", 100, 100, 200, 60);
    ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, {200, 130}}}));
    CEGUI::WindowManager::getSingleton().destroyWindow(ok);
    EXPECT_EQ(m_pTouches->getTouch(1)->getCEGUIWindow(), nullptr);

    EXPECT_FALSE(send(TouchScreenInput::End, {{1, {200, 130}}}));
    EXPECT_EQ(m_rest->seen, (std::vector<std::int32_t>{1}));
    ASSERT_NE(m_pTouches->getTouch(1), nullptr);
    // The engine GUI's handler ends it; the next pulse reads no freed record.
    m_pTouches->destroyTouch(1);
    EXPECT_TRUE(m_pManager->getTouchPositions().empty());
    m_nNow = 5000;
    m_pManager->injectTimePulse(16.0f);
}

// A window's script may end the finger's record while the move runs: on the move itself, or on
// the leave the finger sliding off gives before it. Nothing of the freed record is read after.
TEST_F(CEGUIInputHandlerTest, ARecordDestroyedByItsMovesHandlerIsReadNoMore)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        const char* event;
        Vector2 to;
    };
    for (const Case& c : {Case{"MouseMove", {250, 130}}, Case{"MouseLeavesSurface", {500, 130}}})
    {
        SCOPED_TRACE(c.event);
        CEGUI::Window* ok = addWindow("TaharezLook/Button", "Ok", 100, 100, 200, 60);
        ok->subscribeEvent(c.event, [this](const CEGUI::EventArgs&) {
            m_pTouches->destroyTouch(1);
            return true;
        });
        ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, {200, 130}}}));
        ASSERT_EQ(m_pManager->getTouchPositions().size(), 1u);
        EXPECT_TRUE(send(TouchScreenInput::Move, {{1, c.to}}));
        EXPECT_EQ(m_pTouches->getTouch(1), nullptr);
        EXPECT_TRUE(m_pManager->getTouchPositions().empty()) << "no entry for the freed record";
        CEGUI::WindowManager::getSingleton().destroyWindow(ok);
    }
}

// A scrolling parent hears the press first: its script may end the finger's record before the
// touched window is pressed, which then hears nothing of the freed record.
TEST_F(CEGUIInputHandlerTest, ARecordDestroyedByItsScrollingParentsPressIsReadNoMore)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const auto [view, ok] = buttonInScrollingView("Ok", 600, 400, 50, 50, 250, 110);
    bool okPressed = false;
    ok->subscribeEvent(CEGUI::Window::EventMouseButtonDown, [&okPressed](const CEGUI::EventArgs&) {
        okPressed = true;
        return true;
    });
    view->subscribeEvent(CEGUI::Window::EventMouseButtonDown, [this](const CEGUI::EventArgs&) {
        m_pTouches->destroyTouch(1);
        return true;
    });
    const CEGUI::Rectf area = ok->getUnclippedOuterRect().get();
    send(TouchScreenInput::Begin, {{1, {(area.left() + area.right()) / 2.0f, (area.top() + area.bottom()) / 2.0f}}});
    EXPECT_EQ(m_pTouches->getTouch(1), nullptr);
    EXPECT_FALSE(okPressed) << "the freed record's press went on to the touched window";
    EXPECT_TRUE(m_pManager->getTouchPositions().empty()) << "no entry for the freed record";
}

TEST_F(CEGUIInputHandlerTest, WithTheLibraryOffNothingIsTaken)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    addWindow("TaharezLook/Button", "Ok", 100, 100, 200, 60);
    ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, {200, 130}}}));
    stopManager();
    m_pManager = ZEPH::Singleton<GUI::GUIManager>::create(false, false);
    for (const std::int32_t subtype : {TouchScreenInput::Begin, TouchScreenInput::Move, TouchScreenInput::End})
    {
        SCOPED_TRACE(subtype);
        EXPECT_FALSE(send(subtype, {{1, {260, 130}}, {2, {200, 130}}}));
        EXPECT_EQ(m_rest->seen, (std::vector<std::int32_t>{1, 2}));
    }
    EXPECT_NE(m_pTouches->getTouch(1), nullptr);
    EXPECT_EQ(m_pTouches->getTouch(2), nullptr);
    // No scene UI is picked either.
    std::vector<std::string> resizes;
    GUITest::SceneUIDouble sceneUI(resizes, "ui");
    m_pManager->registerSceneUI(1, &sceneUI);
    GUI::GUIManager::PickList hits;
    m_pManager->pickSceneUIs(hits, Vector2(0, 0));
    EXPECT_TRUE(hits.empty());
    m_pManager->unregisterSceneUI(1);
}

// A camera at the origin looking down -z over the renderer's viewport; fingers at its centre.
class CEGUIInputHandlerSceneTest : public CEGUIInputHandlerTest
{
protected:
    void SetUp() override
    {
        CEGUIInputHandlerTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        const ZEPH::Viewport* viewport = ZEPH::Renderer::current()->getDefaultViewport();
        ASSERT_NE(viewport, nullptr);
        m_centre = Vector2(float(viewport->getWidth()) / 2.0f, float(viewport->getHeight()) / 2.0f);
        m_camera.setWidth(viewport->getWidth());
        m_camera.setHeight(viewport->getHeight());
        m_camera.setNearClip(0.1f);
        m_camera.setFarClip(256.0f);
        m_camera.setFov(0.7853982f);
        m_camera.setPosition(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
        m_camera.setTarget(ZEPH::Vector3(0.0f, 0.0f, -1.0f));
        m_camera.update();
        m_camera.setActive();
    }

    // A 256 x 128 pixel window shown 2 x 1 world units large at the depth, facing the camera.
    GUI::SceneWindow* sceneWindow(const char* name, float depth)
    {
        CEGUI::Window* shown = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", name);
        shown->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 256), CEGUI::UDim(0, 128)));
        m_names[shown] = name;
        GUI::SceneWindow* made = m_pManager->createSceneWindow(name, shown, ZEPH::Vector3(0, 0, depth),
                                                               ZEPH::Vector3::ZERO, 2.0f, 1.0f, false, 0, 0);
        // The render step places the quad where the picks look for it.
        made->render(GUI::SceneWindowView());
        return made;
    }

    ZEPH::Camera m_camera{ZEPH::Camera::Perspective, false};
    Vector2 m_centre;
};

TEST_F(CEGUIInputHandlerSceneTest, AFingerBesideTheDefaultWindowsGoesToTheNearerSceneWindow)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    sceneWindow("far", -5.0f);
    GUI::SceneWindow* nearer = sceneWindow("near", -3.0f);
    ASSERT_TRUE(m_pManager->subscribeEvent(nearer->getWindow(), "MouseButtonDown"));
    GUI::GUIManager::PickList hits;
    m_pManager->pickSceneWindows(hits, m_centre);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].context, nearer->getContext());
    EXPECT_LT(hits[0].distance, hits[1].distance);

    EXPECT_TRUE(send(TouchScreenInput::Begin, {{1, m_centre}}));
    const Touch* touch = m_pTouches->getTouch(1);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->getType(), Touch::TypeSceneWindow);
    EXPECT_EQ(touch->getCEGUIWindow(), nearer->getWindow());
    EXPECT_NEAR(touch->getTouchPoint().x, 128.0f, 0.01f);
    EXPECT_NEAR(touch->getTouchPoint().y, 64.0f, 0.01f);
    EXPECT_EQ(heard(), (std::vector<std::string>{"near:MouseButtonDown"}));

    // A move is in the window's pixels: to the right on the screen is to the left on the window,
    // as its texture lies.
    EXPECT_TRUE(send(TouchScreenInput::Move, {{1, m_centre + Vector2(20, 0)}}));
    EXPECT_LT(m_pTouches->getTouch(1)->getTouchPoint().x, 128.0f);
    EXPECT_EQ(m_pTouches->getTouch(1)->getTouchPoint(),
              m_pManager->sceneWindowPoint(nearer->getWindow(), m_centre + Vector2(20, 0)));

    // Its scene window goes: the end leaves the finger to the others but not the record.
    m_pManager->destroySceneWindow("near", 0);
    EXPECT_FALSE(send(TouchScreenInput::End, {{1, m_centre}}));
    EXPECT_EQ(m_pTouches->getTouch(1), nullptr);
    EXPECT_EQ(m_rest->seen, (std::vector<std::int32_t>{1}));
}

TEST_F(CEGUIInputHandlerSceneTest, SceneUIsUnderOnePointAreListedNearestFirstAndSkippedInTheEditor)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    std::vector<std::string> resizes;
    GUITest::SceneUIDouble farther(resizes, "far");
    GUITest::SceneUIDouble nearer(resizes, "near");
    farther.m_world.makeTranslation(ZEPH::Vector3(0, 0, -6));
    nearer.m_world.makeTranslation(ZEPH::Vector3(0, 0, -4));
    CEGUI::Window* layouts[2];
    GUITest::SceneUIDouble* doubles[2] = {&farther, &nearer};
    for (int i = 0; i < 2; ++i)
    {
        layouts[i] = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow");
        layouts[i]->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 100), CEGUI::UDim(0, 50)));
        doubles[i]->m_pLayout = layouts[i];
        doubles[i]->m_pContext =
            &CEGUI::System::getSingleton().createGUIContext(CEGUI::System::getSingleton().getRenderer()->getDefaultRenderTarget());
        doubles[i]->m_pContext->setRootWindow(layouts[i]);
        m_pManager->registerSceneUI(i + 1, doubles[i]);
    }

    GUI::GUIManager::PickList hits;
    m_pManager->pickSceneUIs(hits, m_centre);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].context, nearer.m_pContext);
    EXPECT_EQ(hits[1].context, farther.m_pContext);
    EXPECT_NEAR(hits[0].point.x, 50.0f, 0.01f);
    EXPECT_NEAR(hits[0].point.y, 25.0f, 0.01f);

    m_pRoot->setEditor(true);
    EXPECT_FALSE(send(TouchScreenInput::Begin, {{1, m_centre}}));
    EXPECT_EQ(m_pTouches->getTouch(1), nullptr);
    m_pRoot->setEditor(false);
    EXPECT_TRUE(send(TouchScreenInput::Begin, {{1, m_centre}}));
    ASSERT_NE(m_pTouches->getTouch(1), nullptr);
    EXPECT_EQ(m_pTouches->getTouch(1)->getCEGUIWindow(), layouts[1]);
    EXPECT_TRUE(send(TouchScreenInput::End, {{1, m_centre}}));

    for (int i = 0; i < 2; ++i)
    {
        m_pManager->unregisterSceneUI(i + 1);
        doubles[i]->m_pContext->setRootWindow(nullptr);
        CEGUI::System::getSingleton().destroyGUIContext(*doubles[i]->m_pContext);
        CEGUI::WindowManager::getSingleton().destroyWindow(layouts[i]);
    }
}
}
