/*
 * Drives the GameInterface entry points against the CGame object that the fixture provides. Once
 * initGame has run, input and window entries only queue their events, and tick carries them out;
 * the tests therefore post events, tick, and then read the game's state or the strings that a
 * recording input handler collected. Events posted before initGame are dropped, whereas
 * setUserInfo takes effect at once. destroyGame runs what is still queued before it tears the game
 * down, after which initGame may be called again.
 */
#include "client/app/GameInterface.h"

#include "client/app/CGame.h"
#include "client/input/InputSystem.h"
#include "client/world/Quadron.h"
#include "logic/world/GameSettings.h"
#include "logic/world/KeyBinding.h"
#include "tests/client/app/CGameFixture.h"

#include <memory>

namespace
{
// The last handler of the chain: it records what reaches it.
class RecordingHandler : public QUADRON::InputHandler
{
public:
    // The strings hold the kind, the subtype and, for touches, the number of fingers; two fingers
    // going down give "touch:1:2". Finger ids and positions are not recorded, so no test here can
    // compare them through the recorder.
    bool handleTouch(QUADRON::TouchScreenInput& input) override
    {
        seen.push_back("touch:" + std::to_string(input.subtype) + ":" + std::to_string(input.touches.size()));
        return false;
    }
    bool handleKeyboard(QUADRON::KeyboardInput& input) override
    {
        seen.push_back("key:" + std::to_string(input.subtype) + ":" + std::to_string(input.code));
        return false;
    }
    bool handleMouse(QUADRON::MouseInput& input) override
    {
        seen.push_back("mouse:" + std::to_string(input.subtype));
        return false;
    }
    std::vector<std::string> seen;
};

class GameInterfaceTest : public CGameFixture
{
protected:
    // The game goes down before the fixture's own clean-up. Tests that have already destroyed it
    // are fine, since destroyGame without an initialised game does nothing.
    void TearDown() override
    {
        GameInterface::destroyGame();
        CGameFixture::TearDown();
    }

    // A failed ASSERT in here leaves only this helper, not the test that called it.
    void initWithRecorder()
    {
        GameInterface::initGame(startParameter());
        ASSERT_TRUE(GameInterface::isGameInited());
        // Ahead of the built-in handlers: the default one takes every finger and button.
        QUADRON::InputSystem::Instance()->addHandler(recorder, 100.0f);
    }

    std::shared_ptr<RecordingHandler> recorder = std::make_shared<RecordingHandler>();
};

// The values differ from the state a fresh game has (640 against a width of 1024, map state 4
// against 0, console shown against hidden), so an event that slipped through would be visible
// afterwards.
void postEveryKindOfEvent()
{
    const std::int64_t ids[] = {7};
    const float xs[] = {1.0f};
    const float ys[] = {2.0f};
    GameInterface::onKeyDown(65);
    GameInterface::onLeftButtonDown(1.0f, 2.0f);
    GameInterface::onTouchesBegin(1, ids, xs, ys);
    GameInterface::onWindowResize(640, 480);
    GameInterface::setFocusLost(0);
    GameInterface::releaseKeys();
    GameInterface::onFocusLost();
    GameInterface::setMapStartState(4);
    GameInterface::showConsole(1);
}
}

TEST_F(GameInterfaceTest, EventsBeforeTheGameIsInitialisedAreDroppedForGood)
{
    postEveryKindOfEvent();
    GameInterface::tick();
    // The first check shows that nothing was queued; the tick after initGame below shows that
    // nothing was kept elsewhere to be replayed.
    EXPECT_EQ(game->pendingEventHandlerCount(), 0u);

    initWithRecorder();
    GameInterface::tick();
    EXPECT_TRUE(recorder->seen.empty());
    EXPECT_EQ(game->getWndWidth(), 1024);
    EXPECT_EQ(game->getMapStartState(), 0);
    EXPECT_FALSE(game->isShowConsole());
}

