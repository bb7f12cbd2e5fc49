/*
 * Drives the built-in input handlers through a real InputSystem with a live touch manager and,
 * where a test asks for it, a world with its Lua engine. Most tests put one handler in front of a
 * Witness and judge it by the result of the dispatch, by what still reached the Witness and by
 * what scripts or a gizmo recorded. The later tests fill the chain with a witness or a taker for
 * each of nine built-in handlers, to list which ones an event is offered to or to name the one
 * that takes it.
 */
#include "client/editor/GizmoRenderer.h"
#include "client/editor/ScalerRenderer.h"
#include "client/input/InputStateRecorder.h"
#include "client/input/InputSystem.h"
#include "client/inputhandlers/CEGUIInputHandler.h"
#include "client/inputhandlers/ClientEventSender.h"
#include "client/inputhandlers/DefaultInputHandler.h"
#include "client/inputhandlers/EditorInputHandler.h"
#include "client/inputhandlers/GizmoInputHandler.h"
#include "client/inputhandlers/LegacyUIInputHandler.h"
#include "client/inputhandlers/SceneInputHandler.h"
#include "client/scene/SceneManagerClient.h"
#include "client/world/CaIndicatorInputHandler.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/gui/Touch.h"
#include "engine/gui/TouchManager.h"
#include "engine/script/LuaEngine.h"
#include "logic/world/GameSettings.h"
#include "tests/client/editor/EditorWidgetCamera.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
using QUADRON::MouseInput;
using QUADRON::TouchScreenInput;

// Records what reaches it after the handler under test, so the tests see whether the chain went on.
class Witness : public QUADRON::InputHandler
{
public:
    // Writes sub-type and ids in order, so a Begin with fingers 4 and 6 becomes "touch:1:4,6" and
    // an End without fingers "touch:2:". The false result leaves the outcome of the dispatch to
    // the handler before it.
    bool handleTouch(TouchScreenInput& input) override
    {
        std::string ids;
        for (const auto& touch : input.touches)
            ids += (ids.empty() ? "" : ",") + std::to_string(touch.id);
        seen.push_back("touch:" + std::to_string(input.subtype) + ":" + ids);
        return false;
    }
    bool handleMouse(MouseInput& input) override
    {
        seen.push_back("mouse:" + std::to_string(input.subtype));
        return false;
    }
    std::vector<std::string> seen;
};

// Stands in the chain for a built-in handler: takes the kinds of event and moves the fingers that
// handler does and notes its name whenever the chain offers it an event, without running it.
class KindsWitness final : public QUADRON::InputHandler
{
public:
    // The kinds are read from the real handler here and kept, so that handler may be a temporary.
    // The string is held by reference and must be alive whenever an event is dispatched.
    KindsWitness(std::string name, const QUADRON::InputHandler& real, std::string& offered)
        : m_name(std::move(name))
        , m_kinds(real.handledKinds())
        , m_movedFingers(real.movedFingerKinds())
        , m_offered(offered)
    {
    }
    QUADRON::InputKinds handledKinds() const override { return m_kinds; }
    QUADRON::FingerKinds movedFingerKinds() const override { return m_movedFingers; }
    bool handleTouch(TouchScreenInput&) override { return note(); }
    bool handleKeyboard(QUADRON::KeyboardInput&) override { return note(); }
    bool handleMouse(MouseInput&) override { return note(); }

private:
    // Nothing is ever taken, so the event runs on through the chain and each handler that declared
    // its kind gets to note its name.
    bool note()
    {
        m_offered += (m_offered.empty() ? "" : " ") + m_name;
        return false;
    }

    std::string m_name;
    QUADRON::InputKinds m_kinds;
    QUADRON::FingerKinds m_movedFingers;
    std::string& m_offered;
};

// Stands in the chain for a built-in handler: runs it, declaring what it declares, and notes its
// name when it takes an event.
class Taker final : public QUADRON::InputHandler
{
public:
    Taker(std::string name, std::shared_ptr<QUADRON::InputHandler> real, std::string& taken)
        : m_name(std::move(name))
        , m_real(std::move(real))
        , m_taken(taken)
    {
    }
    QUADRON::InputKinds handledKinds() const override { return m_real->handledKinds(); }
    QUADRON::FingerKinds movedFingerKinds() const override { return m_real->movedFingerKinds(); }
    // The real handler's answer passes through note unchanged, so the chain stops or goes on as it
    // would with the handler itself.
    bool handleTouch(TouchScreenInput& input) override { return note(m_real->handleTouch(input)); }
    bool handleKeyboard(QUADRON::KeyboardInput& input) override { return note(m_real->handleKeyboard(input)); }
    bool handleMouse(MouseInput& input) override { return note(m_real->handleMouse(input)); }

private:
    bool note(bool took)
    {
        // Assigned, not appended: the string holds the last handler to take an event, and stays
        // empty when none does. The test clears it before each event.
        if (took)
            m_taken = m_name;
        return took;
    }

