/*
 * Drives the application object through restarts, exits, moves to another server, queued events,
 * the frame cap and the mouse lock. Results are read from the object's getters and from the
 * recording shell, whose list is cleared just before the step under test so that earlier calls
 * don't count. Restart and exit requests first set a flag, and the exit tests then run one
 * MainTick to see the game end. Tests with a table reuse one application object, so a row starts
 * from what the row before it left behind. Tests that need a Lua handler make the world themselves
 * after InitGame.
 */
#include "tests/client/app/CGameFixture.h"

#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "logic/world/GameSettings.h"
#include "logic/world/World.h"

using GameClient::StartParameter;

// The rows separate what the state decides from what the editor flag decides. State 1 gives a
// multiplayer game with or without the editor, and a state other than 0 gives map start state 4.
// The editor type follows the flag alone. State 0 shows the home tip even without the editor,
// while states 1 and 2 show the editor tip only when the flag is set.
TEST_F(CGameFixture, RestartGameChangesTheStartRecordForTheNextReset)
{
    struct Case
    {
        std::int32_t state;
        bool isEditor;
        bool multiplayer;
        std::int32_t mapStartState;
        std::uint32_t editorType;
        const char* tip;
    } cases[] = {
        {1, false, true, 4, 0, nullptr},
        // The fixture has no language files: a tip without a text shows its key.
        {0, true, false, 0, 1, "tip:gui.message.enter.editor.home:true"},
        {0, false, false, 0, 0, "tip:gui.message.enter.editor.home:true"},
        {2, true, false, 4, 1, "tip:gui.message.enter.editor:true"},
        {1, true, false, 4, 1, "tip:gui.message.enter.editor:true"},
    };
    game->InitGame(startParameter());
    // The new size is taken over by the frame that follows. Without that tick the restart below
    // would not find 800 x 600 as the applied window size.
    game->OnSize(800, 600);
    game->MainTick();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.state) + (c.isEditor ? " editor" : ""));
        // A row with state 0 clears this flag, so it is set again before each restart. It has to
        // come before the clear, or a shell call it causes would be counted as the restart's.
        game->setGetServerInfo(true);
        shell.calls.clear();

        game->restartGame("./other", "g9", c.state, c.isEditor);
        const StartParameter& start = game->getStartParameter();
        // No frame runs inside the loop, so the request stays pending and each row writes over the
        // start record of the row before.
        EXPECT_TRUE(game->isResetRequested());
        EXPECT_EQ(start.gameRootDir, "./other");
        EXPECT_EQ(start.gameName, "g9");
        EXPECT_TRUE(start.isServerLib);
        EXPECT_TRUE(start.isMobileEditor);
        EXPECT_EQ(start.wndWidth, 800);
        EXPECT_EQ(start.wndHeight, 600);
        EXPECT_EQ(start.isEditor, c.isEditor);
        EXPECT_EQ(start.editorType, c.editorType);
        EXPECT_EQ(start.isMultiplayerGame, c.multiplayer);
        EXPECT_EQ(game->getMapStartState(), c.mapStartState);
        // State 0 drops the server information and the other states keep it, which is why the flag
        // had to be true beforehand.
        EXPECT_EQ(game->getGetServerInfo(), c.state != 0);
        std::vector<std::string> expected;
        if (c.tip != nullptr)
            expected.push_back(c.tip);
        if (c.state == 0)
        {
            // Back to the editor's home: the server information is gone again, and reported.
            expected.insert(expected.end(), {"serverInfo", "report:korvex_enter_game_success_new:g9 0",
                                             "report:korvex_enter_game_status_new:g9 0",
                                             "report:korvex_game_error_code_new:g9 0"});
        }
        // Comparing the whole list also fixes the order: the tip comes first, then the server
        // information, then the three reports. For state 1 without the editor the list must be
        // empty.
        EXPECT_EQ(shell.calls, expected);
    }
}

TEST_F(CGameFixture, RestartGameWithoutAWindowSizeKeepsTheStartSize)
{
    // Before InitGame the applied window size is still 0 x 0.
    game->restartGame("./other", "g9", 1, false);
    // No start record was handed over in this test, so 1024 x 720 is what the object holds by
    // itself. A size of 0 x 0 must not replace it.
    EXPECT_EQ(game->getStartParameter().wndWidth, 1024);
    EXPECT_EQ(game->getStartParameter().wndHeight, 720);
    EXPECT_TRUE(game->isResetRequested());
}