TEST_F(GameInterfaceTest, ASecondInitGameDoesNothing)
{
    initWithRecorder();
    const QUADRON::Quadron* quadron = QUADRON::Quadron::Instance();
    GameInterface::initGame(startParameter());
    EXPECT_EQ(QUADRON::Quadron::Instance(), quadron);
    // The fixture's event log holds a single "renderer" entry, so the second call built no second
    // renderer.
    EXPECT_EQ(events, (std::vector<std::string>{"renderer"}));
}

TEST_F(GameInterfaceTest, AKeyPressedAndReleasedInOneFrameGivesTwoDispatchesInTheNext)
{
    initWithRecorder();
    GameInterface::onKeyDown(65);
    GameInterface::onKeyUp(65);
    // Nothing reaches the handlers before the tick. Press (1) and release (2) stay two separate
    // events in the order they were posted, so a short tap within a frame is not lost.
    EXPECT_TRUE(recorder->seen.empty());
    GameInterface::tick();
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"key:1:65", "key:2:65"}));
}

TEST_F(GameInterfaceTest, MouseAndTouchEntriesBuildTheirRecords)
{
    initWithRecorder();
    GameInterface::onLeftButtonDown(1, 2);
    GameInterface::onLeftButtonUp(1, 2);
    GameInterface::onRightButtonDown(1, 2);
    GameInterface::onRightButtonUp(1, 2);
    GameInterface::onMouseMove(1, 2);
    GameInterface::onMouseLeave(1, 2);
    // The first id needs more than 32 bits, which the entry has to accept.
    const std::int64_t ids[] = {0x100000005LL, 6};
    const float xs[] = {1.0f, 3.0f};
    const float ys[] = {2.0f, 4.0f};
    GameInterface::onTouchesBegin(2, ids, xs, ys);
    GameInterface::onTouchesMove(0, ids, xs, ys);
    // A count of zero or below gives a record without touches, so the arrays are not read: -1 ends
    // up as "touch:2:0".
    GameInterface::onTouchesEnd(-1, ids, xs, ys);
    GameInterface::tick();
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"mouse:1", "mouse:2", "mouse:3", "mouse:4", "mouse:7",
                                                       "mouse:8", "touch:1:2", "touch:3:0", "touch:2:0"}));
}

TEST_F(GameInterfaceTest, LosingTheFocusReleasesTheBindingsAndFreesALockedMouse)
{
    // The cursor hooks stand in for the system's cursor clipping and only note whether a clip is
    // active.
    bool clipped = false;
    game->getHooks().cursor.clipCursor = [&](std::int32_t, std::int32_t, std::int32_t, std::int32_t) { clipped = true; };
    game->getHooks().cursor.clearClip = [&] { clipped = false; };
    initWithRecorder();
    QUADRON::GameSettings& settings = *QUADRON::Quadron::Instance()->gameSettings;
    ASSERT_FALSE(settings.keyBindings.empty());
    const QUADRON::KeyBinding* binding = settings.keyBindings.front();
    // The binding is pressed directly by its key code, without an input event, so the queue is
    // still empty when the focus is lost.
    QUADRON::KeyBinding::setKeyPressingByCode(binding->getKeyCode(), true);
    ASSERT_TRUE(binding->isPressing());
    game->hideMouse();
    ASSERT_TRUE(clipped);

    GameInterface::releaseKeys();
    GameInterface::onFocusLost();
    // Both calls were only queued, so the binding stays pressed until the tick.
    EXPECT_TRUE(binding->isPressing());
    GameInterface::tick();
    EXPECT_FALSE(binding->isPressing());
    EXPECT_FALSE(clipped);
    EXPECT_EQ(game->getMouseMode(), GameClient::CGame::MouseFree);
}

