// The scene input handler with the scripts' calls recorded in the client world's Lua engine:
// the scene events and their arguments, the one scene finger, the user action, a GUI finger
// sliding onto the scene, the dead zone, mouse look and the zoom.
#include "client/cinemachine/Brain.h"
#include "client/cinemachine/MutatorBase.h"
#include "client/cinemachine/VirtualCamera.h"
#include "client/input/InputRecords.h"
#include "client/inputhandlers/LegacyUIInputHandler.h"
#include "client/inputhandlers/SceneInputHandler.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/TouchManager.h"
#include "engine/scene/Camera.h"
#include "engine/script/LuaEngine.h"
#include "logic/world/GameSettings.h"
#include "tests/engine/guiwindow/GUIEventRecorder.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/support/FreshProcess.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using QUADRON::TouchScreenInput;
using ZEPH::Touch;
using ZEPH::Vector2;

// Hears the brain's zoom of the live camera.
class ZoomRecorder final : public Cinemachine::MutatorBase
{
public:
    // The recorder agrees to mutate but leaves the camera state alone, so adding it to a virtual
    // camera has no effect beyond noting the zoom amounts in the order they come.
    bool canMutate() override { return true; }
    void MutateCameraState(Cinemachine::CameraState&, float) override {}
    void initFromTable(const LUA_REGISTER::LuaFunctionRef&) override {}
    void applyZoom(float amount) override { zooms.push_back(amount); }
    std::vector<float> zooms;
};

// A 960 x 640 engine GUI whose conversions leave points as they are, the touch manager, and the
// client world object with a game world whose "player_event" and "map_event" record their calls.
// The application is an 800 x 600 window whose cursor moves are recorded.
class SceneInputHandlerTest : public GUIWindowFixture
{
protected:
    // The root is set after initWorld, because the world object brings a root window of its own
    // that would otherwise take its place. The recording functions come last, as they need the
    // world's Lua state.
    SceneInputHandlerTest()
    {
        LogCapture::install();
        // The player reaches the scripts as its script object, made by the scripts' writer.
        BindingsTest::addScriptClasses();
        gui = ZEPH::Singleton<ZEPH::GUISystem>::create();
        touches = ZEPH::Singleton<ZEPH::TouchManager>::create();
        quadron = ZEPH::Singleton<QUADRON::Quadron>::create(20.0f);
        quadron->init();
        quadron->initWorld("main", nullptr);
        root = make("root");
        root->SetArea(ZEPH::UDim(0, 0), ZEPH::UDim(0, 0), ZEPH::UDim(0, 960), ZEPH::UDim(0, 640));
        gui->SetRootWindow(root);
        settings = quadron->gameSettings;
        recordSceneEvents();
    }
    // Kept apart from the constructor because a test that makes the script state afresh loses
    // these globals and the instance writer, and has to install them again.
    void recordSceneEvents()
    {
        EXPECT_EQ(BindingsTest::registerInstanceWriter(quadron->world->getScriptEngine()->getState(), quadron->world), "");
        // Each call becomes one string. A press at (100, 120) gives "table scene_touch_begin 100.0
        // 120.0 0.0 0.0 integer 0": the type of the player argument, the event, two points and a
        // number with its Lua subtype. The subtype is written out so that a number passed as a
        // float would fail the comparison.
        run("calls = {}\n"
            "function player_event(player, ...) calls[#calls + 1] = table.concat({type(player), record(...)}, ' ') end\n"
            "function map_event(id, ...) calls[#calls + 1] = table.concat({'map', math.type(id), id, record(...)}, ' ') end\n"
            "function record(name, px, py, qx, qy, n) return table.concat({name, px, py, qx, qy, math.type(n), n}, ' ') end");
    }
    // Undoes the constructor in reverse, with the brain first, which only the zoom test creates.
    // The root is detached while the GUI system still exists.
    ~SceneInputHandlerTest() override
    {
        ZEPH::Singleton<Cinemachine::Brain>::destroy();
        ZEPH::Singleton<QUADRON::Quadron>::destroy();
        ZEPH::Singleton<ZEPH::TouchManager>::destroy();
        gui->SetRootWindow(nullptr);
        ZEPH::Singleton<ZEPH::GUISystem>::destroy();
    }

