/*
 * Checks what InitGame builds from a start record, how it fails, and what DestroyGame takes down
 * again. The renderer is a hook of the fixture that notes its start, returns a driver version or
 * throws, so both outcomes run without a real window. Because InitGame does nothing on a game that
 * is already running, the tests that start several games call DestroyGame between them. Order is
 * checked through the fixture's event list and the shell's list of calls.
 */
#include "tests/client/app/CGameFixture.h"

#include "client/app/InputDispatch.h"
#include "client/gui/GUIManager.h"
#include "client/input/InputStateRecorder.h"
#include "client/input/InputSystem.h"
#include "client/inputhandlers/CEGUIInputHandler.h"
#include "client/world/CaIndicatorInputHandler.h"
#include "client/inputhandlers/ClientEventSender.h"
#include "client/inputhandlers/DefaultInputHandler.h"
#include "client/inputhandlers/EditorInputHandler.h"
#include "client/inputhandlers/GizmoInputHandler.h"
#include "client/inputhandlers/LegacyUIInputHandler.h"
#include "client/inputhandlers/SceneInputHandler.h"
#include "client/world/Quadron.h"
#include "engine/exception/Exception.h"
#include "engine/gui/EventSet.h"
#include "engine/gui/KeyEventDispatcher.h"
#include "engine/root/Root.h"
#include "logic/event/ApplicationEvents.h"
#include "logic/event/NetworkEvents.h"

#include <typeinfo>

using GameClient::StartParameter;

