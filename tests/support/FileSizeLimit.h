#pragma once

#include "tests/support/TempFolderRegistry.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace TestSupport
{
// Caps the size any file of this process may grow to, so that a write past it fails with EFBIG
// as it fails with ENOSPC on a full disk (the signal that would end the process is ignored).
// For a child process only, such as the statement of a death test.
inline bool capFileSize(std::uint64_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit cap{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return setrlimit(RLIMIT_FSIZE, &cap) == 0;
}
}

// Runs the statements, and the checks of what they left on disk, in a fresh process of this test
// binary whose files may grow to at most bytes; they pass when they end with no failure. A fork
// would copy whatever lock a worker thread held at that moment (the log worker's among them) and
// hang on it, so the child is started afresh and runs the test from its start up to here: what
// the statements check must be made by the test before them, and checked inside them.
#define EXPECT_UNDER_FILE_SIZE_LIMIT(bytes, ...)                                                       \
    do                                                                                                 \
    {                                                                                                  \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                \
        EXPECT_EXIT(                                                                                   \
            {                                                                                          \
                if (!::TestSupport::capFileSize(bytes))                                                \
                    ::TestSupport::exitChild(2);                                                       \
                __VA_ARGS__;                                                                           \
                ::TestSupport::exitChild(::testing::Test::HasFailure() ? 1 : 0);                       \
            },                                                                                         \
            ::testing::ExitedWithCode(0), "");                                                         \
    } while (false)