    // Fetches the Lua state on each call instead of keeping it, so it goes on working after the
    // script engine has been initialised again.
    void run(const std::string& code)
    {
        lua_State* L = quadron->world->getScriptEngine()->getState();
        ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
    }
    // Returns the recorded strings and empties the list, so two calls in a row do not give the
    // same result. Tests also call it just to discard what their setup caused.
    std::vector<std::string> calls()
    {
        std::vector<std::string> seen;
        lua_State* L = quadron->world->getScriptEngine()->getState();
        lua_getglobal(L, "calls");
        for (lua_Integer i = 1; lua_geti(L, -1, i) == LUA_TSTRING; ++i)
        {
            seen.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_settop(L, 0);
        // Runs after the stack has been cleared, and replaces the table so that the next
        // expectation starts from nothing.
        run("calls = {}");
        return seen;
    }
    // The player's own start-up events are not the handler's.
    void withPlayer()
    {
        ASSERT_NE(quadron->createMainPlayer(0, 77, "hero"), nullptr);
        calls();
    }

    // Finger 5 pressed on a 100 x 100 engine GUI button at the corner, by the engine GUI's handler.
    ZEPH::GUIWindow* pressEngineGUIButton()
    {
        ZEPH::GUIWindow* button = makeChild(root, "button", 0, 0, 100, 100);
        button->SetParentTouch(false);
        QUADRON::LegacyUIInputHandler engineGUI;
        TouchScreenInput press;
        press.subtype = TouchScreenInput::Begin;
        press.touches.push_back({5, {50, 50}});
        EXPECT_TRUE(engineGUI.handleTouch(press));
        const Touch* touch = touches->getTouch(5);
        EXPECT_TRUE(touch != nullptr && touch->getType() == Touch::TypeGUI);
        return button;
    }

    // The lambdas read the fixture's members when they are called, so a test may change mouseState
    // or debugging after the handler has been built. The 800 x 600 window puts the centre at (400,
    // 300), which differs from the middle of the 960 x 640 GUI, so a mix-up of the two would show.
    QUADRON::SceneInputApplication application()
    {
        QUADRON::SceneInputApplication made;
        made.mouseState = [this] { return mouseState; };
        made.windowSize = [] { return Vector2(800, 600); };
        made.debugging = [this] { return debugging; };
        made.moveCursor = [this](std::int32_t x, std::int32_t y) { cursorMoves.push_back({x, y}); };
        return made;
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
    bool mouse(std::int32_t subtype, Vector2 at)
    {
        QUADRON::MouseInput input;
        input.subtype = subtype;
        input.position = at;
        return handler.handleMouse(input);
    }

    std::int32_t mouseState = 1;
    bool debugging = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> cursorMoves;
    // Declared after the members its callbacks use, so they are initialised before it and
    // destroyed after it.
    QUADRON::SceneInputHandler handler{application()};
    ZEPH::GUISystem* gui = nullptr;
    ZEPH::TouchManager* touches = nullptr;
    QUADRON::Quadron* quadron = nullptr;
    QUADRON::GameSettings* settings = nullptr;
    ZEPH::GUIWindow* root = nullptr;
    std::vector<std::int32_t> left;
};
}

TEST_F(SceneInputHandlerTest, ATapSendsBeginAndEndAndLeavesAClickOfItsFinger)
{
    withPlayer();
    EXPECT_TRUE(send(TouchScreenInput::Begin, {{7, {100, 120}}}));
    const Touch* touch = touches->getTouch(7);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->getType(), Touch::TypeScene);
    EXPECT_EQ(touch->getTouchPoint(), Vector2(100, 120)) << "client pixels";
    EXPECT_TRUE(send(TouchScreenInput::End, {{7, {100, 120}}}));
    EXPECT_EQ(touches->getTouch(7), nullptr);
    // The last argument differs between the two events: the beginning carries 0, the end the
    // finger's id.
    EXPECT_EQ(calls(), (std::vector<std::string>{"table scene_touch_begin 100.0 120.0 0.0 0.0 integer 0",
                                                 "table scene_touch_end 100.0 120.0 0.0 0.0 integer 7"}));
    // A tap leaves action 1 with the finger as its parameter, for whoever reads the settings
    // later.
    EXPECT_EQ(settings->userAction, 1);
    EXPECT_EQ(settings->userActionParam, 7);
}