    std::string m_name;
    std::shared_ptr<QUADRON::InputHandler> m_real;
    std::string& m_taken;
};

// A gizmo that records its touches and takes the begins it is told to.
class RecordingGizmo : public ZEPH::GizmoTransformBase
{
public:
    // The comma keeps the order: the call is noted first, then accepts is the answer, so a refused
    // begin is recorded too.
    bool touchBegin(const ZEPH::Vector2& screen) override { return record("begin", screen), accepts; }
    void touchMove(const ZEPH::Vector2& screen) override { record("move", screen); }
    void touchEnded(const ZEPH::Vector2& screen) override { record("end", screen); }
    void touchCancel(const ZEPH::Vector2& screen) override { record("cancel", screen); }
    void render(float) override {}
    bool accepts = false;
    std::vector<std::string> calls;

private:
    void record(const char* what, const ZEPH::Vector2& at)
    {
        // Coordinates are cut to whole numbers, so a begin at 30.0, 40.0 reads "begin@30,40".
        calls.push_back(std::string(what) + "@" + std::to_string(static_cast<int>(at.x)) + "," +
                        std::to_string(static_cast<int>(at.y)));
    }
};

// The top game object with its client world and its Lua engine, whose "client_event" records its
// calls; the touch manager; a chain of the handler under test and a witness behind it.
class BuiltInInputHandlersTest : public ::testing::Test
{
protected:
    // No world is made here, so that a test can first see what a handler does without one;
    // makeWorld adds it.
    void SetUp() override
    {
        LogCapture::install();
        touches = ZEPH::Singleton<ZEPH::TouchManager>::create();
        system = ZEPH::Singleton<QUADRON::InputSystem>::create();
        witness = std::make_shared<Witness>();
    }
    void TearDown() override
    {
        // The input system goes first: its chain may hold script handlers that belong to the
        // world's Lua state, and its handlers use the touch records, so both outlast it.
        ZEPH::Singleton<QUADRON::InputSystem>::destroy();
        ZEPH::Singleton<QUADRON::Quadron>::destroy();
        ZEPH::Singleton<ZEPH::TouchManager>::destroy();
    }

    // A witness of each built-in handler, at its priority, that notes its name when offered an event.
    void joinWitnessesOfTheBuiltIns(std::string& offered)
    {
        using QUADRON::InputSystem;
        const auto join = [&](const char* name, const QUADRON::InputHandler& real, float priority) {
            system->addHandler(std::make_shared<KindsWitness>(name, real, offered), priority);
        };
        join("recorder", QUADRON::InputStateRecorder(), InputSystem::RecorderPriority);
        join("sender", QUADRON::ClientEventSender(), InputSystem::ClientEventSenderPriority);
        join("indicator", QUADRON::CaIndicatorInputHandler(), InputSystem::CaIndicatorPriority);
        join("editor", QUADRON::EditorInputHandler(), InputSystem::EditorPriority);
        join("cegui", QUADRON::CEGUIInputHandler(), InputSystem::CEGUIPriority);
        join("gizmo", QUADRON::GizmoInputHandler(), InputSystem::GizmoPriority);
        join("legacy", QUADRON::LegacyUIInputHandler(), InputSystem::LegacyUIPriority);
        join("scene", QUADRON::SceneInputHandler(), InputSystem::ScenePriority);
        join("default", QUADRON::DefaultInputHandler(), InputSystem::DefaultPriority);
    }

    // The nine built-in handlers at their priorities, each noting its name when it takes an event.
    void joinTakersOfTheBuiltIns(std::string& taken)
    {
        using QUADRON::InputSystem;
        const auto join = [&](const char* name, std::shared_ptr<QUADRON::InputHandler> real, float priority) {
            system->addHandler(std::make_shared<Taker>(name, std::move(real), taken), priority);
        };
        join("recorder", std::make_shared<QUADRON::InputStateRecorder>(), InputSystem::RecorderPriority);
        join("sender", std::make_shared<QUADRON::ClientEventSender>(), InputSystem::ClientEventSenderPriority);
        join("indicator", std::make_shared<QUADRON::CaIndicatorInputHandler>(), InputSystem::CaIndicatorPriority);
        join("editor", std::make_shared<QUADRON::EditorInputHandler>(), InputSystem::EditorPriority);
        join("cegui", std::make_shared<QUADRON::CEGUIInputHandler>(), InputSystem::CEGUIPriority);
        join("gizmo", std::make_shared<QUADRON::GizmoInputHandler>(), InputSystem::GizmoPriority);
        join("legacy", std::make_shared<QUADRON::LegacyUIInputHandler>(), InputSystem::LegacyUIPriority);
        join("scene", std::make_shared<QUADRON::SceneInputHandler>(), InputSystem::ScenePriority);
        join("default", std::make_shared<QUADRON::DefaultInputHandler>(), InputSystem::DefaultPriority);
    }

