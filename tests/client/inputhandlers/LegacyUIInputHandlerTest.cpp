// The engine GUI input handler over real engine windows in a GUI system without a renderer:
// which fingers become records of which kind, what the windows hear, what is left to the other
// handlers, and the pop-up rule.
#include "client/input/InputRecords.h"
#include "client/inputhandlers/LegacyUIInputHandler.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/TouchManager.h"
#include "engine/guisystem/GUISystemOperations.h"
#include "engine/scene/Camera.h"
#include "engine/script/LuaEngine.h"
#include "logic/world/GameSettings.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <initializer_list>
#include <string>
#include <vector>

namespace
{
using QUADRON::TouchScreenInput;
using ZEPH::GUIWindow;
using ZEPH::Touch;
using ZEPH::Vector2;

// Every touch and release event a window fires, as "window:event:phase" with the phase being
// routed.
class PhaseRecorder
{
public:
    // The list and the callback slot are both static, so only one recorder can be live at a time:
    // a second would empty the first one's list, and whichever is destroyed first stops the
    // recording for both.
    PhaseRecorder()
    {
        s_events.clear();
        ZEPH::EventSet::GlobalEventCallback = [](ZEPH::EventSet* set, const ZEPH::GUIString& name, ZEPH::EventArgs&) {
            const std::string event = name.c_str();
            // Matching by substring lets through "WindowTouchDown", "WindowTouchMove" and
            // "WindowTouchUp" by the first word and "MotionRelease" by the second. Any other event
            // is dropped, so that exact lists can be expected.
            if (event.find("Touch") == std::string::npos && event.find("Release") == std::string::npos)
                return;
            // The cast is unchecked, so a sender of an event with such a name has to be a window.
            // An event without a sender is written as "?".
            const std::string window = set != nullptr ? static_cast<GUIWindow*>(set)->GetName().c_str() : "?";
            // Read while the event fires, since the routed touch changes with the next one. In the
            // expected strings 1 goes with a press, 2 with a release, 3 with a move and 4 with a
            // cancel.
            const std::int32_t phase = ZEPH::GUISystem::Instance()->GetCurrentTouch().phase;
            s_events.push_back(window + ":" + event + ":" + std::to_string(phase));
        };
    }
    ~PhaseRecorder() { ZEPH::EventSet::GlobalEventCallback = nullptr; }
    // Taking also empties the list, so an expectation sees just the events since the take before
    // it. Tests call it after their setup to drop the press they are not about.
    static std::vector<std::string> take() { return std::exchange(s_events, {}); }

private:
    static inline std::vector<std::string> s_events;
};

// A 960 x 640 GUI system whose root fills the screen, the touch manager, a camera at the origin
// looking down -Z for the scene windows, and the client world object with a world whose
// "loadingUiPage" records its argument.
class LegacyUIInputHandlerTest : public GUIWindowFixture
{
protected:
    LegacyUIInputHandlerTest() : camera(ZEPH::Camera::Perspective, false)
    {
        LogCapture::install();
        gui = ZEPH::Singleton<ZEPH::GUISystem>::create();
        touches = ZEPH::Singleton<ZEPH::TouchManager>::create();
        root = make("root");
        root->SetArea(ZEPH::UDim(0, 0), ZEPH::UDim(0, 0), ZEPH::UDim(0, 960), ZEPH::UDim(0, 640));
        gui->SetRootWindow(root);
        camera.setWidth(960);
        camera.setHeight(640);
        camera.setNearClip(0.1f);
        camera.setFarClip(256.0f);
        camera.setFov(0.7853982f);
        camera.setPosition(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
        camera.setTarget(ZEPH::Vector3(0.0f, 0.0f, -1.0f));
        camera.update();
        camera.setActive();
    }
    // The world object goes first, and its destroy also runs for the tests that never called
    // makeWorld. The root has to be detached while gui still points at a live system, so that line
    // cannot move below the last one.
    ~LegacyUIInputHandlerTest() override
    {
        ZEPH::Singleton<QUADRON::Quadron>::destroy();
        ZEPH::Singleton<ZEPH::TouchManager>::destroy();
        gui->SetRootWindow(nullptr);
        ZEPH::Singleton<ZEPH::GUISystem>::destroy();
    }

    // Only tests that need scripts or game settings call this. A failed ASSERT in here returns
    // from the helper alone and the test body goes on, so later failures may only follow from the
    // first.
    void makeWorld()
    {
        QUADRON::Quadron* quadron = ZEPH::Singleton<QUADRON::Quadron>::create(20.0f);
        quadron->init();
        quadron->initWorld("main", nullptr);
        lua_State* L = quadron->world->getScriptEngine()->getState();
        ASSERT_EQ(luaL_dostring(L, "pages = {} function loadingUiPage(what) pages[#pages + 1] = what end"), LUA_OK);
        // The world object brings a root window of its own; the tests' stays.
        gui->SetRootWindow(root);
    }
    // Copies the Lua table into a vector without emptying it; a test that wants a fresh list
    // assigns an empty table itself.
    std::vector<std::string> pages() const
    {
        std::vector<std::string> seen;
        lua_State* L = QUADRON::Quadron::Instance()->world->getScriptEngine()->getState();
        lua_getglobal(L, "pages");
        // The loop stops at the first entry that is not a string. With two pages recorded, indices
        // 1 and 2 give strings and index 3 gives nil, which ends it.
        for (lua_Integer i = 1; lua_geti(L, -1, i) == LUA_TSTRING; ++i)
        {
            seen.emplace_back(lua_tostring(L, -1));
            // Popping the string puts the table back on top, where the next lua_geti looks for it
            // at -1.
            lua_pop(L, 1);
        }
        // Clears the table and the nil that ended the loop. It empties the whole stack, so this
        // must not be called while something else has values on it.
        lua_settop(L, 0);
        return seen;
    }

    // A scene window of 2 x 1 world units (128 x 64 pixels) at z = -3 with one full-size child.
    GUIWindow* sceneWindow()
    {
        GUIWindow* scene = make("scene");
        EXPECT_TRUE(gui->CreateSceneWindow("scene", scene, 2.0f, 1.0f, ZEPH::Vector3::ZERO, ZEPH::Vector3(0, 0, -3), -1));
        scene->SetArea(ZEPH::UDim(0, 0), ZEPH::UDim(0, 0), ZEPH::UDim(1, 0), ZEPH::UDim(1, 0));
        GUIWindow* child = makeChild(scene, "scenebutton", 0, 0, 128, 64);
        child->SetParentTouch(false);
        return child;
    }

    // The event after the handler: true when the handler used it up; left holds what goes on.
    bool send(std::int32_t subtype, std::initializer_list<TouchScreenInput::SingleTouch> fingers)
    {
        TouchScreenInput input;
        input.subtype = subtype;
        input.touches.assign(fingers.begin(), fingers.end());
        const bool consumed = handler.handleTouch(input);
        left.clear();
        for (const auto& finger : input.touches)
            left.push_back(finger.id);
        return consumed;
    }

    QUADRON::LegacyUIInputHandler handler;
    // As a member it is installed before the constructor body runs and removed after the
    // destructor body, so windows made or torn down by the fixture still find a valid callback.
    PhaseRecorder recorder;
    ZEPH::Camera camera;
    ZEPH::GUISystem* gui = nullptr;
    ZEPH::TouchManager* touches = nullptr;
    GUIWindow* root = nullptr;
    std::vector<std::int32_t> left;
};
}

TEST_F(LegacyUIInputHandlerTest, APressOnAWindowMakesAGUITouchAndOneTouchDown)
{
    // The button covers 10 to 110 on both axes, so (20, 30) is a hit. The root starts at the
    // corner of the screen, which is why the touch point and the raw point come out the same here.
    GUIWindow* button = makeChild(root, "button", 10, 10, 100, 100);
    button->SetParentTouch(false);
    EXPECT_TRUE(send(TouchScreenInput::Begin, {{3, {20, 30}}}));
    const Touch* touch = touches->getTouch(3);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->getType(), Touch::TypeGUI);
    EXPECT_EQ(touch->getWindow(), button);
    EXPECT_EQ(touch->getTouchPoint(), Vector2(20, 30));
    EXPECT_EQ(touch->getRawPoint(), Vector2(20, 30));
    EXPECT_EQ(touches->getActiveTouch(), 3);
    EXPECT_EQ(PhaseRecorder::take(), (std::vector<std::string>{"button:WindowTouchDown:1"}));