// Network states 1 and 2 count as connected: the script is told true and one logout is sent.
// States -1 and 3 give false and no logout. An empty reason reaches the shell as "normal", while
// "crash" is passed on as it is.
TEST_F(CGameFixture, ExitGameTellsTheWorldAndTheShellAndEndsOnTheNextFrame)
{
    struct Case
    {
        std::int32_t networkState;
        const char* params;
        const char* scriptSaw;
        int logouts;
        const char* shellExit;
    } cases[] = {
        {-1, "", "false", 0, "exit:normal"},
        {3, "crash", "false", 0, "exit:crash"},
        {1, "", "true", 1, "exit:normal"},
        {2, "", "true", 1, "exit:normal"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.networkState) + " " + c.params);
        networkState = c.networkState;
        logouts = 0;
        game->InitGame(startParameter());
        // The map would start in a later frame, so the world is made by hand to have a script
        // engine for the handler.
        QUADRON::Quadron::Instance()->initWorld("main", nullptr);
        QUADRON::World* world = QUADRON::Quadron::Instance()->world;
        // The start value 'none' tells a handler that was not called from one that was called with
        // false.
        run(*world->getScriptEngine(), "seen = 'none' function on_exit_game(connected) seen = tostring(connected) end");
        shell.calls.clear();

        EXPECT_TRUE(game->exitGame(c.params));
        EXPECT_EQ(eval(*world->getScriptEngine(), "seen"), c.scriptSaw);
        EXPECT_EQ(logouts, c.logouts);
        // Stops the test here when the count differs, because the next lines index both entries.
        ASSERT_EQ(shell.calls.size(), 2u);
        // A search from position 0 that returns 0 means "starts with"; the rest of the report's
        // text is left open.
        EXPECT_EQ(shell.calls[0].rfind("report:korvex_quit_game_new:g1", 0), 0u);
        EXPECT_EQ(shell.calls[1], c.shellExit);
        EXPECT_TRUE(game->isExitRequested());

        // The exit is carried out in this frame. It also clears the request, so the next row can
        // call InitGame on the same object.
        game->MainTick();
        EXPECT_FALSE(game->isInited());
        EXPECT_FALSE(game->isExitRequested());
    }
}

// A game's on_exit_game that leaves again (a quit button pressed twice, or the handler asking
// itself) called the script again without end; a leave or a move to another server once the
// game is leaving is refused.
TEST_F(CGameFixture, AGameThatIsLeavingIsNeitherLeftNorMovedAgain)
{
    // A connected state, so that a second logout would show in the counter.
    networkState = 1;
    game->InitGame(startParameter());
    QUADRON::Quadron::Instance()->initWorld("main", nullptr);
    LUA_REGISTER::LuaEngine& engine = *QUADRON::Quadron::Instance()->world->getScriptEngine();
    // A Lua C function is a plain function pointer, so the lambda can't capture the fixture and
    // reaches the object through Instance(). The returned 1 is the number of results left on the
    // Lua stack.
    lua_register(engine.getState(), "leave_again", [](lua_State* L) {
        lua_pushboolean(L, GameClient::CGame::Instance()->exitGame("again"));
        return 1;
    });
    run(engine, "calls = 0 function on_exit_game() calls = calls + 1 answer = leave_again() end");
    shell.calls.clear();

    // The outer call runs the handler, which calls exitGame again from inside. That inner call
    // returns true at once without running the handler a second time, so calls is 1 and answer is
    // true.
    EXPECT_TRUE(game->exitGame(""));
    EXPECT_EQ(eval(engine, "calls"), "1");
    EXPECT_EQ(eval(engine, "answer"), "true");
    EXPECT_TRUE(game->exitGame(""));
    EXPECT_EQ(eval(engine, "calls"), "1");
    EXPECT_FALSE(game->resetGameAddr(42, "g1", "m1", "10.0.0.1:19130", "attr"));
    // These two return nothing, so their refusal shows in the shell's list, which still holds two
    // calls below.
    game->resetGame(42);
    game->resetGameByGameId("g55");
    EXPECT_EQ(logouts, 1);
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[0].rfind("report:korvex_quit_game_new:g1", 0), 0u);
    // The reason is that of the first call; the inner "again" did not reach the shell.
    EXPECT_EQ(shell.calls[1], "exit:normal");

    game->MainTick();
    EXPECT_FALSE(game->isInited());
}

TEST_F(CGameFixture, TheExitReportWaitsForTheReportSwitch)
{
    game->InitGame(startParameter());
    game->setGameNeedReport(false);
    EXPECT_FALSE(GameClient::CGame::isGameNeedReportGlobal());
    shell.calls.clear();
    game->exitGame("");
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"exit:normal"}));
    game->setGameNeedReport(true);
    EXPECT_TRUE(GameClient::CGame::isGameNeedReportGlobal());
}

// While the game is not leaving, several resets in a row are all passed on. The shell gets the
// current game type "g1" along with the ids, and resetGame sends an empty text. Without a shell,
// resetGameAddr reports false.
TEST_F(CGameFixture, ResetsGoToTheShellOnlyWhenThereIsOne)
{
    game->InitGame(startParameter());
    shell.calls.clear();
    game->resetGame(42);
    game->resetGameByGameId("g55");
    EXPECT_TRUE(game->isResetting());
    EXPECT_TRUE(game->resetGameAddr(42, "g1", "m1", "10.0.0.1:19130", "attr"));
    EXPECT_FALSE(game->isLoadReport());
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"resetGame:42:g1:", "resetGameByGameId:g1:g55",
                                                    "resetGameAddr:42:g1:m1:10.0.0.1:19130:attr"}));

    game->setShellInterface(nullptr);
    EXPECT_FALSE(game->resetGameAddr(42, "g1", "m1", "addr", "attr"));
}