TEST_F(GameInterfaceTest, GainingTheFocusRaisesTheScriptEventOnceAndLosingItNone)
{
    initWithRecorder();
    // The event goes to the world, which takes the client's script engine over.
    const std::shared_ptr<LUA_REGISTER::LuaEngine> engine = game->getLuaEngine();
    // The map's arrival creates the world that the event is sent to; without it the script
    // function below would not be reached.
    game->onDownloadMapSuccess();
    ASSERT_NE(game->getQuadron()->world, nullptr);
    // The script function appends "kind:name" to a table for each event, so both the wording and
    // the number of events can be read back.
    run(*engine, "got = {} function client_event(kind, name, text) got[#got + 1] = kind .. ':' .. name end");
    GameInterface::setFocusLost(0x100); // only the low byte counts: not lost
    GameInterface::tick();
    EXPECT_EQ(eval(*engine, "table.concat(got, ';')"), "emit_event:EVENT_PC_GOTFOCUS");
    EXPECT_FALSE(game->isMouseHidden());

    GameInterface::setFocusLost(1);
    GameInterface::tick();
    // Still one entry: the loss raised no event, though it did change the mouse state checked
    // next.
    EXPECT_EQ(eval(*engine, "#got"), "1");
    EXPECT_TRUE(game->isMouseHidden());
}

TEST_F(GameInterfaceTest, DestroyGameRunsAResizeQueuedInTheSameFrameFirst)
{
    initWithRecorder();
    bool sizeTakenBeforeTeardown = false;
    // The observer is called with the name of each teardown step. Finding the resize pending at
    // "subscriptions" proves that the queued event had run by then, because posting it alone does
    // not set that flag.
    game->getHooks().destroyObserver = [&](const char* step) {
        if (std::string(step) == "subscriptions")
            sizeTakenBeforeTeardown = game->isResizePending();
    };
    ASSERT_FALSE(game->isResizePending());
    GameInterface::onWindowResize(640, 480);
    GameInterface::destroyGame();
    EXPECT_TRUE(sizeTakenBeforeTeardown);
    EXPECT_FALSE(GameInterface::isGameInited());
    EXPECT_FALSE(game->isInited());

    GameInterface::destroyGame(); // not initialised: nothing
    GameInterface::initGame(startParameter());
    EXPECT_TRUE(GameInterface::isGameInited());
}

// The info is stored before any initGame, and the parameter that initGame receives does not
// replace it.
TEST_F(GameInterfaceTest, UserInfoIsTakenAtOnceAndKeptByInitGame)
{
    GameInterface::setUserInfo("token-1", "https://base.example", 9);
    EXPECT_EQ(game->getStartParameter().userToken, "token-1");
    GameInterface::initGame(startParameter());
    EXPECT_EQ(game->getStartParameter().baseUrl, "https://base.example");
    EXPECT_EQ(game->getStartParameter().inviter, 9u);
}

// The fixture's object replaced the one made before main (and the previous test's): the entries
// must reach it, not a copy of an old pointer.
TEST_F(GameInterfaceTest, TheEntriesDriveTheObjectThatStandsNow)
{
    ASSERT_EQ(game, GameClient::CGame::Instance());
    GameInterface::setUserInfo("token-2", "https://base.example", 3);
    GameInterface::initGame(startParameter());
    EXPECT_TRUE(game->isInited());
    EXPECT_EQ(game->getUserToken(), "token-2");
    GameInterface::destroyGame();
    EXPECT_FALSE(game->isInited());
}

TEST_F(GameInterfaceTest, WithoutAnObjectTheEntriesDoNothing)
{
    // With the singleton gone, each entry has to check for the object before using it.
    ZEPH::Singleton<GameClient::CGame>::destroy();
    GameInterface::setUserInfo("token-3", "https://base.example", 3);
    GameInterface::initGame(startParameter());
    EXPECT_FALSE(GameInterface::isGameInited());
    GameInterface::tick();
    GameInterface::onKeyDown(65);
    game = ZEPH::Singleton<GameClient::CGame>::create(); // for the fixture's tear-down
}
