#pragma once

#include "tests/support/TempFolderRegistry.h"

#include <gtest/gtest.h>

// Runs the statements in a fresh process of this test binary and expects them to pass there, for
// what a process does only once (a report reaching its handler once, a link that stays, the first
// window of the process), so that the case passes whichever cases or repetitions ran before it.
#define EXPECT_IN_FRESH_PROCESS(statements)                                                            \
    do                                                                                                 \
    {                                                                                                  \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                \
        EXPECT_EXIT(                                                                                   \
            {                                                                                          \
                statements;                                                                            \
                ::TestSupport::exitChild(::testing::Test::HasFailure() ? 1 : 0);                       \
            },                                                                                         \
            ::testing::ExitedWithCode(0), "");                                                         \
    } while (false)
