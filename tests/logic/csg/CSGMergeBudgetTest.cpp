/*
 * Checks a counter that grants work up to a limit, alone or inside an enclosing budget. A refusal
 * adds nothing to the count but is permanent, so even a take of 0 fails afterwards.
 */
#include "logic/csg/CSGMergeBudget.h"

#include <gtest/gtest.h>

#include <limits>

TEST(CSGMergeBudget, ATakePastTheLimitIsRefusedAndTheBudgetStaysExceeded)
{
    QUADRON::CSGMergeBudget budget(100);
    EXPECT_TRUE(budget.take(60));
    EXPECT_TRUE(budget.take(40));
    EXPECT_FALSE(budget.take(1));
    EXPECT_EQ(budget.taken(), 100u);
    EXPECT_FALSE(budget.take(0));
    QUADRON::CSGMergeBudget huge(std::numeric_limits<std::uint64_t>::max());
    EXPECT_TRUE(huge.take(std::numeric_limits<std::uint64_t>::max()));
    // Adding 1 to a full 64-bit count would wrap to 0, so the limit test must not rely on that
    // sum.
    EXPECT_FALSE(huge.take(1));
}

// The saved operations of one map: each merge has its own limit and takes from the map's as well.
TEST(CSGMergeBudget, ATakeIsRefusedByEitherItsOwnLimitOrTheEnclosingOne)
{
    QUADRON::CSGMergeBudget map(100);
    QUADRON::CSGMergeBudget tooCostly(30, map);
    EXPECT_TRUE(tooCostly.take(20));
    EXPECT_FALSE(tooCostly.take(20));
    // The merge's own refusal neither charges nor exceeds the map.
    EXPECT_FALSE(map.isExceeded());
    EXPECT_EQ(map.taken(), 20u);

    QUADRON::CSGMergeBudget last(1000, map);
    EXPECT_TRUE(last.take(80));
    EXPECT_FALSE(last.take(1));
    EXPECT_TRUE(map.isExceeded());
    EXPECT_EQ(map.taken(), 100u);
    EXPECT_EQ(last.taken(), 80u);
    QUADRON::CSGMergeBudget after(1000, map);
    EXPECT_FALSE(after.take(0));
}
