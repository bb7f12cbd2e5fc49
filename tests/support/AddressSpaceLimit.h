#pragma once

#include "tests/support/TempFolderRegistry.h"

#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace TestSupport
{
// Caps the address space of this process at what it maps now plus headroom bytes, so that an
// allocation sized from a false claim in some input fails (std::bad_alloc, or the sanitizer's
// out-of-memory report) instead of quietly succeeding. For a child process only, such as the
// statement of a death test: the cap cannot be lifted again.
inline bool capAddressSpaceGrowth(std::size_t headroom)
{
    std::ifstream status("/proc/self/status");
    std::string field;
    std::size_t mappedKiB = 0;
    while (status >> field)
        if (field == "VmSize:" && status >> mappedKiB)
            break;
    if (mappedKiB == 0)
        return false;
    const rlim_t limit = static_cast<rlim_t>(mappedKiB) * 1024 + headroom;
    const rlimit cap{limit, limit};
    return setrlimit(RLIMIT_AS, &cap) == 0;
}
}

// Runs the statements in a fresh process of this test binary whose address space may grow by at
// most headroom bytes; they pass when they finish with no failure and without running out.
#define EXPECT_WITHIN_ADDRESS_SPACE(headroom, statements)                                                \
    do                                                                                                 \
    {                                                                                                  \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                \
        EXPECT_EXIT(                                                                                   \
            {                                                                                          \
                if (!::TestSupport::capAddressSpaceGrowth(headroom))                                   \
                    ::TestSupport::exitChild(2);                                                                     \
                statements;                                                                            \
                ::TestSupport::exitChild(::testing::Test::HasFailure() ? 1 : 0);                                     \
            },                                                                                         \
            ::testing::ExitedWithCode(0), "");                                                         \
    } while (false)