    // A finger that has a record, and one over nothing, are left to the others.
    EXPECT_FALSE(send(TouchScreenInput::Begin, {{3, {20, 30}}, {4, {500, 500}}}));
    EXPECT_EQ(left, (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(touches->getTouch(4), nullptr);
    EXPECT_TRUE(PhaseRecorder::take().empty());
}

TEST_F(LegacyUIInputHandlerTest, APressOnASceneWindowsGUIIsInThatWindowsSpace)
{
    // The screen's middle (480, 320) looks straight down the camera's axis at the middle of the
    // scene window, which is (64, 32) of its 128 x 64 pixels. The raw point stays in screen
    // pixels.
    GUIWindow* child = sceneWindow();
    EXPECT_TRUE(send(TouchScreenInput::Begin, {{1, {480, 320}}}));
    const Touch* touch = touches->getTouch(1);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->getType(), Touch::TypeSceneWindow);
    EXPECT_EQ(touch->getWindow(), child);
    EXPECT_EQ(touch->getTouchPoint(), Vector2(64, 32));
    EXPECT_EQ(touch->getRawPoint(), Vector2(480, 320));
    EXPECT_EQ(PhaseRecorder::take(), (std::vector<std::string>{"scenebutton:WindowTouchDown:1"}));

    // Moves and the release stay in the scene window's space.
    EXPECT_TRUE(send(TouchScreenInput::Move, {{1, {490, 320}}}));
    // The expected point comes from the GUI system's own conversion with the same window, so this
    // checks that the handler uses that conversion and not a fixed scale.
    EXPECT_EQ(touches->getTouch(1)->getTouchPoint(), gui->ScreenToSceneWindowPosition(child, Vector2(490, 320)));
    EXPECT_TRUE(send(TouchScreenInput::End, {{1, {490, 320}}}));
    EXPECT_EQ(touches->getTouch(1), nullptr);
}

// A scene window's touch moves after its cancel, whose handlers (a script's) may end it.
TEST_F(LegacyUIInputHandlerTest, ASceneWindowTouchEndedByItsCancelIsNotMovedAfterwards)
{
    // The subscriber destroys the record while the handler is still in the middle of the cancel. A
    // pointer fetched before the event is dead afterwards, so the handler has to look the finger
    // up again before moving it. The cancel comes 10 pixels from the press, so there is a move to
    // apply.
    GUIWindow* child = sceneWindow();
    ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, {480, 320}}}));
    child->subscribeEvent("MotionRelease", [this](ZEPH::EventArgs&) {
        touches->destroyTouch(1);
        return true;
    });
    EXPECT_TRUE(send(TouchScreenInput::Cancel, {{1, {490, 320}}}));
    EXPECT_EQ(touches->getTouch(1), nullptr);
}

