#include "client/app/CGame.h"
#include "client/app/ConsoleStop.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
// The handler works on the program's one application object, which the case makes for itself.
class ConsoleStop : public ::testing::Test
{
protected:
    void SetUp() override { ZEPH::Singleton<GameClient::CGame>::create(); }
    void TearDown() override { ZEPH::Singleton<GameClient::CGame>::destroy(); }
};
}

TEST_F(ConsoleStop, CtrlCWithTheConsoleShownOnlyRaisesTheStopFlag)
{
    GameClient::ConsoleStop::clearStopRequest();
    GameClient::CGame::Instance()->showConsole(true);
    EXPECT_TRUE(GameClient::CGame::Instance()->isShowConsole());
    EXPECT_FALSE(GameClient::ConsoleStop::isStopRequested());

    ASSERT_EQ(std::raise(SIGINT), 0);
    // Still running: the handler neither ended the process nor touched the game.
    EXPECT_TRUE(GameClient::ConsoleStop::isStopRequested());
    EXPECT_FALSE(GameClient::CGame::Instance()->isInited());
    GameClient::ConsoleStop::clearStopRequest();
    EXPECT_FALSE(GameClient::ConsoleStop::isStopRequested());
    GameClient::CGame::Instance()->showConsole(false);
}
