/*
 * Drives a CGame through entering a game and checks what each route leaves behind: the world, the
 * connection, the shell reports, the Lua loading pages and the log. Most tests start from one
 * multiplayer parameter set, change a field or two, and then either run frames or call the
 * download, connect and upload callbacks directly. The outside world is the fixture's: connects,
 * logouts, startFailures and shell.calls collect what the game asked for, while networkState and
 * engineUs feed it a connection state and a clock. A successful map download is the turning point,
 * since it creates the world and decides which Lua engine serves the game afterwards.
 */
#include "tests/client/app/CGameFrameFixture.h"

#include "client/app/CGameUploadEvents.h"
#include "client/mappackage/MapManager.h"
#include "client/network/ClientNetwork.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/root/Root.h"
#include "engine/script/LuaEngine.h"
#include "logic/event/MapDownloadEvents.h"
#include "logic/event/NetworkEvents.h"
#include "logic/version/EngineVersionSetting.h"
#include "logic/world/GameSettings.h"
#include "logic/world/World.h"

#include <filesystem>

namespace
{
class CGameEnterTest : public CGameFrameFixture
{
protected:
    // Builds on the fixture's parameters and gives each login field its own recognisable value, so
    // a login record that mixed two of them up would show. No address is set here.
    GameClient::StartParameter multiplayer() const
    {
        GameClient::StartParameter parameters = startParameter();
        parameters.isMultiplayerGame = true;
        parameters.reqId = "req-1";
        parameters.token = "secret-token";
        parameters.nickName = "nick";
        parameters.userId = 4242;
        parameters.timestamp = 777;
        parameters.lang = "en_US";
        return parameters;
    }
    // Counts whole-string matches, so the caller has to spell out the event name, the game name
    // and the status, as in "report:korvex_game_error_code_new:g1 3".
    std::size_t shellCallsWith(const std::string& text) const
    {
        std::size_t count = 0;
        for (const std::string& call : shell.calls)
            count += call == text ? 1 : 0;
        return count;
    }
};

// The start spreads over two frames: after the first the map start state is still 0 and no world
// exists, after the second it is 2 and the one connect has been made.
TEST_F(CGameEnterTest, WithoutADownloadTheSecondFrameSucceedsAtOnce)
{
    start(multiplayer());
    frame();
    EXPECT_EQ(game->getMapStartState(), 0);
    EXPECT_EQ(game->getQuadron()->world, nullptr);
    frame();
    EXPECT_EQ(game->getMapStartState(), 2);
    ASSERT_NE(game->getQuadron()->world, nullptr);
    EXPECT_EQ(connects, (std::vector<std::string>{"127.0.0.1:19130"}));
    // With nothing to download the success callback is reached without a progress call before it.
    EXPECT_EQ(loggedCount("onDownloadMapProgress"), 0u);
    EXPECT_EQ(loggedCount("onDownloadMapSuccess"), 1u);
}

TEST_F(CGameEnterTest, ADownloadWithoutAMapManagerFailsVisibly)
{
    GameClient::StartParameter parameters = multiplayer();
    // Only the flag is set and no map manager is created, so the download cannot begin. Two frames
    // are run because the case without a download needs the second one to get its world.
    parameters.needDownloadMap = true;
    start(parameters);
    frame();
    frame();
    EXPECT_EQ(shellCallsWith("report:korvex_game_error_code_new:g1 3"), 1u);
    EXPECT_EQ(game->getQuadron()->world, nullptr);
}

// Every call fires the event, but only the 300th writes a line. After 299 calls the log is empty,
// call 300 logs its own values, and the 299 calls after that add nothing, which makes 599 events
// for one line.
TEST_F(CGameEnterTest, ProgressLogsOneLinePerThreeHundredCalls)
{
    start(multiplayer());
    int fired = 0;
    // The callback holds a reference to the local counter, so the subscription is ended before the
    // test returns.
    auto subscription =
        QUADRON::GUI::DownloadMapProgressEvent::subscribe([&fired](float, float) { ++fired; });
    for (int i = 0; i < 299; ++i)
        game->onDownloadMapProgress(0.5, 10.0f);
    // The two spaces are part of the logged format, and the text matches any progress line
    // whatever its numbers.
    EXPECT_EQ(loggedCount("onDownloadMapProgress  "), 0u);
    game->onDownloadMapProgress(0.25, 3.5f);
    // The line carries the values of the call that reached the limit, 0.25 and 3.5, not those of
    // the 299 before it. They come out with four and two decimals.
    EXPECT_EQ(loggedCount("onDownloadMapProgress  0.2500 3.50"), 1u);
    for (int i = 0; i < 299; ++i)
        game->onDownloadMapProgress(0.5, 10.0f);
    EXPECT_EQ(loggedCount("onDownloadMapProgress  "), 1u);
    EXPECT_EQ(fired, 599);
    subscription.unsubscribe();
}

TEST_F(CGameEnterTest, AnUnusableFailureShowsPageFourteenAndAUsableOneIsASuccess)
{
    start(multiplayer());
    // Stands in for the loading page script and keeps the page numbers in a Lua table. Other
    // commands are ignored, so the joined list holds nothing but pages.
    run(*game->getLuaEngine(), "pages = {} function loadingUiPage(command, p) if command == 'loading_page' then pages[#pages + 1] = p end end");
    game->onDownloadMapFailure(false);
    EXPECT_EQ(eval(*game->getLuaEngine(), "table.concat(pages, ',')"), "14");
    EXPECT_EQ(shellCallsWith("report:korvex_game_error_code_new:g1 3"), 1u);
    EXPECT_EQ(game->getLastStatus(), "3");
    EXPECT_EQ(game->getQuadron()->world, nullptr);
    EXPECT_EQ(loggedCount("onDownloadMapFailure"), 1u);

    // The argument says whether the map can be used despite the failure. With true the call ends
    // as a success does, with state 2 and a world, on the same game that was just refused one.
    game->onDownloadMapFailure(true);
    EXPECT_EQ(game->getMapStartState(), 2);
    EXPECT_NE(game->getQuadron()->world, nullptr);
    // Still one report, the one from the unusable failure above.
    EXPECT_EQ(shellCallsWith("report:korvex_game_error_code_new:g1 3"), 1u);
}

TEST_F(CGameEnterTest, EditorTypeTwoRunsItsOwnWorldSinglePlayerWithoutAConnection)
{
    GameClient::StartParameter parameters = multiplayer();
    parameters.isEditor = true;
    parameters.editorType = 2;
    start(parameters);
    // Taken before the map starts, because the success may change which engine the game holds and
    // the comparison needs the client's engine as it was.
    const LUA_REGISTER::LuaEngine* clientEngine = game->getLuaEngine().get();
    // Calling the callback directly skips the frames, so what follows results from the success
    // alone.
    game->onDownloadMapSuccess();
    QUADRON::World* world = game->getQuadron()->world;
    ASSERT_NE(world, nullptr);
    EXPECT_NE(world->getScriptEngine(), clientEngine) << "the world's own engine";
    // The parameters still ask for a multiplayer game; the editor type overrides that, and
    // therefore no connect is recorded.
    EXPECT_TRUE(game->getQuadron()->singleGame);
    EXPECT_TRUE(connects.empty());
    EXPECT_EQ(loggedCount("game start_single!"), 1u);
    EXPECT_TRUE(world->checkEditor(2));
}

// The entry script decides whether the game started: one that does not compile, stops on an
// error or is missing ends the start with a reason naming the file and Lua's line (an error in a
// module it requires names that module's), and nothing of the game is called, "on_init_game"
// neither, though the script defined it before it stopped: no script exception is logged.
TEST_F(CGameEnterTest, AnEntryScriptThatFailsEndsTheStartWithItsFileAndLine)
{
    struct Case
    {
        const char* name;
        const char* script; // after the line of the game's functions; null: no entry script
        // Empty: the game started. '@' stands for the entry script, '*' for any text (Lua shortens
        // a long module path).
        const char* reason;
    };
    // Lua's messages name the script by this path, so it replaces the '@' in the expected reasons.
    const std::string entry = (m_folder / "lua/client/main.lua").string();
    const std::string gameFunctions =
        "function on_init_game() print('on_init_game ran') end function start_single() print('sample started') end\n";
    // The client's loading page, which the finished download shows, is no game's.
    write("lua/client/loader.lua", "function loadingUiPage() end\n");
    write("lua/client/broken_module.lua", "local m = {}\nerror('the module is broken')\nreturn m\n");
    const Case cases[] = {
        {"runs", "", ""},
        {"does not compile", "local x = = 1\n",
         "the game's entry script does not compile: @:2: unexpected symbol near '='"},
        {"stops on an error", "error('no map')\n", "the game's entry script stopped on an error: @:2: no map"},
        {"stops in a function it calls",
         "local settings\nlocal function mapName()\n  return settings.map\nend\nmapName()\n",
         "the game's entry script stopped on an error: @:4: attempt to index a nil value (upvalue 'settings')"},
        {"stops in a module it requires", "require 'broken_module'\n",
         "the game's entry script @ stopped on an error: *broken_module.lua:2: the module is broken"},
        {"missing", nullptr, "the game's entry script @ is missing or empty"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The file of the previous case is still there, so a case without a script has to remove
        // it.
        if (c.script != nullptr)
            write("lua/client/main.lua", gameFunctions + c.script);
        else
            std::filesystem::remove(entry);
        // The list grows over the whole test, and each failing case expects exactly one entry of
        // its own.
        startFailures.clear();
        start(startParameter());
        // The log is compared by difference: these counts are taken after the start and before the
        // success, so only what the entry script causes is measured.
        const std::size_t startedBefore = loggedCount("game start_single!");
        const std::size_t initialisedBefore = loggedCount("on_init_game ran");
        const std::size_t exceptionsBefore = loggedCount("SCRIPT_EXCEPTION");
        game->onDownloadMapSuccess();
        // The world is created even when the entry script fails; a failed start is told by the
        // reason, not by a null world.
        ASSERT_NE(game->getQuadron()->world, nullptr);
        EXPECT_EQ(loggedCount("SCRIPT_EXCEPTION"), exceptionsBefore);
        std::string reason = c.reason;
        if (const std::size_t at = reason.find('@'); at != std::string::npos)
            reason.replace(at, 1, entry);
        if (reason.empty())
        {
            EXPECT_TRUE(startFailures.empty());
            EXPECT_EQ(loggedCount("on_init_game ran"), initialisedBefore + 1);
            EXPECT_EQ(loggedCount("game start_single!"), startedBefore + 1);
        }
        else
        {
            ASSERT_EQ(startFailures.size(), 1u);
            const std::string& told = startFailures.front();
            // A reason with '*' is compared by the text before and after it.
            const std::size_t any = reason.find('*');
            if (any == std::string::npos)
                EXPECT_EQ(told, reason);
            else
            {
                // The length check keeps the two halves from overlapping in a short message. The
                // reason's size less one, for the '*', is the size of both halves together, so the
                // message must have room for them side by side.
                EXPECT_TRUE(told.starts_with(reason.substr(0, any)) && told.ends_with(reason.substr(any + 1)) &&
                            told.size() >= reason.size() - 1)
                    << told;
            }
            EXPECT_EQ(loggedCount("the game could not start: " + told), 1u);
            EXPECT_EQ(loggedCount("on_init_game ran"), initialisedBefore) << "on_init_game was called";
            EXPECT_EQ(loggedCount("game start_single!"), startedBefore) << "start_single was called";
        }
        // Each case starts the same CGame again, so the previous game has to be ended first.
        game->DestroyGame();
    }
}

TEST_F(CGameEnterTest, DelayedConnectBuildsTheWorldAndConnectsNothing)
{
    GameClient::StartParameter parameters = multiplayer();
    // The flag holds back only the connect: the same two frames still build the world.
    parameters.isDelayConnect = true;
    start(parameters);
    frame();
    frame();
    EXPECT_NE(game->getQuadron()->world, nullptr);
    EXPECT_TRUE(connects.empty());
}

// The test version counts only on a test server. Both cases pass "80000", but with testServer
// false the login must carry the engine version instead.
TEST_F(CGameEnterTest, TheLoginRecordCarriesTheStartFieldsAndTheTestVersion)
{
    struct Case
    {
        bool testServer;
        std::string testVersion;
        std::uint32_t version;
    };
    const std::vector<Case> cases = {
        {true, "80000", 80000u},
        {false, "80000", static_cast<std::uint32_t>(QUADRON::EngineVersionSetting::getEngineVersion())},
    };
    for (const Case& c : cases)
    {
        GameClient::StartParameter parameters = multiplayer();
        parameters.testServer = c.testServer;
        // The text belongs to the case list, which outlives the game started here, so the pointer
        // stays valid until DestroyGame.
        parameters.testVersion = c.testVersion.c_str();
        start(parameters);
        // Set before the connect, whose login record has to contain it unchanged.
        shell.clientInfo = "{\"os\":\"linux\"}";
        game->connectServer("10.0.0.5", 4000, "req-9");
        ASSERT_NE(lastLogin, nullptr);
        const QUADRON::C2SPacketLogin& login = *lastLogin;
        EXPECT_EQ(login.token, "secret-token");
        EXPECT_EQ(login.nickName, "nick");
        EXPECT_EQ(login.clientVersion, c.version);
        EXPECT_EQ(login.userId, 4242u);
        EXPECT_EQ(login.timestamp, 777u);
        EXPECT_EQ(login.lang, "en_US");
        EXPECT_EQ(login.clientInfo, "{\"os\":\"linux\"}");
        EXPECT_EQ(login.requestId, "req-9");
        // The address given to connectServer also replaces the one in the start parameters.
        EXPECT_EQ(game->getStartParameter().ip, "10.0.0.5");
        EXPECT_EQ(game->getStartParameter().port, 4000);
        EXPECT_EQ(loggedCount("CGame::connectServer ip [10.0.0.5], port [4000], requestId [req-9]"), 1u);
        // The token goes into the login record but must not appear in the log.
        EXPECT_EQ(loggedCount("secret-token"), 0u);
        game->DestroyGame();
    }
}

TEST_F(CGameEnterTest, JumpingLogsOutResetsTheTransportAndConnectsElsewhere)
{
    // The fixture's hook hands out a null network. This test needs a real one whose transport can
    // be compared, so both hooks are replaced before the start.
    game->getHooks().network.recreate = [] { return ZEPH::Singleton<QUADRON::ClientNetwork>::create(); };
    game->getHooks().network.destroy = [] { ZEPH::Singleton<QUADRON::ClientNetwork>::destroy(); };
    start(multiplayer());
    QUADRON::ClientNetwork* network = game->getClientNetwork();
    ASSERT_NE(network, nullptr);
    const auto transport = network->getTransport();
    game->jumpOtherServer("10.1.1.1", 5000, "req-2");
    EXPECT_EQ(logouts, 1);
    // The jump keeps the ClientNetwork object and exchanges only the transport inside it, so
    // pointers to the network stay usable across a jump.
    EXPECT_NE(network->getTransport(), transport);
    EXPECT_EQ(game->getClientNetwork(), network);
    EXPECT_EQ(connects, (std::vector<std::string>{"10.1.1.1:5000"}));
    EXPECT_EQ(loggedCount("CGame::jumpOtherServer ip [10.1.1.1], port [5000], requestId [req-2]"), 1u);
}

TEST_F(CGameEnterTest, AfterTheSuccessTheWorldsEngineTakesTheLoadingPagesAndTheClientTickStops)
{
    start(multiplayer());
    // Defined in the client's engine, where handle_tick is called once per frame until the map
    // starts.
    run(*game->getLuaEngine(), "ticks = 0 function handle_tick() ticks = ticks + 1 end");
    frame();
    EXPECT_EQ(eval(*game->getLuaEngine(), "ticks"), "1");
    frame(); // the map starts: the world shares, then takes over, the client engine
    EXPECT_EQ(game->getLuaEngine(), nullptr);
    QUADRON::World* world = game->getQuadron()->world;
    ASSERT_NE(world, nullptr);
    LUA_REGISTER::LuaEngine& engine = *world->getScriptEngine();
    // Recorded in the world's engine this time, since the game no longer has one of its own to
    // receive the page.
    run(engine, "pages = {} function loadingUiPage(command, p) if command == 'loading_page' then pages[#pages + 1] = p end end");
    frame();
    frame();
    // The global still reads 1 here because the world took over the same Lua state. Neither the
    // frame that started the map nor the two after it added a tick.
    EXPECT_EQ(eval(engine, "ticks"), "1") << "\"handle_tick\" is no longer called";
    game->showLoadingPage(23);
    EXPECT_EQ(eval(engine, "table.concat(pages, ',')"), "23");
}

// The connection state at the time-out picks the outcome: 1 and 2 report status "2" and show page
// 23, while 0 and -1 report "16" and fire the time-out event instead.
TEST_F(CGameEnterTest, TheEnterGameCheckTimesOutOnceAfterTheLoginWaitingTime)
{
    struct Case
    {
        std::int32_t state;
        const char* status;
        bool page23;
        bool timeoutEvent;
    };
    const std::vector<Case> cases = {
        {1, "2", true, false},
        {2, "2", true, false},
        {0, "16", false, true},
        {-1, "16", false, true},
    };
    for (const Case& c : cases)
    {
        // The shell outlives each game, and two cases share a status, so old reports would spoil
        // the count of one.
        shell.calls.clear();
        start(multiplayer());
        networkState = c.state;
        int timeouts = 0;
        auto subscription = QUADRON::NETWORK::NetworkConnectionTimeoutEvent::subscribe([&timeouts] { ++timeouts; });
        run(*game->getLuaEngine(),
            "pages = {} function loadingUiPage(command, p) if command == 'loading_page' then pages[#pages + 1] = p end end");
        game->getQuadron()->gameSettings->loginWaitingTs = 15;

        // No connection has succeeded yet: never a time-out.
        engineUs = 100000LL * 1000;
        game->checkEnterGameStatus();
        EXPECT_FALSE(game->isEnterGameTimeout());

        engineUs = 1000LL * 1000;
        QUADRON::NETWORK::NetworkConnectionSuccessfulEvent::fire();
        // The connect time is kept in milliseconds, so 1000 * 1000 microseconds are stored as
        // 1000.
        ASSERT_EQ(game->getConnectTime(), 1000u);
        // 16000 ms less the 1000 ms of the connect is exactly 15 seconds; one millisecond more
        // passes the limit.
        engineUs = 16000LL * 1000;
        game->checkEnterGameStatus();
        EXPECT_FALSE(game->isEnterGameTimeout()) << "exactly the waiting time is not yet past it";
        engineUs = 16001LL * 1000;
        game->checkEnterGameStatus();
        // The second check runs with the time-out already reached and must not report or fire
        // again, which the counts of one below confirm.
        game->checkEnterGameStatus();
        EXPECT_TRUE(game->isEnterGameTimeout());
        EXPECT_EQ(shellCallsWith(std::string("report:korvex_game_error_code_new:g1 ") + c.status), 1u) << c.state;
        EXPECT_EQ(shellCallsWith(std::string("report:korvex_enter_game_status_new:g1 ") + c.status), 1u) << c.state;
        const std::string pages = eval(*game->getLuaEngine(), "table.concat(pages, ',')");
        EXPECT_EQ(pages.find("23") != std::string::npos, c.page23) << pages;
        EXPECT_EQ(timeouts, c.timeoutEvent ? 1 : 0);
        subscription.unsubscribe();
        game->DestroyGame();
        EXPECT_FALSE(game->isEnterGameTimeout()) << "cleared with the game";
    }
}

// Any result ends the wait, even a refusal: code 3 sets the connect time back to 0, and a check 99
// seconds after the connection then finds nothing to time out.
TEST_F(CGameEnterTest, ALoginResultEndsTheEnterGameWait)
{
    start(multiplayer());
    networkState = 1;
    game->getQuadron()->gameSettings->loginWaitingTs = 15;
    engineUs = 1000LL * 1000;
    QUADRON::NETWORK::NetworkConnectionSuccessfulEvent::fire();
    ASSERT_EQ(game->getConnectTime(), 1000u);

    // The packet goes through the registered handlers, the way a received one would, instead of
    // calling the game directly.
    QUADRON::S2CPacketDispatch dispatch;
    QUADRON::ClientNetwork::registerPacketHandlers(dispatch);
    auto refused = std::shared_ptr<QUADRON::S2CPacketLoginResult>(new QUADRON::S2CPacketLoginResult());
    refused->resultCode = 3;
    // The handler takes a pointer to the base packet type, so the login result is moved into one.
    std::shared_ptr<QUADRON::DataPacket> packet = std::move(refused);
    dispatch.handlePacket(packet);
    EXPECT_EQ(game->getConnectTime(), 0u);
    engineUs = 100000LL * 1000;
    game->checkEnterGameStatus();
    EXPECT_FALSE(game->isEnterGameTimeout());
    game->DestroyGame();
}

TEST_F(CGameEnterTest, UploadCallbacksFireTheirEvents)
{
    start(multiplayer());
    std::vector<std::string> fired;
    // All three callbacks write into one list, so the order between progress, success and failure
    // is checked too.
    auto progress = QUADRON::GUI::UploadProgressEvent::subscribe([&fired](float value, float speed) {
        fired.push_back("progress:" + std::to_string(value) + ":" + std::to_string(speed));
    });
    auto success = QUADRON::GUI::UploadSuccessEvent::subscribe([&fired] { fired.push_back("success"); });
    auto failure = QUADRON::GUI::UploadFailureEvent::subscribe([&fired] { fired.push_back("failure"); });
    game->onUploadProgress(0.5, 2.0f);
    game->onUploadProgress(0.75, 2.0f);
    game->onUploadFinished(true);
    game->onUploadFinished(false);
    ASSERT_EQ(fired.size(), 4u);
    EXPECT_EQ(fired[0], "progress:0.500000:2.000000");
    EXPECT_EQ(fired[2], "success");
    EXPECT_EQ(fired[3], "failure");
    // Upload progress logs every call, two lines for two calls, unlike the download's one line in
    // 300.
    EXPECT_EQ(loggedCount("onUploadProgress  "), 2u);
    progress.unsubscribe();
    success.unsubscribe();
    failure.unsubscribe();
}
}