TEST_F(CGameFixture, QueuedEventsRunOnceInOrderAndOnesPostedMeanwhileWaitForTheNextFrame)
{
    std::vector<int> order;
    game->postEventHandler([&] { order.push_back(1); });
    game->postEventHandler([&] {
        order.push_back(2);
        game->postEventHandler([&] { order.push_back(3); });
    });
    // A run takes just the handlers that were queued when it began. The second one posts a third
    // while running, so the order is 1, 2 after this run and 1, 2, 3 after the next. A handler
    // that posts itself again therefore can't hold up a frame for good.
    game->runEventHandlers();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    game->runEventHandlers();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    game->runEventHandlers();
    EXPECT_EQ(order.size(), 3u);
}

// The frame time is 1000 / fps in whole milliseconds, rounded down: 45 gives 22 and 200 gives 5. A
// rate of 0 gives -1 instead of a division by zero.
TEST_F(CGameFixture, TheFrameCapFollowsSetMaxFps)
{
    struct Case
    {
        std::uint32_t fps;
        std::int32_t frameTime;
    } cases[] = {{45, 22}, {0, -1}, {200, 5}, {1000, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fps);
        game->SetMaxFps(c.fps);
        EXPECT_EQ(game->getMaxFps(), c.fps);
        EXPECT_EQ(game->getFrameTime(), c.frameTime);
    }
}

TEST_F(CGameFixture, TheMouseLockHidesAndClipsAndShowingFreesIt)
{
    std::vector<std::string> cursor;
    int displayCount = 0;
    GameClient::MouseCursorHooks& hooks = game->getHooks().cursor;
    // A client area that does not start at 0,0 shows whether positions are turned into screen
    // coordinates.
    hooks.clientOrigin = [](std::int32_t& x, std::int32_t& y) { x = 100; y = 50; };
    hooks.setCursorPos = [&](std::int32_t x, std::int32_t y) { cursor.push_back("at:" + std::to_string(x) + "," + std::to_string(y)); };
    // Returns the new count, as the Windows ShowCursor does; the cursor is visible while the count
    // is 0 or more.
    hooks.showCursor = [&](bool show) { return displayCount += show ? 1 : -1; };
    hooks.clipCursor = [&](std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h) {
        cursor.push_back("clip:" + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(w) + "," + std::to_string(h));
    };
    hooks.clearClip = [&] { cursor.push_back("free"); };
    hooks.isGameWindowActive = [] { return true; };
    game->InitGame(startParameter());

    ASSERT_NE(game->getQuadron(), nullptr);
    const QUADRON::GameSettings& settings = *game->getQuadron()->gameSettings;
    EXPECT_FALSE(settings.mouseLookFocus);

    displayCount = 2; // shown more than once over
    game->hideMouse();
    EXPECT_EQ(game->getMouseMode(), GameClient::CGame::MouseLocked);
    EXPECT_TRUE(settings.mouseLookFocus) << "the locked mouse turns the view";
    // The client world's picking asks the application for the state: the centre is picked.
    const auto& mouseState = QUADRON::Quadron::applicationHooks().mouseState;
    ASSERT_TRUE(mouseState);
    EXPECT_EQ(mouseState(), GameClient::CGame::MouseLocked);
    // From 2 the cursor had to be hidden three times to get below 0; one call would have left it
    // visible.
    EXPECT_EQ(displayCount, -1);
    // The centre is the origin plus half the window: 100 + 512 = 612 and 50 + 360 = 410.
    EXPECT_EQ(cursor, (std::vector<std::string>{"at:612,410", "clip:100,50,1024,720"}));

    cursor.clear();
    game->hideMouse(); // already locked
    EXPECT_TRUE(cursor.empty());

    // Maximised by the window manager's key while the mouse looks: the clip and the centre follow
    // the window, or the cursor is held to the old rectangle.
    game->OnSize(1280, 800);
    game->ReSize();
    // The new centre is 100 + 640 = 740 and 50 + 400 = 450. The count below stays at -1, since
    // following the window must not hide the cursor once more.
    EXPECT_EQ(cursor, (std::vector<std::string>{"at:740,450", "clip:100,50,1280,800"}));
    EXPECT_EQ(displayCount, -1);

    cursor.clear();
    game->onFocusLost();
    // Hidden and locked are separate states: losing the focus frees the cursor and shows it, yet
    // the mouse still counts as hidden. That is why the last hideMouse does nothing.
    EXPECT_TRUE(game->isMouseHidden());
    EXPECT_EQ(game->getMouseMode(), GameClient::CGame::MouseFree);
    EXPECT_FALSE(settings.mouseLookFocus);
    EXPECT_EQ(mouseState(), GameClient::CGame::MouseFree);
    EXPECT_EQ(displayCount, 0);
    EXPECT_EQ(cursor, (std::vector<std::string>{"at:740,450", "free"}));

    cursor.clear();
    game->hideMouse(); // hidden by the lost focus: stays free
    EXPECT_TRUE(cursor.empty());
}
