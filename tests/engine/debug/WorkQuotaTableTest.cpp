/*
 * Pins the quota rules: use adds up per name against a limit, room ends once use is above it, and
 * a reset zeroes the use alone.
 */
#include "engine/debug/WorkQuotaTable.h"

#include <gtest/gtest.h>

namespace ZEPH
{
TEST(WorkQuotaTable, ANameStartsWithTheDefaultLimitAndHasRoomUntilItsUseIsPastIt)
{
    // The table is reached without an object, so counts would carry over between tests.
    WorkQuotaTable::clear();
    EXPECT_EQ(WorkQuotaTable::getLimit("actor"), 1000000);
    EXPECT_EQ(WorkQuotaTable::getUsed("actor"), 0);
    WorkQuotaTable::add("actor", 1000000);
    EXPECT_TRUE(WorkQuotaTable::hasRoom("actor")) << "reaching the limit is not passing it";
    WorkQuotaTable::add("actor", 1);
    EXPECT_FALSE(WorkQuotaTable::hasRoom("actor"));
    EXPECT_EQ(WorkQuotaTable::getUsed("other"), 0) << "names count apart";
    WorkQuotaTable::reset("actor");
    EXPECT_EQ(WorkQuotaTable::getUsed("actor"), 0);
    WorkQuotaTable::setLimit("actor", 5);
    WorkQuotaTable::reset("actor");
    EXPECT_EQ(WorkQuotaTable::getLimit("actor"), 5) << "a reset keeps the limit";
    WorkQuotaTable::clear();
}
}