    void makeWorld()
    {
        QUADRON::Quadron* quadron = ZEPH::Singleton<QUADRON::Quadron>::create(20.0f);
        quadron->init();
        quadron->worldName = "g1";
        quadron->initWorld("main", nullptr);
        world = quadron->world;
        recordClientEvents();
    }
    void recordClientEvents()
    {
        // Starting calls anew also empties the log, so tests use this between cases and after the
        // engine is set up again. math.type is written out to show that the finger id arrives as
        // an integer: "emit_event EVENT_SCREEN_TOUCH_BEGIN 10.5 20.0 integer 3".
        run("calls = {}\n"
            "function client_event(kind, name, x, y, id)\n"
            "  calls[#calls + 1] = table.concat({kind, name, x, y, math.type(id), id}, ' ')\n"
            "end");
    }
    void run(const char* code)
    {
        lua_State* L = world->getScriptEngine()->getState();
        // Values the chunk returns stay on the Lua stack, which the test of moves relies on to
        // fetch a handler table. A failed ASSERT leaves only this function, so the calling test
        // runs on.
        ASSERT_EQ(luaL_dostring(L, code), LUA_OK) << lua_tostring(L, -1);
    }
    std::vector<std::string> scriptCalls()
    {
        std::vector<std::string> calls;
        if (world == nullptr)
            return calls;
        lua_State* L = world->getScriptEngine()->getState();
        lua_getglobal(L, "calls");
        // lua_geti pushes the element and gives its type, so the loop ends at the first entry that
        // is not a string, such as the nil past the end. That last value is still on the stack
        // when the loop stops.
        for (lua_Integer i = 1; lua_geti(L, -1, i) == LUA_TSTRING; ++i)
        {
            calls.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        // Drops the table and that last value, and with them anything else a caller had left on
        // this stack.
        lua_settop(L, 0);
        return calls;
    }

    void chain(std::shared_ptr<QUADRON::InputHandler> handler, float priority)
    {
        system->addHandler(std::move(handler), priority);
        // Handlers run from the lowest priority up, so at 900 the witness comes behind the handler
        // under test and sees only what that one let through.
        system->addHandler(witness, 900.0f);
    }
    bool touch(std::int32_t subtype, std::initializer_list<std::int32_t> ids, float x = 5.0f, float y = 6.0f)
    {
        TouchScreenInput input;
        input.subtype = subtype;
        for (std::int32_t id : ids)
            input.touches.push_back({id, {x, y}});
        return system->handleEvent(input);
    }
    bool mouse(std::int32_t subtype, float x = 5.0f, float y = 6.0f)
    {
        MouseInput input;
        input.subtype = subtype;
        input.position = ZEPH::Vector2(x, y);
        return system->handleEvent(input);
    }

    ZEPH::TouchManager* touches = nullptr;
    QUADRON::InputSystem* system = nullptr;
    QUADRON::WorldClient* world = nullptr;
    std::shared_ptr<Witness> witness;
};
}

TEST_F(BuiltInInputHandlersTest, TheDefaultHandlerTakesEveryFingerOfTheFirstFiveSubTypes)
{
    chain(std::make_shared<QUADRON::DefaultInputHandler>(), QUADRON::InputSystem::DefaultPriority);
    EXPECT_TRUE(touch(TouchScreenInput::Begin, {4, 6}));
    EXPECT_TRUE(touch(TouchScreenInput::Zoom, {4}));
    // Sub-type 6 is none of the five the handler knows: it is not taken, and both fingers reach
    // the witness as the one entry it has.
    EXPECT_FALSE(touch(6, {4, 6}));
    EXPECT_EQ(witness->seen, (std::vector<std::string>{"touch:6:4,6"}));
    EXPECT_TRUE(mouse(MouseInput::Zoom));
    EXPECT_TRUE(mouse(MouseInput::Leave));
    EXPECT_FALSE(mouse(5));
}