TEST_F(SceneInputHandlerTest, ADragTurnsATouchBeganIntoATouchEndedAndLeavesOtherActions)
{
    withPlayer();
    // Begin sets an action of its own, so each starting value is written over it by hand. Only 2
    // is changed by the drag, to 3; the others show that the handler does not overwrite what
    // something else has put there.
    for (const std::int32_t action : {2, 0, 1, 3})
    {
        SCOPED_TRACE(action);
        ASSERT_TRUE(send(TouchScreenInput::Begin, {{4, {100, 100}}}));
        settings->userAction = action;
        // A value that is no finger in this test: if the drag or the end wrote its finger, 4 would
        // appear here instead.
        settings->userActionParam = 55;
        // The move is 11 pixels, well out of the dead zone. The scripts hear it and yet the finger
        // stays in the event, so sending a scene event does not mean using the move up.
        EXPECT_FALSE(send(TouchScreenInput::Move, {{4, {111, 100}}})) << "the default handler takes the move";
        EXPECT_TRUE(send(TouchScreenInput::End, {{4, {111, 100}}}));
        EXPECT_EQ(settings->userAction, action == 2 ? 3 : action);
        EXPECT_EQ(settings->userActionParam, 55);
        // Index 0 is the beginning and 1 the move, which carries the new point first and the
        // previous one second. Calling calls() also empties the list for the next pass.
        EXPECT_EQ(calls()[1], "table scene_touch_move 111.0 100.0 100.0 100.0 integer 0");
    }
}

TEST_F(SceneInputHandlerTest, ASecondFingerIsLeftToTheHandlersAfterWithTheRestOfItsEvent)
{
    // Finger 1 is never released here, so the one place for a scene finger stays taken for the
    // rest of the test.
    ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, {10, 10}}}));
    // Captured lines may already hold this message from before, so the test compares counts. The
    // event below has two fingers but adds one line, as the refusal is made once for the whole
    // event.
    const std::size_t before = LogCapture::countContaining("handleTouchesBegin, sceneTouchCount > 0");
    EXPECT_FALSE(send(TouchScreenInput::Begin, {{2, {20, 20}}, {3, {30, 30}}}));
    EXPECT_EQ(LogCapture::countContaining("handleTouchesBegin, sceneTouchCount > 0"), before + 1);
    EXPECT_EQ(left, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(touches->getTouch(2), nullptr);
    EXPECT_EQ(touches->getTouch(3), nullptr);
}

TEST_F(SceneInputHandlerTest, EditorWorldsCallMapEventAndGameWorldsPlayerEventWhenThereIsAPlayer)
{
    // A game world without a main player calls neither.
    ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, {10, 20}}}));
    // The cancel frees the scene finger; without it the next press would be refused as a second
    // one.
    ASSERT_TRUE(send(TouchScreenInput::Cancel, {{1, {10, 20}}}));
    EXPECT_TRUE(calls().empty());

    // The map has to exist and be current before the editor world's events, as its id is their
    // first argument. There is still no player at this point, so an editor world does not need
    // one.
    ASSERT_NE(quadron->world->createMap(9, "m9#MEMORY#", false), nullptr);
    quadron->setCurMap(9, ZEPH::Vector3(0.0f, 64.0f, 0.0f));
    quadron->world->setEditorType(1);
    ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, {10, 20}}}));
    ASSERT_TRUE(send(TouchScreenInput::Cancel, {{1, {10, 20}}}));
    EXPECT_EQ(calls(), (std::vector<std::string>{"map integer 9 scene_touch_begin 10.0 20.0 0.0 0.0 integer 0",
                                                 "map integer 9 scene_touch_cancel 10.0 20.0 0.0 0.0 integer 0"}));

    // Another editor kind is a game world for the scene events.
    quadron->world->setEditorType(2);
    withPlayer();
    ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, {10, 20}}}));
    EXPECT_EQ(calls(), (std::vector<std::string>{"table scene_touch_begin 10.0 20.0 0.0 0.0 integer 0"}));
}

TEST_F(SceneInputHandlerTest, AScriptStateMadeAfreshHearsTheSceneEventsByTheirNames)
{
    withPlayer();
    ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, {10, 20}}}));
    // Reading the list here also empties it in the old script state, and shows that the events
    // arrived before the state is replaced.
    ASSERT_EQ(calls().size(), 1u);
    // The finger pressed before this keeps its record, which is not in Lua, so the move below
    // still starts from (10, 20). The handler has to find the script functions again in the new
    // state; anything it held from the old one would no longer reach them.
    quadron->world->getScriptEngine()->init();
    recordSceneEvents();
    EXPECT_FALSE(send(TouchScreenInput::Move, {{1, {40, 20}}}));
    EXPECT_TRUE(send(TouchScreenInput::Cancel, {{1, {40, 20}}}));
    EXPECT_EQ(calls(), (std::vector<std::string>{"table scene_touch_move 40.0 20.0 10.0 20.0 integer 0",
                                                 "table scene_touch_cancel 40.0 20.0 0.0 0.0 integer 0"}));
}

