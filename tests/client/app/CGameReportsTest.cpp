/*
 * Checks what leaves the game when it reports a status, an error, a game over or its exit. Two
 * recorders catch the output: the fixture's shell keeps each call as a line of text, and the
 * postErrorReport hook fills posts. Some cases only attach the shell, and their reports carry the
 * name "sample"; others run InitGame, and theirs carry "g1". Cases clear the shell's calls just
 * before the step under test, as the preparing calls often send reports too.
 */
#include "tests/client/app/CGameFixture.h"
#include "tests/engine/log/MessageRecorder.h"

#include "client/app/ReportKeys.h"
#include "client/network/ClientNetwork.h"

#include <algorithm>
#include <thread>

namespace
{
using Calls = std::vector<std::string>;

// One call of the post hook, copied into strings the test owns. Of the attached data only the
// length is kept, so no pointer outlives the call.
struct PostedReport
{
    std::string url;
    std::string fields;
    std::string fileName;
    std::int32_t dataLength = 0;
};

class CGameReports : public CGameFixture
{
protected:
    void SetUp() override
    {
        CGameFixture::SetUp();
        GameClient::CGameScriptHooks hooks;
        hooks.postErrorReport = [this](const ZEPH::String& url, const ZEPH::String& fields, const char*,
                                       std::int32_t length, const ZEPH::String& fileName) {
            posts.push_back({url.c_str(), fields.c_str(), fileName.c_str(), length});
        };
        game->setScriptHooks(hooks);
    }

    std::vector<PostedReport> posts;
};
}

// The steps share one game, so their order matters. "7" is not sent but becomes the last status.
// From then on "5" and "4" are held back, while "16" and "0" still go out, and none of them
// replaces "7".
TEST_F(CGameReports, TheFinalStatusStaysAndHoldsBackTheLaterEnteringCodes)
{
    game->setShellInterface(&shell);
    struct Step
    {
        const char* status;
        bool sent;
        const char* lastStatus;
    } steps[] = {
        {"2", true, "2"},
        {"7", false, "7"},
        {"5", false, "7"},
        {"16", true, "7"},
        {"4", false, "7"},
        {"0", true, "7"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.status);
        shell.calls.clear();
        game->notifyGameStatus("key", step.status);
        EXPECT_EQ(shell.calls, step.sent ? Calls{"report:key:sample " + std::string(step.status)} : Calls{});
        EXPECT_EQ(game->getLastStatus(), step.lastStatus);
    }
}

TEST_F(CGameReports, PlainReportsAndTheLastStatusCarryTheGameNamePrefix)
{
    game->setShellInterface(&shell);
    // Gives the game a last status of "3" for reportLastStatus; the report it sends itself is
    // cleared away below.
    game->notifyGameStatus("key", "3");
    shell.calls.clear();
    // With true the text goes out as given, "d"; with false the game name is put in front, "sample
    // d".
    game->dataReportNotType("e", "d", true);
    game->dataReportNotType("e", "d", false);
    game->reportLastStatus("event_setcurmap_when_vstrun");
    EXPECT_EQ(shell.calls, (Calls{"report:e:d", "report:e:sample d", "report:event_setcurmap_when_vstrun:sample 3"}));
}

TEST_F(CGameReports, GameOverIsReportedOnlyBeforeTheServerInformation)
{
    game->setShellInterface(&shell);
    game->reportGameOver("timeout");
    EXPECT_TRUE(game->isGameOver());
    EXPECT_EQ(shell.calls, (Calls{"report:korvex_game_error_code_new:sample 16 timeout",
                                  "report:korvex_enter_game_status_new:sample 16 timeout"}));
    // Too long to become the last status.
    EXPECT_EQ(game->getLastStatus(), "");

    game->setGetServerInfo(true);
    // Needed because setGetServerInfo sends reports of its own, which would hide whether the late
    // game over sent one.
    shell.calls.clear();
    game->reportGameOver("late");
    EXPECT_EQ(shell.calls, Calls{});
}

// The success text follows the retry flag alone: "0" before retryConnect and "1" after it. The
// received argument changes only what getGetServerInfo returns, not which reports are sent.
TEST_F(CGameReports, TheServerInformationSendsItsThreeReportsWhateverTheFlag)
{
    game->setShellInterface(&shell);
    struct Case
    {
        bool retried;
        bool received;
        const char* success;
    } cases[] = {{false, true, "0"}, {false, false, "0"}, {true, true, "1"}, {true, false, "1"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.retried) + std::to_string(c.received));
        // The retry flag is never cleared: the retried cases come last.
        if (c.retried)
            game->retryConnect();
        shell.calls.clear();
        game->setGetServerInfo(c.received);
        EXPECT_EQ(game->getGetServerInfo(), c.received);
        EXPECT_EQ(shell.calls, (Calls{"serverInfo", "report:korvex_enter_game_success_new:sample " + std::string(c.success),
                                      "report:korvex_enter_game_status_new:sample 0",
                                      "report:korvex_game_error_code_new:sample 0"}));
    }
}