TEST_F(BuiltInInputHandlersTest, TheDefaultHandlerEndsScriptRecordsAndReportsTheOdd)
{
    chain(std::make_shared<QUADRON::DefaultInputHandler>(), QUADRON::InputSystem::DefaultPriority);
    touches->createTouch(1, ZEPH::Touch::TypeOther, 0);
    touches->createTouch(2, ZEPH::Touch::TypeScene, 0);
    touches->createTouch(3, 9, 0);
    touches->createTouch(4, ZEPH::Touch::TypeOther, 0);
    struct Case
    {
        std::int32_t subtype;
        std::int32_t finger;
        const char* message;
    };
    // The odd event is still taken although it is reported, so it reaches no later handler. The
    // finger with type 9 keeps its record through End and Cancel, which the last line of the test
    // checks.
    const Case cases[] = {
        {TouchScreenInput::Begin, 2, "handleTouchesBegin error touch already exist!"},
        {TouchScreenInput::Move, 3, "handleTouchesMove error, unknown touch type occur, type=9"},
        {TouchScreenInput::End, 3, "handleTouchesEnd error, unknown touch type occur, type=9"},
        {TouchScreenInput::Cancel, 3, "handleTouchesCancel error, unknown touch type occur, type=9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        const std::size_t before = LogCapture::countContaining(c.message);
        EXPECT_TRUE(touch(c.subtype, {c.finger}));
        EXPECT_EQ(LogCapture::countContaining(c.message), before + 1);
    }
    // End removes the record of a finger of type Other and leaves a scene finger's alone.
    EXPECT_TRUE(touch(TouchScreenInput::End, {1, 2}));
    EXPECT_EQ(touches->getTouch(1), nullptr);
    EXPECT_NE(touches->getTouch(2), nullptr);
    // Finger 77 has no record; its Cancel is taken like the other's.
    EXPECT_TRUE(touch(TouchScreenInput::Cancel, {4, 77}));
    EXPECT_EQ(touches->getTouch(4), nullptr);
    EXPECT_NE(touches->getTouch(3), nullptr);
}

TEST_F(BuiltInInputHandlersTest, TheEditorHandlerActsOnlyInEditorWorlds)
{
    chain(std::make_shared<QUADRON::EditorInputHandler>(), QUADRON::InputSystem::EditorPriority);
    // The renderer is one object for the whole program, so a drag set here is what the handler
    // sees and would last into later tests.
    QUADRON::GizmoRenderer& gizmo = QUADRON::EditorInputHandler::getGizmoRenderer();
    EXPECT_EQ(&gizmo, &QUADRON::EditorInputHandler::getGizmoRenderer());
    gizmo.m_bDragging = true;
    // No world, then a world that edits nothing: a running drag hears nothing.
    EXPECT_FALSE(mouse(MouseInput::LeftUp));
    makeWorld();
    EXPECT_FALSE(mouse(MouseInput::LeftUp));
    EXPECT_FALSE(touch(TouchScreenInput::End, {0}));

    world->setEditor(true);
    // A right press starts nothing (nor does a left one over no widget); a right release ends
    // the drag, and the chain stops there.
    EXPECT_FALSE(mouse(MouseInput::RightDown));
    EXPECT_FALSE(mouse(MouseInput::LeftDown));
    // Neither press was taken, but the drag set above still runs, so the move is kept from the
    // chain.
    EXPECT_TRUE(mouse(MouseInput::Move));
    EXPECT_TRUE(mouse(MouseInput::RightUp));
    EXPECT_FALSE(gizmo.m_bDragging);
    gizmo.m_bDragging = true;
    EXPECT_TRUE(touch(TouchScreenInput::Move, {3}));
    EXPECT_FALSE(touch(TouchScreenInput::Begin, {3}));
    // With no drag the same right release passes, as does an End without fingers.
    gizmo.m_bDragging = false;
    EXPECT_FALSE(mouse(MouseInput::RightUp));
    EXPECT_FALSE(touch(TouchScreenInput::End, {}));
    EXPECT_EQ(witness->seen, (std::vector<std::string>{"mouse:2", "mouse:2", "touch:2:0", "mouse:3", "mouse:1",
                                                       "touch:1:3", "mouse:4", "touch:2:"}));
}

TEST_F(BuiltInInputHandlersTest, TheEditorHandlerDragsTheMoveHandleBeforeTheScalerIsAsked)
{
    chain(std::make_shared<QUADRON::EditorInputHandler>(), QUADRON::InputSystem::EditorPriority);
    makeWorld();
    world->setEditor(true);
    ASSERT_EQ(luaL_dostring(world->getScriptEngine()->getState(),
                            "function gizmo_event_begin() calls[#calls + 1] = 'gizmo begin' end\n"
                            "function gizmo_event_move(s, o) calls[#calls + 1] = 'gizmo move ' .. o.x end\n"
                            "function gizmo_event_end(s, o) calls[#calls + 1] = 'gizmo end ' .. o.x end\n"
                            "function scaler_event_begin() calls[#calls + 1] = 'scaler begin' end"),
              LUA_OK);
    QUADRON::GizmoRenderer& gizmo = QUADRON::EditorInputHandler::getGizmoRenderer();
    QUADRON::ScalerRenderer& scaler = QUADRON::EditorInputHandler::getScalerRenderer();
    const ZEPH::Vector3 position(0.0f, 10.0f, 0.0f);
    gizmo.setPosition(position);
    gizmo.setVisible(true);
    // The scaler's box lies under the arrow too: the handle has the press first.
    scaler.setBox({-1.0f, 0.0f, -1.0f}, {8.0f, 12.0f, 1.0f});
    scaler.setVisible(true);
    TestSupport::lookAtFrom(position);
    // The press lies at 3, 10, 0, inside the box from -1, 0, -1 to 8, 12, 1, so both widgets could
    // claim it.
    const ZEPH::Vector2 press = TestSupport::screenOver(position + ZEPH::Vector3(3.0f, 0.0f, 0.0f));
    const ZEPH::Vector2 to = TestSupport::screenOver(position + ZEPH::Vector3(5.2f, 0.0f, 0.0f));
    QUADRON::GameSettings& settings = *QUADRON::Quadron::Instance()->gameSettings;
    // Opens the gathering of mouse samples, so the test can see that a move taken by the editor is
    // still sampled; endMouseMove closes it below.
    settings.beginMouseMove(press.x, press.y);

    EXPECT_TRUE(mouse(MouseInput::LeftDown, press.x, press.y));
    // 0 is the x axis, along which the press lies; -1 after the release means no axis.
    EXPECT_EQ(gizmo.getPickedAxis(), 0);
    EXPECT_FALSE(scaler.m_bDragging);
    EXPECT_TRUE(mouse(MouseInput::Move, to.x, to.y));
    ASSERT_FALSE(settings.mouseSamples.empty());
    EXPECT_EQ(settings.mouseSamples.back().x, to.x);
    EXPECT_EQ(settings.mouseSamples.back().y, to.y);
    // The pointer went 2.2 along x, from 3.0 to 5.2, yet the handle stands at 3.0: its position
    // does not simply follow the pointer's offset. The scripts are told the same 3.0.
    EXPECT_EQ(gizmo.getPosition(), ZEPH::Vector3(3.0f, 10.0f, 0.0f));
    EXPECT_TRUE(mouse(MouseInput::LeftUp, to.x, to.y));
    EXPECT_FALSE(gizmo.m_bDragging);
    EXPECT_EQ(gizmo.getPickedAxis(), -1);
    EXPECT_FALSE(scaler.m_bDragging);
    EXPECT_EQ(scriptCalls(), (std::vector<std::string>{"gizmo begin", "gizmo move 3.0", "gizmo end 3.0"}));
    EXPECT_TRUE(witness->seen.empty());
    settings.endMouseMove();
    // Both renderers are shared, so they are hidden again lest a later test's press hits them.
    gizmo.setVisible(false);
    scaler.setVisible(false);
}

TEST_F(BuiltInInputHandlersTest, TheGizmoHandlerTakesTheFirstFingerOnlyWhenTheGizmoTakesIt)
{
    chain(std::make_shared<QUADRON::GizmoInputHandler>(), QUADRON::InputSystem::GizmoPriority);
    EXPECT_FALSE(touch(TouchScreenInput::Begin, {0})); // no world: nothing to forward to
    makeWorld();
    RecordingGizmo gizmo;
    auto* scene = dynamic_cast<QUADRON::SceneManagerClient*>(world->getSceneManager());
    ASSERT_NE(scene, nullptr);
    // The gizmo is a local of this test and the scene is given its address, so it is taken out
    // again before the test ends and TearDown destroys the world.
    scene->setGizmo(&gizmo);

    // For a Begin, finger 0 counts only when it comes first in the event, so with 2 before it the
    // gizmo hears nothing; nor does it for finger 1 alone.
    EXPECT_FALSE(touch(TouchScreenInput::Begin, {2, 0}));
    EXPECT_FALSE(touch(TouchScreenInput::Begin, {1}));
    EXPECT_TRUE(gizmo.calls.empty());
    EXPECT_FALSE(mouse(MouseInput::RightDown, 30, 40)); // the right button reaches it
    gizmo.accepts = true;
    // accepts decides the result of a begin only: the move, end and cancel after it are forwarded
    // too, yet go on down the chain.
    EXPECT_TRUE(mouse(MouseInput::LeftDown, 31, 41));
    EXPECT_FALSE(mouse(MouseInput::Move, 32, 42));
    EXPECT_FALSE(mouse(MouseInput::LeftUp, 33, 43));
    EXPECT_FALSE(mouse(MouseInput::Leave, 34, 44));
    // Zoom is not forwarded: no call at 35,45 is expected below.
    EXPECT_FALSE(mouse(MouseInput::Zoom, 35, 45));
    EXPECT_FALSE(touch(TouchScreenInput::Begin, {0, 7}, 8, 9)); // the second finger goes on
    EXPECT_FALSE(touch(TouchScreenInput::Cancel, {0}, 8, 9));
    EXPECT_EQ(gizmo.calls, (std::vector<std::string>{"begin@30,40", "begin@31,41", "move@32,42", "end@33,43",
                                                     "cancel@34,44", "begin@8,9", "cancel@8,9"}));
    // The gizmo took finger 0 of the Begin with two, so the witness got just 7; the Cancel went on
    // with finger 0 still in it.
    EXPECT_EQ(witness->seen.back(), "touch:4:0");
    EXPECT_EQ(witness->seen[witness->seen.size() - 2], "touch:1:7");
    scene->setGizmo(nullptr);
}

TEST_F(BuiltInInputHandlersTest, TheEventSenderTellsScriptsOfEveryFingerAndConsumesNothing)
{
    chain(std::make_shared<QUADRON::ClientEventSender>(), QUADRON::InputSystem::ClientEventSenderPriority);
    EXPECT_FALSE(touch(TouchScreenInput::Begin, {3, 9}));
    EXPECT_EQ(witness->seen.size(), 1u);
    makeWorld();
    EXPECT_FALSE(touch(TouchScreenInput::Begin, {3, 9}, 10.5f, 20.0f));
    EXPECT_FALSE(touch(TouchScreenInput::Cancel, {3}));
    // Only finger 1 gets a record. The mouse move below is then told once, as finger 1, and finger
    // 0 is not mentioned.
    touches->createTouch(1, ZEPH::Touch::TypeScene, 0);
    EXPECT_FALSE(mouse(MouseInput::Move, 7, 8));
    EXPECT_FALSE(mouse(MouseInput::Leave, 7, 8));
    EXPECT_FALSE(mouse(MouseInput::RightUp, 1, 2));
    EXPECT_EQ(scriptCalls(), (std::vector<std::string>{"emit_event EVENT_SCREEN_TOUCH_BEGIN 10.5 20.0 integer 3",
                                                      "emit_event EVENT_SCREEN_TOUCH_BEGIN 10.5 20.0 integer 9",
                                                      "emit_event EVENT_SCREEN_TOUCH_MOVE 7.0 8.0 integer 1",
                                                      "emit_event EVENT_SCREEN_TOUCH_END 1.0 2.0 integer 1"}));
    // One event before the world and five after it: the sender held none back.
    EXPECT_EQ(witness->seen.size(), 6u);
}

TEST_F(BuiltInInputHandlersTest, TheEventSenderNamesItsEventsToEachNewScriptStateAndToAReplacedFunction)
{
    chain(std::make_shared<QUADRON::ClientEventSender>(), QUADRON::InputSystem::ClientEventSenderPriority);
    makeWorld();
    touches->createTouch(1, ZEPH::Touch::TypeScene, 0);
    ASSERT_FALSE(touch(TouchScreenInput::Move, {1}));
    // The first event goes out before the engine is set up again, so that anything the sender
    // keeps for a Lua state is already there to go stale.
    ASSERT_EQ(scriptCalls().size(), 1u);

    world->getScriptEngine()->init();
    recordClientEvents();
    EXPECT_FALSE(touch(TouchScreenInput::Move, {1}, 7.0f, 8.0f));
    EXPECT_FALSE(touch(TouchScreenInput::Begin, {2}, 7.0f, 8.0f));
    // Redefining the function leaves the calls table as it is, so the new line joins the two
    // before it. The sender must pick up the function now in place, not one it called earlier.
    run("function client_event(kind, name) calls[#calls + 1] = 'replaced ' .. kind .. ' ' .. name end");
    EXPECT_FALSE(touch(TouchScreenInput::Move, {1}));
    EXPECT_EQ(scriptCalls(), (std::vector<std::string>{"emit_event EVENT_SCREEN_TOUCH_MOVE 7.0 8.0 integer 1",
                                                      "emit_event EVENT_SCREEN_TOUCH_BEGIN 7.0 8.0 integer 2",
                                                      "replaced emit_event EVENT_SCREEN_TOUCH_MOVE"}));
}

// Each handler is offered the sub-types it acts on, and only those: what it would leave alone, as
// its code reads, it is not asked about. The order is the chain's.
TEST_F(BuiltInInputHandlersTest, TheChainOffersEachKindOfEventToTheBuiltInHandlersThatActOnIt)
{
    using QUADRON::InputType;
    using QUADRON::KeyboardInput;
    std::string offered;
    joinWitnessesOfTheBuiltIns(offered);
    // The finger's record is the GUI's, which every handler of a move moves.
    touches->createTouch(3, ZEPH::Touch::TypeGUI, 0);

    struct Case
    {
        InputType type;
        std::int32_t subtype;
        const char* offeredTo;
    };
    // The witnesses take nothing, so each row names every handler offered the event, in chain
    // order. The editor is offered a right release but no right press, which fits its test above,
    // where the release ends a drag. A keyboard event of sub-type 0 still reaches the recorder,
    // while touch sub-type 0 reaches no handler.
    const Case cases[] = {
        {InputType::TouchScreen, TouchScreenInput::Begin, "recorder sender editor cegui gizmo legacy scene default"},
        {InputType::TouchScreen, TouchScreenInput::End, "sender editor cegui gizmo legacy scene default"},
        {InputType::TouchScreen, TouchScreenInput::Move, "sender indicator editor cegui gizmo legacy scene default"},
        {InputType::TouchScreen, TouchScreenInput::Cancel, "cegui gizmo legacy scene default"},
        {InputType::TouchScreen, TouchScreenInput::Zoom, "scene default"},
        {InputType::TouchScreen, 0, ""},
        {InputType::TouchScreen, 6, ""},
        {InputType::Mouse, MouseInput::LeftDown, "recorder sender editor cegui gizmo legacy scene default"},
        {InputType::Mouse, MouseInput::LeftUp, "recorder sender editor cegui gizmo legacy scene default"},
        {InputType::Mouse, MouseInput::RightDown, "recorder sender cegui gizmo legacy scene default"},
        {InputType::Mouse, MouseInput::RightUp, "recorder sender editor cegui gizmo legacy scene default"},
        {InputType::Mouse, 5, ""},
        {InputType::Mouse, MouseInput::Move, "sender editor cegui gizmo legacy scene default"},
        {InputType::Mouse, MouseInput::Leave, "recorder cegui gizmo legacy scene default"},
        {InputType::Mouse, MouseInput::Zoom, "scene default"},
        {InputType::Keyboard, KeyboardInput::KeyDown, "recorder"},
        {InputType::Keyboard, KeyboardInput::KeyUp, "recorder"},
        {InputType::Keyboard, 0, "recorder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + ":" + std::to_string(c.subtype));
        offered.clear();
        if (c.type == InputType::TouchScreen)
        {
            TouchScreenInput record;
            record.subtype = c.subtype;
            record.touches.push_back({3, {5.0f, 6.0f}});
            system->handleEvent(record);
        }
        else if (c.type == InputType::Mouse)
        {
            // No finger with a record stands behind a mouse event here, yet the GUI handlers are
            // offered its Move: the choice by a finger's record concerns touch moves alone.
            MouseInput record;
            record.subtype = c.subtype;
            system->handleEvent(record);
        }
        else
        {
            KeyboardInput record;
            record.subtype = c.subtype;
            system->handleEvent(record);
        }
        EXPECT_EQ(offered, c.offeredTo);
    }
}

// The GUI handlers move only the GUI's touches and its scene windows': a move of any other finger
// passes them by; every other mover is offered it.
TEST_F(BuiltInInputHandlersTest, AMoveReachesBothGUIHandlersOnlyForTheFingersOfTheGUIAndItsSceneWindows)
{
    std::string offered;
    joinWitnessesOfTheBuiltIns(offered);
    // The two lists differ by cegui and legacy, the handlers that ask for fingers of the GUI
    // kinds.
    constexpr const char* everyMover = "sender indicator editor cegui gizmo legacy scene default";
    constexpr const char* withoutTheGUI = "sender indicator editor gizmo scene default";
    struct Case
    {
        std::int32_t recordType; // -1: no record
        const char* offeredTo;
    };
    const Case cases[] = {
        {ZEPH::Touch::TypeGUI, everyMover},
        {ZEPH::Touch::TypeSceneWindow, everyMover},
        {ZEPH::Touch::TypeScene, withoutTheGUI},
        {ZEPH::Touch::TypeOther, withoutTheGUI},
        {-1, withoutTheGUI},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.recordType);
        if (c.recordType >= 0)
            touches->createTouch(3, c.recordType, 0);
        offered.clear();
        TouchScreenInput move;
        move.subtype = TouchScreenInput::Move;
        move.touches.push_back({3, {5.0f, 6.0f}});
        system->handleEvent(move);
        EXPECT_EQ(offered, c.offeredTo);
        touches->destroyTouch(3);
    }
}

// Which handler takes a move, and what the gizmo and the scripts around the scene handler hear,
// for each owner of the moving finger: the handlers the chain passes by would have left it alone.
TEST_F(BuiltInInputHandlersTest, EachKindOfMoveIsTakenByTheHandlerThatOwnsItsFinger)
{
    std::string taken;
    joinTakersOfTheBuiltIns(taken);
    makeWorld();
    lua_State* L = world->getScriptEngine()->getState();
    // The two priorities lie on either side of the scene handler: a script at 750 hears a move
    // only if the scene handler let it pass.
    for (const float priority : {650.0f, 750.0f})
    {
        const std::string name = "script " + std::to_string(static_cast<int>(priority));
        // run leaves the returned table on top of the Lua stack, where luaAddHandler finds it at
        // -1. The function looks up the global calls whenever it runs, so it writes into the new
        // table after recordClientEvents has replaced the old one. It returns nothing, so the
        // chain goes on.
        run(("return {handleInput = function() calls[#calls + 1] = '" + name + "' end}").c_str());
        system->luaAddHandler(L, -1, priority);
        lua_settop(L, 0);
    }
    RecordingGizmo gizmo;
    auto* scene = dynamic_cast<QUADRON::SceneManagerClient*>(world->getSceneManager());
    ASSERT_NE(scene, nullptr);
    scene->setGizmo(&gizmo);
    QUADRON::GizmoRenderer& widget = QUADRON::EditorInputHandler::getGizmoRenderer();

    struct Case
    {
        const char* what;
        std::int32_t finger;
        std::int32_t recordType; // -1: no record
        bool editorDrag;
        const char* takenBy;
        // The scripts' names stand before the bar and the gizmo's calls after it, so "|" alone
        // means that neither heard anything.
        const char* heard; // by the scripts after the sender's client event, and by the gizmo
    };
    // A finger of the GUI or a scene window stops at the scene handler, so the script at 750 is
    // not reached. The editor's drag is taken before either script or the gizmo gets a turn.
    const Case cases[] = {
        {"a finger on the GUI", 3, ZEPH::Touch::TypeGUI, false, "scene", "script 650|move@40,30"},
        {"a finger on a scene window", 3, ZEPH::Touch::TypeSceneWindow, false, "scene", "script 650|move@40,30"},
        {"the gizmo's finger", 0, -1, false, "default", "script 650 script 750|move@40,30"},
        {"a drag of the editor's move handle", 0, -1, true, "editor", "|"},
        {"the scene finger", 1, ZEPH::Touch::TypeScene, false, "default", "script 650 script 750|"},
        {"a second finger without a record", 2, -1, false, "default", "script 650 script 750|"},
        {"a script's finger", 4, ZEPH::Touch::TypeOther, false, "default", "script 650 script 750|move@40,30"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.recordType >= 0)
        {
            ASSERT_NE(touches->createTouch(c.finger, c.recordType, 0), nullptr);
        }
        // A drag is taken only in an editor world, so both are set together.
        world->setEditor(c.editorDrag);
        widget.m_bDragging = c.editorDrag;
        // The script calls, the gizmo's calls and the taker's name carry over between events, so
        // they are emptied for each case.
        recordClientEvents();
        gizmo.calls.clear();
        taken.clear();
        EXPECT_TRUE(touch(TouchScreenInput::Move, {c.finger}, 40.0f, 30.0f));
        EXPECT_EQ(taken, c.takenBy);
        std::string heard;
        for (const std::string& call : scriptCalls())
        {
            // rfind from 0 matches at the start only, so the sender's lines, which start with
            // "emit_event", are left out.
            if (call.rfind("script", 0) == 0)
                heard += (heard.empty() ? "" : " ") + call;
        }
        heard += "|";
        for (const std::string& call : gizmo.calls)
            heard += call;
        EXPECT_EQ(heard, c.heard);
        touches->destroyTouch(c.finger);
    }
    // The widget outlives the test and the scene would otherwise keep the address of a local
    // gizmo, so both are put back.
    widget.m_bDragging = false;
    world->setEditor(false);
    scene->setGizmo(nullptr);
}