TEST_F(LegacyUIInputHandlerTest, ADraggedTouchWhoseWindowWentPressesTheWindowItReaches)
{
    // The first button spans x from 0 to 100 and the second from 200 to 300, so (500, 500) meets
    // neither and (250, 50) meets the second.
    GUIWindow* first = makeChild(root, "first", 0, 0, 100, 100);
    GUIWindow* second = makeChild(root, "second", 200, 0, 100, 100);
    first->SetParentTouch(false);
    second->SetParentTouch(false);
    ASSERT_TRUE(send(TouchScreenInput::Begin, {{2, {50, 50}}}));
    // Destroying the window leaves the finger's record alive with a null window, which is the
    // state this test needs. The take that follows drops the press and whatever the destruction
    // fired.
    m_pManager->DestroyGUIWindow(first);
    PhaseRecorder::take();

    // Over nothing the finger goes on, its record kept.
    EXPECT_FALSE(send(TouchScreenInput::Move, {{2, {500, 500}}}));
    EXPECT_EQ(left, (std::vector<std::int32_t>{2}));
    ASSERT_NE(touches->getTouch(2), nullptr);
    EXPECT_EQ(touches->getTouch(2)->getWindow(), nullptr);
    EXPECT_TRUE(PhaseRecorder::take().empty());

    // One move event gives the new window a press and then the move, in that order, so a window
    // never hears a move of a touch it was not told about.
    EXPECT_TRUE(send(TouchScreenInput::Move, {{2, {250, 50}}}));
    EXPECT_EQ(touches->getTouch(2)->getWindow(), second);
    EXPECT_EQ(PhaseRecorder::take(),
              (std::vector<std::string>{"second:WindowTouchDown:1", "second:WindowTouchMove:3"}));
    EXPECT_EQ(touches->getTouch(2)->getRawPoint(), Vector2(250, 50));
}