TEST_F(CGameReports, WithoutAShellOrWithTheSwitchOffNothingIsSentButTheErrorIsLogged)
{
    ZEPH::MessageRecorder recorder;
    // Each pass removes one condition and keeps the other: first no shell with the switch on, then
    // a shell with the switch off. Either one alone must stop the sending.
    for (const bool withShell : {false, true})
    {
        SCOPED_TRACE(withShell);
        game->setShellInterface(withShell ? &shell : nullptr);
        game->setGameNeedReport(!withShell);
        shell.calls.clear();
        game->notifyGameStatus("key", "2");
        game->dataReportNotType("e", "d", true);
        game->reportLastStatus("e");
        game->reportErrorInternal("broken script", nullptr, 0, nullptr);
        game->dataReportError("broken again");
        EXPECT_EQ(shell.calls, Calls{});
        EXPECT_TRUE(posts.empty());
    }
    game->setGameNeedReport(true);
    int logged = 0;
    // The comparison is exact, so "broken again" is not counted. "broken script" is logged once in
    // each of the two passes, which makes 2.
    for (const Platform::LogMessage& message : recorder.messages())
        logged += message.text == "CGame::dataReportError: error msg: broken script" ? 1 : 0;
    EXPECT_EQ(logged, 2);
}

TEST_F(CGameReports, TheErrorReportPostsTheShellsBodyToTheLogService)
{
    game->setShellInterface(&shell);
    game->reportErrorInternal("engine fault", "attached", 8, "dump.txt");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].url, std::string(GameClient::CGame::getLogServiceHost().c_str()) + "/clientlogs/api/logs/eventv2");
    EXPECT_EQ(posts[0].url.rfind("https://", 0), 0u);
    EXPECT_NE(posts[0].fields.find("engine fault"), std::string::npos);
    EXPECT_NE(posts[0].fields.find("127.0.0.1:19130"), std::string::npos);
    EXPECT_EQ(posts[0].fileName, "dump.txt");
    EXPECT_EQ(posts[0].dataLength, 8);
    // The order is part of the check: the crash record goes to the shell first, then the error
    // text with the game name in front.
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[0].rfind("report:report_crash_data:{", 0), 0u);
    EXPECT_EQ(shell.calls[1], "error:sample engine fault");
}

TEST_F(CGameReports, TheLogServiceTakesOnlyHttpsAddresses)
{
    // The host is static and outlasts this test, so it is kept here and put back at the end.
    // Putting it back passes the same https check as any other address.
    const ZEPH::String before = GameClient::CGame::getLogServiceHost();
    for (const char* refused : {"http://127.0.0.1:8080", "ftp://127.0.0.1", "127.0.0.1", ""})
    {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(GameClient::CGame::setLogServiceHost(refused));
        // A refused address must leave the former host in force, not an empty one.
        EXPECT_EQ(GameClient::CGame::getLogServiceHost(), before);
    }
    EXPECT_TRUE(GameClient::CGame::setLogServiceHost("https://127.0.0.1:9"));
    EXPECT_EQ(GameClient::CGame::getLogServiceHost(), "https://127.0.0.1:9");
    EXPECT_TRUE(GameClient::CGame::setLogServiceHost(before));
}

TEST_F(CGameReports, AScriptErrorFromAWorkerWaitsForTheNextDrain)
{
    game->InitGame(startParameter());
    shell.calls.clear();
    std::thread worker([this] { game->dataReportError("worker fault"); });
    // Joining first means the worker's call has fully returned, so the empty lists below show a
    // deferred report and not one that is merely late.
    worker.join();
    EXPECT_EQ(shell.calls, Calls{});
    EXPECT_TRUE(posts.empty());

    // realCall returns false once it finds nothing to run, so this empties the queue.
    while (game->getAsyncCall().realCall())
    {
    }
    // A search, not a comparison of the whole list, because the drain may run other queued calls
    // that also reach the shell.
    EXPECT_NE(std::find(shell.calls.begin(), shell.calls.end(), "error:g1 worker fault"), shell.calls.end());
    EXPECT_EQ(posts.size(), 1u);

    // On the main thread it runs at once.
    game->dataReportError("main fault");
    EXPECT_EQ(shell.calls.back(), "error:g1 main fault");
}

TEST_F(CGameReports, TheExitReportCarriesThePrefixedLastStatus)
{
    game->InitGame(startParameter());
    game->notifyGameStatus(GameClient::ReportKeys::gameErrorCode(), "2");
    shell.calls.clear();
    game->exitGame("");
    EXPECT_EQ(shell.calls, (Calls{"report:korvex_quit_game_new:g1 2", "exit:normal"}));
}

TEST_F(CGameReports, TheServerInformationPutsTheClientNetworkInTheGame)
{
    // The old network is destroyed before the new one is created, as both live in the same
    // singleton slot.
    game->getHooks().network.recreate = [] {
        ZEPH::Singleton<QUADRON::ClientNetwork>::destroy();
        return ZEPH::Singleton<QUADRON::ClientNetwork>::create();
    };
    game->getHooks().network.destroy = [] { ZEPH::Singleton<QUADRON::ClientNetwork>::destroy(); };
    int sendFrameTimes = 0;
    game->getScriptHooks().setSendFrameTime = [&sendFrameTimes](std::int32_t) { ++sendFrameTimes; };
    game->InitGame(startParameter());
    QUADRON::ClientNetwork* network = game->getClientNetwork();
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(game->getPing(), network->getPing());

    game->setGetServerInfo(true);
    // Receiving the server information is what moves the network to the in-game state.
    EXPECT_EQ(network->state, QUADRON::ClientNetwork::emStateInGame);
    game->setSendFrameTime(30);
    EXPECT_EQ(sendFrameTimes, 1);
    game->DestroyGame();
    // Clears the singleton at the end, so that no network is left for the next test.
    ZEPH::Singleton<QUADRON::ClientNetwork>::destroy();
}