TEST_F(SceneInputHandlerTest, AnEngineGUIFingerSlidingOntoTheSceneBecomesTheSceneFingerWithThatMove)
{
    withPlayer();
    pressEngineGUIButton();

    // Made after the press, so that what it hears begins with the slide.
    GUIEventRecorder released;
    // The point (300, 300) is off the 100 x 100 button. This one event releases the finger in the
    // GUI, turns its record into a scene touch and sends a move from the old point (50, 50). No
    // beginning is sent, and unlike an ordinary scene move the event is used up.
    EXPECT_TRUE(send(TouchScreenInput::Move, {{5, {300, 300}}}));
    const Touch* touch = touches->getTouch(5);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->getType(), Touch::TypeScene);
    EXPECT_NE(GUIEventRecorder::take().find("button:WindowTouchUp"), std::string::npos) << "released in the engine GUI";
    EXPECT_EQ(calls(), (std::vector<std::string>{"table scene_touch_move 300.0 300.0 50.0 50.0 integer 0"}));
}

TEST_F(SceneInputHandlerTest, AFingerWhoseReleaseInTheEngineGUIEndsItsTouchGoesNoFurther)
{
    withPlayer();
    // The subscriber below destroys the touch from within the release that the scene handler
    // itself triggers. The handler must look for the record again afterwards, or it would turn a
    // destroyed touch into the scene finger.
    ZEPH::GUIWindow* button = pressEngineGUIButton();
    // As a script's TouchManager:destroyTouch in the window's handler does.
    button->subscribeEvent("WindowTouchUp", [this](ZEPH::EventArgs&) {
        // Destroys whichever touch is active, so the same subscriber serves finger 5 and, once it
        // has been made active, finger 6.
        touches->destroyTouch(touches->getActiveTouch());
        return true;
    });

    EXPECT_TRUE(send(TouchScreenInput::Move, {{5, {300, 300}}}));
    EXPECT_EQ(touches->getTouch(5), nullptr);
    // A scene window's finger is released in the engine GUI first, then in the GUI library.
    ZEPH::Touch* onSceneWindow = touches->createTouch(6, Touch::TypeSceneWindow, 0);
    onSceneWindow->setWindow(button);
    touches->setActiveTouch(6);
    EXPECT_TRUE(send(TouchScreenInput::Move, {{6, {300, 300}}}));
    EXPECT_EQ(touches->getTouch(6), nullptr);
    // No half-made scene finger may remain, as one would block every later press on the scene.
    EXPECT_EQ(touches->getSceneTouchCount(), 0);
    EXPECT_TRUE(calls().empty());
}

TEST_F(SceneInputHandlerTest, MovesInsideTheDeadZoneSendNothingAndMoveNoCursor)
{
    withPlayer();
    // With the cursor locked, a move that got through would both add to the offset and recentre
    // the cursor, so the test can tell that neither happened.
    mouseState = QUADRON::SceneInputApplication::MouseLocked;
    ASSERT_TRUE(send(TouchScreenInput::Begin, {{1, {500, 400}}}));
    calls();
    const QUADRON::SceneInputHandler::Offset before = QUADRON::SceneInputHandler::lockedCursorOffset();
    // Both axes travel 1.5 pixels. The raw point must stay at (500, 400), so that slow moves add
    // up until they leave the zone instead of being swallowed one by one.
    EXPECT_FALSE(send(TouchScreenInput::Move, {{1, {501.5f, 398.5f}}}));
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(cursorMoves.empty());
    EXPECT_EQ(QUADRON::SceneInputHandler::lockedCursorOffset().x, before.x);
    EXPECT_EQ(touches->getTouch(1)->getRawPoint(), Vector2(500, 400));
}