TEST_F(LegacyUIInputHandlerTest, MovesInsideTheDeadZoneAreLeftAlone)
{
    makeChild(root, "button", 0, 0, 100, 100)->SetParentTouch(false);
    ASSERT_TRUE(send(TouchScreenInput::Begin, {{2, {50, 50}}}));
    PhaseRecorder::take();
    // Both axes travel 1.5 pixels, under the limit of 2. The refused move must not become the new
    // reference: the next one, to 52, is 2 pixels from the pressed 50 but would be only 0.5 from
    // 51.5.
    EXPECT_FALSE(send(TouchScreenInput::Move, {{2, {51.5f, 48.5f}}}));
    EXPECT_TRUE(PhaseRecorder::take().empty());
    // Two pixels on one axis is out of the zone.
    EXPECT_TRUE(send(TouchScreenInput::Move, {{2, {52, 50}}}));
    EXPECT_EQ(PhaseRecorder::take(), (std::vector<std::string>{"button:WindowTouchMove:3"}));
}

TEST_F(LegacyUIInputHandlerTest, AMoveIsTakenOnlyForTheGUIsTouchesAndTheOthersGoOnUntouched)
{
    makeChild(root, "button", 0, 0, 100, 100)->SetParentTouch(false);
    ASSERT_TRUE(send(TouchScreenInput::Begin, {{2, {50, 50}}}));
    PhaseRecorder::take();
    // These records are made by hand, as another handler would leave them. Each moves at least 10
    // pixels and ends over the button, so neither the dead zone nor a missed window can explain
    // why it is left alone.
    struct Record
    {
        std::int32_t id;
        std::int32_t type;
        Vector2 raw;
    };
    // A scene window's touch without its window is not the handler's either.
    const Record others[] = {{3, Touch::TypeScene, {70, 70}}, {4, Touch::TypeOther, {80, 80}},
                             {5, Touch::TypeSceneWindow, {20, 20}}};
    for (const Record& other : others)
        touches->createTouch(other.id, other.type, 0)->setRawPoint(other.raw);

    // The GUI's finger stands second of four, so this also checks that taking one out of the
    // middle keeps the others in order.
    EXPECT_FALSE(send(TouchScreenInput::Move, {{3, {90, 90}}, {2, {60, 50}}, {4, {95, 95}}, {5, {30, 30}}}));
    EXPECT_EQ(left, (std::vector<std::int32_t>{3, 4, 5}));
    EXPECT_EQ(PhaseRecorder::take(), (std::vector<std::string>{"button:WindowTouchMove:3"}));
    EXPECT_EQ(touches->getTouch(2)->getRawPoint(), Vector2(60, 50));
    // The raw points must still be the old ones, because a handler further on measures its own
    // travel from them.
    for (const Record& other : others)
    {
        SCOPED_TRACE(other.id);
        const Touch* record = touches->getTouch(other.id);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getType(), other.type);
        EXPECT_EQ(record->getRawPoint(), other.raw);
    }
}

