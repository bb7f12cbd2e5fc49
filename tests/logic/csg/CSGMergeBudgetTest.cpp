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
    EXPECT_FALSE(huge.take(1));
}