TEST_F(SceneInputHandlerTest, ALockedCursorAddsEachMouseFingersOffsetAndGoesBackToTheCentre)
{
    mouseState = QUADRON::SceneInputApplication::MouseLocked;
    // The offset belongs to the process and carries over from other tests, so only differences
    // from this value mean anything.
    const QUADRON::SceneInputHandler::Offset before = QUADRON::SceneInputHandler::lockedCursorOffset();
    // The mouse moves as fingers 0 and 1, and each adds its distance from the centre (400, 300).
    // That is 5 and -3 per finger, so 10 and -6 together, with the cursor put back twice.
    EXPECT_FALSE(mouse(QUADRON::MouseInput::Move, {405, 297}));
    const QUADRON::SceneInputHandler::Offset after = QUADRON::SceneInputHandler::lockedCursorOffset();
    EXPECT_EQ(after.x - before.x, 10);
    EXPECT_EQ(after.y - before.y, -6);
    using Move = std::pair<std::int32_t, std::int32_t>;
    EXPECT_EQ(cursorMoves, (std::vector<Move>{{400, 300}, {400, 300}}));

    // At the centre nothing moves; in an editor world the position is sampled instead.
    cursorMoves.clear();
    EXPECT_FALSE(mouse(QUADRON::MouseInput::Move, {400, 300}));
    quadron->world->setEditorType(1);
    EXPECT_FALSE(mouse(QUADRON::MouseInput::Move, {405, 297}));
    EXPECT_TRUE(cursorMoves.empty());
    EXPECT_EQ(settings->getMousePos(), Vector2(405, 297));
    // Covers both moves above: the one at the centre adds nothing, and the editor world's stores
    // the position in the settings without touching the offset.
    EXPECT_EQ(QUADRON::SceneInputHandler::lockedCursorOffset().x, after.x);
}

// Scripts build events with any numbers (InputSystem:handleInput), and a position that is no
// table reads as the largest float. The travel is the process's: it is run in a fresh one, which
// leaves the other cases' travel as it was.
TEST_F(SceneInputHandlerTest, ALockedCursorTakesPositionsFarOutsideTheWindowWithinItsRange)
{
    // Converting a NaN or an out-of-range float to an integer is undefined in C++, and so is
    // signed overflow, so the handler has to bound both the offset and the sum. Here y is pushed
    // up twice and then down three times, by two fingers each time, and must rest at the lowest
    // 32-bit integer instead of wrapping round.
    EXPECT_IN_FRESH_PROCESS({
        mouseState = QUADRON::SceneInputApplication::MouseLocked;
        const float far = std::numeric_limits<float>::max();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        // Twice to the far corner: the second meets the end of the travel's range.
        for (const Vector2 at : {Vector2(nan, 300), Vector2(far, far), Vector2(far, far), Vector2(-inf, -far),
                                 Vector2(-far, -inf), Vector2(-far, -far)})
        {
            SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
            // Even with such positions the event is passed on, as it is for any move of the mouse.
            EXPECT_FALSE(mouse(QUADRON::MouseInput::Move, at));
        }
        EXPECT_EQ(QUADRON::SceneInputHandler::lockedCursorOffset().y, std::numeric_limits<std::int32_t>::min());
        // A finger without a record follows the cursor the same way, and goes on.
        EXPECT_FALSE(send(TouchScreenInput::Move, {{9, {far, -inf}}}));
    });
}

TEST_F(SceneInputHandlerTest, TheZoomIsTakenOnlyWhileDebugging)
{
    Cinemachine::Brain* brain = ZEPH::Singleton<Cinemachine::Brain>::create();
    ZEPH::Camera camera(ZEPH::Camera::Perspective, false);
    camera.setActive();
    auto zoom = std::make_shared<ZoomRecorder>();
    // The zoom reaches the recorder through the camera's body mutator. The test keeps its own
    // shared pointer to read the amounts afterwards.
    brain->createVirtualCamera("main")->setMutator(Cinemachine::Body, zoom);

    // Touch and mouse zooms both carry their amount in y. Without debugging neither is used up and
    // the camera hears nothing.
    EXPECT_FALSE(send(TouchScreenInput::Zoom, {{0, {0, 120}}}));
    EXPECT_FALSE(mouse(QUADRON::MouseInput::Zoom, {0, 120}));
    EXPECT_TRUE(zoom->zooms.empty());
    debugging = true;
    EXPECT_TRUE(send(TouchScreenInput::Zoom, {{0, {0, 120}}}));
    EXPECT_TRUE(mouse(QUADRON::MouseInput::Zoom, {0, -50}));
    ASSERT_EQ(zoom->zooms.size(), 2u);
    // The amount is scaled by -0.002, which turns the sign round: 120 becomes -0.24 and -50
    // becomes 0.1.
    EXPECT_FLOAT_EQ(zoom->zooms[0], 120.0f * -0.002f);
    EXPECT_FLOAT_EQ(zoom->zooms[1], -50.0f * -0.002f);
}