TEST_F(LegacyUIInputHandlerTest, OnlyTouchesWithoutALibraryWindowAreEndedOrCancelledAndSceneTouchesAreLeftAlone)
{
    GUIWindow* button = makeChild(root, "button", 0, 0, 100, 100);
    button->SetParentTouch(false);
    int libraryWindow = 0;
    // The same three fingers go through both ways of ending: a GUI touch, a GUI touch that also
    // has a library window, and a scene touch.
    for (const std::int32_t subtype : {TouchScreenInput::End, TouchScreenInput::Cancel})
    {
        SCOPED_TRACE(subtype);
        ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, {50, 50}}, {2, {60, 60}}}));
        // Only the pointer being non-null matters, so the address of a local int will do; nothing
        // may dereference it. Finger 2 was pressed on the same button as finger 1, which makes
        // this the one difference between them.
        touches->getTouch(2)->setCEGUIWindow(reinterpret_cast<CEGUI::Window*>(&libraryWindow));
        touches->createTouch(3, Touch::TypeScene, 0);
        PhaseRecorder::take();

        EXPECT_FALSE(send(subtype, {{1, {55, 50}}, {2, {60, 60}}, {3, {70, 70}}}));
        EXPECT_EQ(left, (std::vector<std::int32_t>{2, 3}));
        EXPECT_EQ(touches->getTouch(1), nullptr) << "no record of an ended finger remains";
        EXPECT_NE(touches->getTouch(2), nullptr);
        EXPECT_NE(touches->getTouch(3), nullptr);
        const std::string heard = subtype == TouchScreenInput::End ? "button:WindowTouchUp:2" : "button:MotionRelease:4";
        const std::vector<std::string> events = PhaseRecorder::take();
        // Looks for the event anywhere in the list, since the window may hear others along with
        // it.
        EXPECT_NE(std::find(events.begin(), events.end(), heard), events.end());

        EXPECT_FALSE(send(TouchScreenInput::Move, {{3, {90, 90}}}));
        EXPECT_EQ(touches->getTouch(3)->getType(), Touch::TypeScene);
        // The handler left these two records in place, so they are removed by hand. Otherwise the
        // second pass could not press finger 2, as a finger that has a record is not taken again.
        touches->destroyTouch(2);
        touches->destroyTouch(3);
    }
}

TEST_F(LegacyUIInputHandlerTest, APressOutsideTheWhitelistClosesTheOpenPopUpOnce)
{
    makeWorld();
    GUIWindow* plain = makeChild(root, "plain", 0, 0, 100, 100);
    GUIWindow* listed = makeChild(root, "listed", 200, 0, 200, 200);
    GUIWindow* inside = makeChild(listed, "inside", 0, 0, 50, 50);
    for (GUIWindow* window : {plain, listed, inside})
        window->SetParentTouch(false);
    // Only the parent is marked. The window inside it is not, so the last case shows that a press
    // on a child counts as one on its whitelisted parent.
    listed->setBelongWhitelist(true);
    QUADRON::GameSettings* settings = QUADRON::Quadron::Instance()->gameSettings;
    ASSERT_NE(settings, nullptr);

    struct Case
    {
        bool popUp;
        Vector2 at;
        std::vector<std::string> pages;
    };
    // In turn: plain with a pop-up open, which asks for the page; plain without one; the listed
    // window outside its child, as (300, 150) is beyond the child's 200 to 250 by 0 to 50; and the
    // child itself at (210, 10).
    const Case cases[] = {
        {true, {50, 50}, {"close_pop_win"}},
        {false, {50, 50}, {}},
        {true, {300, 150}, {}},
        {true, {210, 10}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.popUp << " " << c.at.x);
        settings->isPopWindow = c.popUp;
        ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, c.at}}));
        // Read before the release, so the page is known to come from the press. Comparing the
        // whole list also fails if the page is asked for twice.
        EXPECT_EQ(pages(), c.pages);
        // The release removes finger 1's record, without which the next case's press would be
        // refused.
        ASSERT_TRUE(send(TouchScreenInput::End, {{1, c.at}}));
        lua_State* L = QUADRON::Quadron::Instance()->world->getScriptEngine()->getState();
        ASSERT_EQ(luaL_dostring(L, "pages = {}"), LUA_OK);
    }
}

TEST_F(LegacyUIInputHandlerTest, TheMouseIsFingersZeroAndOneUpToLeavingTheWindow)
{
    makeChild(root, "button", 0, 0, 100, 100)->SetParentTouch(false);
    QUADRON::MouseInput mouse;
    mouse.subtype = QUADRON::MouseInput::LeftDown;
    mouse.position = Vector2(10, 10);
    EXPECT_TRUE(handler.handleMouse(mouse));
    EXPECT_NE(touches->getTouch(0), nullptr);
    // Leaving ends both mouse fingers. Only finger 0 was pressed, so finger 1 stays in the event
    // and the answer is false although finger 0's record is gone.
    mouse.subtype = QUADRON::MouseInput::Leave;
    EXPECT_FALSE(handler.handleMouse(mouse)) << "finger 1 has no record";
    EXPECT_EQ(touches->getTouch(0), nullptr);
    // The zoom is no press, move or release of a finger, so this handler passes it on.
    mouse.subtype = QUADRON::MouseInput::Zoom;
    EXPECT_FALSE(handler.handleMouse(mouse));
}
