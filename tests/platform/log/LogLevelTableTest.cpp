/*
 * Checks which log levels count as enabled after the table is switched by a lowest level, one
 * level at a time, or all at once. The table is reached through static calls and keeps its setting
 * between tests, so the fixture turns the levels back on after each one and no test sees what
 * another left.
 */
#include "platform/log/LogLevelTable.h"

#include <gtest/gtest.h>

namespace Platform
{
namespace
{
class LogLevelTableTest : public ::testing::Test
{
protected:
    void TearDown() override { LogLevelTable::enableAll(); }
};

TEST_F(LogLevelTableTest, LowestEnabledLevelSplitsTheTable)
{
    struct Case
    {
        LogLevel lowest;
        bool debug, info, warning, error, fatal;
    };
    // The last row uses a threshold that is no level of its own: 400 lies above Info and not above
    // Warning, so Info goes off and Warning stays on.
    const Case cases[] = {
        {LogLevels::Debug, true, true, true, true, true},
        {LogLevels::Info, false, true, true, true, true},
        {LogLevels::Warning, false, false, true, true, true},
        {LogLevels::Error, false, false, false, true, true},
        {LogLevels::Fatal, false, false, false, false, true},
        {LogLevel{400, "BETWEEN"}, false, false, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lowest.name);
        LogLevelTable::setLowestEnabled(c.lowest);
        EXPECT_EQ(LogLevelTable::isEnabled(LogLevels::Debug), c.debug);
        EXPECT_EQ(LogLevelTable::isEnabled(LogLevels::Info), c.info);
        EXPECT_EQ(LogLevelTable::isEnabled(LogLevels::Warning), c.warning);
        EXPECT_EQ(LogLevelTable::isEnabled(LogLevels::Error), c.error);
        EXPECT_EQ(LogLevelTable::isEnabled(LogLevels::Fatal), c.fatal);
        // FatalSignal has no column because it stays enabled under each threshold here, Fatal
        // included.
        EXPECT_TRUE(LogLevelTable::isEnabled(LogLevels::FatalSignal));
    }
}

TEST_F(LogLevelTableTest, SingleLevelsSwitchAloneAndUnknownLevelsAreNeverEnabled)
{
    LogLevelTable::setEnabled(LogLevels::Warning, false);
    EXPECT_FALSE(LogLevelTable::isEnabled(LogLevels::Warning));
    EXPECT_TRUE(LogLevelTable::isEnabled(LogLevels::Info));
    EXPECT_TRUE(LogLevelTable::isEnabled(LogLevels::Error));

    LogLevelTable::disableAll();
    EXPECT_FALSE(LogLevelTable::isEnabled(LogLevels::Fatal));
    LogLevelTable::enableAll();
    EXPECT_TRUE(LogLevelTable::isEnabled(LogLevels::Warning));
    // Asked straight after enableAll, so the false comes from the unknown value 123 and not from a
    // switch.
    EXPECT_FALSE(LogLevelTable::isEnabled(LogLevel{123, "UNKNOWN"}));
}
}
}
