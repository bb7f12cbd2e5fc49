/*
 * Checks the small queries and setters that scripts and the app's shell use on the game. Many need
 * no InitGame, because they work on the start record, on stored values or on a shell set directly;
 * the game path and the remind state need the engine that InitGame builds. Calls to the shell are
 * recorded as text and compared.
 */
#include "tests/client/app/CGameFixture.h"

#include "client/world/Quadron.h"
#include "engine/root/Root.h"
#include "logic/world/GameSettings.h"

using Calls = std::vector<std::string>;

TEST_F(CGameFixture, QueriesAnswerFromTheStartRecordAndTheMeasuredRates)
{
    struct Case
    {
        float rate;
        std::int32_t script;
    } rates[] = {{0.5f, 0}, {0.0f, -1}, {-3.0f, -1}, {59.9f, 59}};
    for (const Case& c : rates)
    {
        SCOPED_TRACE(c.rate);
        game->setFrameRates(c.rate, c.rate, c.rate);
        EXPECT_EQ(game->getFps(), c.script);
        EXPECT_EQ(game->getCurFps(), c.script);
        EXPECT_FLOAT_EQ(game->getCurrentFps(), c.rate);
    }
    EXPECT_EQ(game->getServerAddr(), "127.0.0.1:19130");
    game->getStartParameter().port = 40000;
    // The address is put together from the record at each query, so a changed port shows at once.
    EXPECT_EQ(game->getServerAddr(), "127.0.0.1:40000");
    EXPECT_EQ(game->getPing(), -1);
    EXPECT_EQ(game->getPlatformId(), 1);
    EXPECT_EQ(game->getGameType(), "sample");
    game->getStartParameter().isMobileEditor = true;
    // The mobile editor has a fixed game type that takes the place of the record's.
    EXPECT_EQ(game->getGameType(), "g2054");
}

TEST_F(CGameFixture, TheGamePathIsTheEngineRootsInModeOne)
{
    game->InitGame(startParameter());
    ASSERT_NE(ZEPH::Root::Instance(), nullptr);
    EXPECT_EQ(game->getMyGamePath(), ZEPH::Root::Instance()->getRootPath());
    EXPECT_EQ(game->getMyGamePath(), startParameter().rootPath);
}

TEST_F(CGameFixture, TheAppActionSetsTheRemindStateAndReachesTheShell)
{
    game->InitGame(startParameter());
    QUADRON::GameSettings& settings = *QUADRON::Quadron::Instance()->gameSettings;
    struct Case
    {
        std::int32_t action;
        std::int32_t state;
    } cases[] = {{10, 11}, {3, 10}, {11, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action);
        shell.calls.clear();
        game->onAppActionTrigger(c.action, "data");
        EXPECT_EQ(settings.m_remindState, c.state);
        EXPECT_EQ(shell.calls, Calls{"action:" + std::to_string(c.action) + ":data"});
    }
}

TEST_F(CGameFixture, EditorDataReportsReachTheShellOnlyInTheMobileEditor)
{
    game->setShellInterface(&shell);
    game->onEditorDataReport("e", "d", 0);
    EXPECT_EQ(shell.calls, Calls{});
    game->getStartParameter().isMobileEditor = true;
    game->onEditorDataReport("e", "d", 0);
    game->onEditorDataReport("e", "d", 4);
    // A last argument of 0 reaches the shell as 1, and other values such as 4 pass unchanged. The
    // report made outside the mobile editor is dropped, not kept for later.
    EXPECT_EQ(shell.calls, (Calls{"editor:e:d:1", "editor:e:d:4"}));
    game->setShellInterface(nullptr);
    game->onEditorDataReport("e", "d", 0);
    // Without a shell the report is dropped, and the count stays at two.
    EXPECT_EQ(shell.calls.size(), 2u);
}

TEST_F(CGameFixture, UpdatesSetTheirValuesAndTheTipFallsBackToItsKey)
{
    game->setShellInterface(&shell);
    game->toggleFPSShown(true);
    // The call sets the given value and does not flip it, so a repeated true stays true.
    game->toggleFPSShown(true);
    EXPECT_TRUE(game->isShowFPS());
    game->toggleFPSShown(false);
    EXPECT_FALSE(game->isShowFPS());
    game->setLogicPing(42);
    EXPECT_EQ(game->getLogicPing(), 42);
    game->setNetworkState(false);
    EXPECT_FALSE(game->getNetworkState());

    int sendFrameTimes = 0;
    game->getScriptHooks().setSendFrameTime = [&sendFrameTimes](std::int32_t) { ++sendFrameTimes; };
    game->setSendFrameTime(0);
    EXPECT_EQ(sendFrameTimes, 0); // no client network

    game->setUserInfo("secret-token", "https://base.example", 7);
    EXPECT_EQ(game->getUserToken(), "secret-token");
    EXPECT_EQ(game->getBaseUrl(), "https://base.example");
    // The inviter is stored in the start record, where later readers find it.
    EXPECT_EQ(game->getStartParameter().inviter, 7u);

    game->showTipsInLoadingPage("gui.no.such.text", true);
    // No text exists for this key, so the shell receives the key.
    EXPECT_EQ(shell.calls, Calls{"tip:gui.no.such.text:true"});
}