// The text before the first star becomes the prefix and the rest the name, so "a*b*g1" gives "a"
// and "b*g1". A leading star gives an empty prefix, the same as no star at all. The world takes
// the name without the prefix.
TEST_F(CGameFixture, InitGameSplitsTheGameNameAtTheFirstStar)
{
    struct Case
    {
        const char* given;
        const char* prefix;
        const char* name;
    } cases[] = {
        {"team*g1", "team", "g1"}, {"g1", "", "g1"}, {"*g1", "", "g1"}, {"a*b*g1", "a", "b*g1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.given);
        StartParameter start = startParameter();
        start.gameName = c.given;
        game->InitGame(start);
        EXPECT_EQ(game->getStartParameter().gameNamePrefix, c.prefix);
        EXPECT_EQ(game->getStartParameter().gameName, c.name);
        EXPECT_EQ(QUADRON::Quadron::Instance()->worldName, c.name);
        // Without this the next InitGame would change nothing and the row would see the old name.
        game->DestroyGame();
    }
}

// The base URL and inviter set through setUserInfo win over those of the start record in both
// passes. The token differs: with isServerLib the record's "given-token" is used, otherwise
// "kept-token" stays.
TEST_F(CGameFixture, InitGameKeepsTheShellsUserValuesAndTheGivenTokenOnlyForTheServerLibrary)
{
    for (const bool serverLib : {false, true})
    {
        SCOPED_TRACE(serverLib);
        // Set before InitGame, which merges these values into its start record.
        game->setUserInfo("kept-token", "https://kept.example", 77);
        StartParameter start = startParameter();
        start.userToken = "given-token";
        start.baseUrl = "https://given.example";
        start.inviter = 5;
        start.isServerLib = serverLib;
        game->InitGame(start);
        EXPECT_EQ(game->getStartParameter().baseUrl, "https://kept.example");
        EXPECT_EQ(game->getStartParameter().inviter, 77u);
        EXPECT_EQ(game->getStartParameter().userToken, serverLib ? "given-token" : "kept-token");
        game->DestroyGame();
    }
}

// The first half follows the record's values into the objects that InitGame makes; the second half
// calls it again with another name and expects the same objects.
TEST_F(CGameFixture, InitGameBuildsTheGameAndASecondCallChangesNothing)
{
    // The renderer hook returns this text, and InitGame passes it to the shell as action 14.
    driverVersion = "OpenGL ES 3.2 Mesa";
    StartParameter start = startParameter();
    start.isDebug = true;
    start.screenOrientation = 3;
    start.logicTickRate = 30.0f;
    start.isMultiplayerGame = true;
    start.isDelayConnect = true;
    game->InitGame(start);

    ASSERT_TRUE(game->isInited());
    QUADRON::Quadron* quadron = QUADRON::Quadron::Instance();
    ASSERT_NE(quadron, nullptr);
    EXPECT_EQ(game->getQuadron(), quadron);
    EXPECT_FLOAT_EQ(quadron->tickRate, 30.0f);
    // The multiplayer flag arrives inverted, as singleGame.
    EXPECT_FALSE(quadron->singleGame);
    EXPECT_NE(quadron->visualTessThread, nullptr) << "initialised";
    // Half of the 1024 x 720 window.
    EXPECT_EQ(quadron->screenCentre.x, 512.0f);
    EXPECT_EQ(quadron->screenCentre.y, 360.0f);
    EXPECT_TRUE(game->isShowDebugMessage());
    EXPECT_EQ(game->getScreenOrientation(), 3u);
    EXPECT_EQ(game->getWndWidth(), 1024);
    EXPECT_EQ(game->getWndHeight(), 720);
    EXPECT_NE(game->getLuaEngine(), nullptr);
    EXPECT_NE(ZEPH::EventSet::GlobalEventCallback, nullptr);
    EXPECT_NE(game->getMainThreadId(), 0u);
    ASSERT_NE(GUI::GUIManager::Instance(), nullptr);
    // delayConnect is there because the record asks for it, and it comes before the driver
    // version.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"delayConnect", "action:14:OpenGL ES 3.2 Mesa"}));

    // Kept to compare with after the second call, which must not rebuild the engine.
    const ZEPH::Root* root = ZEPH::Root::Instance();
    const auto luaEngine = game->getLuaEngine();
    StartParameter other = startParameter();
    other.gameName = "g2";
    game->InitGame(other);
    EXPECT_EQ(QUADRON::Quadron::Instance(), quadron);
    EXPECT_EQ(ZEPH::Root::Instance(), root);
    EXPECT_EQ(game->getLuaEngine(), luaEngine);
    EXPECT_EQ(game->getStartParameter().gameName, "g1");
    // One entry after two calls: the second InitGame returned before it reached the renderer.
    EXPECT_EQ(events, (std::vector<std::string>{"renderer"}));
}

TEST_F(CGameFixture, AShaderFailureOfTheRendererTellsTheShellBeforeTheFailureIsReported)
{
    // Makes the renderer hook throw the engine's shader error after it has noted its start.
    rendererThrowsShaderError = true;
    EXPECT_THROW(game->InitGame(startParameter()), ZEPH::Exception);

    // The shell heard of it before the error report; the failure wait came after both.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], "renderer");
    const auto action = std::find(shell.calls.begin(), shell.calls.end(), "action:100:");
    const auto report = std::find_if(shell.calls.begin(), shell.calls.end(),
                                     [](const std::string& call) { return call.rfind("error:", 0) == 0; });
    ASSERT_NE(action, shell.calls.end());
    EXPECT_LT(action, report);
    // The wait's entry carries the number of shell calls made by then. It equals the final number,
    // so the shell heard nothing more after the wait.
    EXPECT_EQ(events[1], "failureWait:" + std::to_string(shell.calls.size()));
    EXPECT_FALSE(game->isInited());
}

TEST_F(CGameFixture, OtherFailuresAreReportedAndPassedOnWithoutTheShaderAction)
{
    // This replaces the fixture's renderer hook, so no "renderer" entry is written and the failure
    // wait is the sole event. The exception must reach the caller with its own type.
    game->getHooks().initRenderer = [](const StartParameter&) -> ZEPH::String { throw std::runtime_error("no window"); };
    EXPECT_THROW(game->InitGame(startParameter()), std::runtime_error);
    EXPECT_EQ(events, (std::vector<std::string>{"failureWait:" + std::to_string(shell.calls.size())}));
    for (const std::string& call : shell.calls)
        EXPECT_EQ(call.rfind("action:100", 0), std::string::npos);
}

// Handlers are kept by rising priority number. The two at 250 show that equal numbers need a fixed
// order too, with ClientEventSender ahead of CaIndicatorInputHandler. A new handler changes both
// the count and the positions here.
TEST_F(CGameFixture, TheInputChainHasItsNineHandlersInPriorityOrderWithTheRecorderFirst)
{
    game->InitGame(startParameter());
    const QUADRON::InputSystem* input = QUADRON::InputSystem::Instance();
    ASSERT_NE(input, nullptr);
    const std::vector<std::pair<const std::type_info*, float>> expected = {
        {&typeid(QUADRON::InputStateRecorder), 200.0f},   {&typeid(QUADRON::ClientEventSender), 250.0f},
        {&typeid(QUADRON::CaIndicatorInputHandler), 250.0f}, {&typeid(QUADRON::EditorInputHandler), 300.0f},
        {&typeid(QUADRON::CEGUIInputHandler), 500.0f},    {&typeid(QUADRON::GizmoInputHandler), 550.0f},
        {&typeid(QUADRON::LegacyUIInputHandler), 600.0f}, {&typeid(QUADRON::SceneInputHandler), 700.0f},
        {&typeid(QUADRON::DefaultInputHandler), 800.0f},
    };
    // Stops on a different count, as the loop indexes both lists by the same position.
    ASSERT_EQ(input->handlerCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        const QUADRON::InputHandler* handler = input->handlerAt(i);
        ASSERT_NE(handler, nullptr);
        // Used on the object, typeid gives the handler's real class and not the base class of the
        // pointer.
        EXPECT_EQ(typeid(*handler), *expected[i].first);
        EXPECT_EQ(input->priorityAt(i), expected[i].second);
    }
    // The recorder in the chain has to be the very object the application holds, not a second one
    // of the same class.
    EXPECT_EQ(input->handlerAt(0), game->getInputStateRecorder().get());
}

// A press sent through dispatchMouse must reach the state that Quadron reads for scripts. Button 0
// is the left one; button 1 stays up, and the release clears button 0 again.
TEST_F(CGameFixture, AButtonPressedThroughTheChainIsDownForScripts)
{
    game->InitGame(startParameter());
    ASSERT_NE(ZEPH::KeyEventDispatcher::Instance(), nullptr);
    const QUADRON::Quadron* quadron = QUADRON::Quadron::Instance();
    QUADRON::MouseInput press;
    press.subtype = QUADRON::MouseInput::LeftDown;
    GameClient::dispatchMouse(press);
    EXPECT_TRUE(quadron->isMouseBtnDown(0));
    EXPECT_FALSE(quadron->isMouseBtnDown(1));
    QUADRON::MouseInput release;
    release.subtype = QUADRON::MouseInput::LeftUp;
    GameClient::dispatchMouse(release);
    EXPECT_FALSE(quadron->isMouseBtnDown(0));
}

TEST_F(CGameFixture, TheFiveGameSubscriptionsLiveUntilDestroyGame)
{
    StartParameter start = startParameter();
    start.isEditor = true; // no loading pages: only the five of InitGame
    game->InitGame(start);
    EXPECT_EQ(game->getSubscriptionCount(), 5u);
    // These counts belong to the event type and not to a game, so a subscription left over from an
    // earlier game would show here as 2.
    EXPECT_EQ(QUADRON::NETWORK::NetworkConnectionSuccessfulEvent::subscriberCount(), 1u);
    EXPECT_EQ(QUADRON::APPLICATION::CheckCSVersionSuccEvent::subscriberCount(), 1u);
    EXPECT_EQ(QUADRON::NETWORK::NetworkRetryConnectionEvent::subscriberCount(), 1u);
    EXPECT_EQ(QUADRON::APPLICATION::LoginSuccEvent::subscriberCount(), 1u);
    EXPECT_EQ(QUADRON::APPLICATION::LoginTargetNotExistEvent::subscriberCount(), 1u);

    // Firing the events shows that the subscriptions lead somewhere: the retry sets a flag on the
    // game, and the success sends the shell action 16 with the game's name in its text.
    QUADRON::NETWORK::NetworkRetryConnectionEvent::fire();
    EXPECT_TRUE(game->isRetryConnect());
    QUADRON::NETWORK::NetworkConnectionSuccessfulEvent::fire();
    EXPECT_EQ(shell.calls.back(), "action:16:new_connect_g1_server_success");

    game->DestroyGame();
    // The game's own count and those of the events must both fall to 0, or a later event would
    // still call into the ended game.
    EXPECT_EQ(game->getSubscriptionCount(), 0u);
    EXPECT_EQ(QUADRON::NETWORK::NetworkConnectionSuccessfulEvent::subscriberCount(), 0u);
    EXPECT_EQ(QUADRON::APPLICATION::CheckCSVersionSuccEvent::subscriberCount(), 0u);
    EXPECT_EQ(QUADRON::NETWORK::NetworkRetryConnectionEvent::subscriberCount(), 0u);
    EXPECT_EQ(QUADRON::APPLICATION::LoginSuccEvent::subscriberCount(), 0u);
    EXPECT_EQ(QUADRON::APPLICATION::LoginTargetNotExistEvent::subscriberCount(), 0u);
}
