/*
 * Checks the scenario reader from both sides: texts whose settings and steps must come out
 * exactly, and single bad lines that must be refused with their line number.
 */
#include "tests/support/gameserver/TestScenario.h"

#include <gtest/gtest.h>

namespace
{
using TestSupport::ScenarioStep;
using TestSupport::TestScenario;

TEST(TestScenario, AFileGivesRulesAndSteps)
{
    TestScenario scenario;
    std::string error;
    ASSERT_TRUE(TestScenario::parse("# a login refused, then a packet\n"
                                    "login 3 1\n"
                                    "clock 5000\n"
                                    "start connect\n"
                                    "packet 05 0E 00 00 C8 42\n"
                                    "packet 17: 02 00 80   # a login result of 17 bits\n"
                                    "flush\n"
                                    "raw 9: C8 80\n"
                                    "wait 20\n"
                                    "loss 0.25\n"
                                    "silent\n"
                                    "close\n",
                                    scenario, error))
        << error;
    ASSERT_TRUE(scenario.login.has_value());
    EXPECT_EQ(scenario.login->resultCode, 3);
    EXPECT_TRUE(scenario.login->needShowLuaErrorMessage);
    EXPECT_EQ(scenario.clockStart, 5000u);
    EXPECT_TRUE(scenario.startAtConnect);
    // The login, clock and start lines set fields and the comment line adds nothing, so the eight
    // lines from the first packet on are the steps.
    ASSERT_EQ(scenario.steps.size(), 8u);
    EXPECT_EQ(scenario.steps[0].bytes, (std::vector<std::uint8_t>{0x05, 0x0E, 0x00, 0x00, 0xC8, 0x42}));
    // No count was given, so all bits of the six bytes are taken: 6 * 8 = 48.
    EXPECT_EQ(scenario.steps[0].bitCount, 48u);
    EXPECT_EQ(scenario.steps[1].bitCount, 17u);
    EXPECT_EQ(scenario.steps[3].kind, ScenarioStep::Kind::Raw);
    EXPECT_EQ(scenario.steps[3].bitCount, 9u);
    EXPECT_EQ(scenario.steps[4].milliseconds, 20u);
    EXPECT_DOUBLE_EQ(scenario.steps[5].rate, 0.25);
    EXPECT_EQ(scenario.steps[6].kind, ScenarioStep::Kind::Silent);
    EXPECT_EQ(scenario.steps[7].kind, ScenarioStep::Kind::Close);

    // The scenario is reused on purpose of the reset: the login of 3 from the first text must not
    // survive.
    ASSERT_TRUE(TestScenario::parse("login none\n", scenario, error));
    EXPECT_FALSE(scenario.login.has_value());
    EXPECT_FALSE(scenario.game.has_value());

    ASSERT_TRUE(TestScenario::parse("game 3 2 0.5 64 -1.5 4\n", scenario, error)) << error;
    ASSERT_TRUE(scenario.game.has_value());
    EXPECT_EQ(scenario.game->players, 3u);
    EXPECT_EQ(scenario.game->mapId, 2);
    // Halves are exact in a float, so plain equality holds.
    EXPECT_EQ(scenario.game->spawnX, 0.5f);
    EXPECT_EQ(scenario.game->spawnZ, -1.5f);
    EXPECT_EQ(scenario.game->refusal, 4);
}

TEST(TestScenario, WhatIsNoScenarioNamesItsLine)
{
    // Near misses of each rule: "packet 0" has half a byte, "packet 17: 02" too few bits, "packet
    // 3: 02 00" a spare byte, "raw 0: 00" no bit at all. The last game line has one word too many
    // after a valid refusal.
    const char* cases[] = {
        "login 0 2", "login zero 1", "clock -1", "start later", "packet", "packet 0", "packet 0G",
        "packet 17: 02", "packet 3: 02 00", "raw 0: 00", "wait soon", "loss 1.5", "close now", "send 01",
        "game 0 1 0 64 0", "game 2 1 0 64", "game 2 1 0 nan 0", "game 2 1 0 64 0 0", "game 2 1 0 64 0 4 5",
    };
    for (const char* text : cases)
    {
        SCOPED_TRACE(text);
        TestScenario scenario;
        std::string error;
        EXPECT_FALSE(TestScenario::parse(std::string("flush\n") + text + "\n", scenario, error));
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}
}
