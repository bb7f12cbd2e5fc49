#include "bench/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace
{
// Two fixtures of one name, as two runs of one bench program at once have: the first to go must
// leave the other's files alone.
TEST(ScratchFolder, FoldersOfOneNameAreApartAndEachGoesWithItsOwner)
{
    std::optional<Bench::ScratchFolder> first("scratch-test");
    const Bench::ScratchFolder second("scratch-test");
    ASSERT_NE(first->path(), second.path());
    const std::filesystem::path firstPath = first->path();
    std::ofstream(second / "kept.txt") << "kept";
    EXPECT_TRUE(std::filesystem::is_directory(firstPath));
    first.reset();
    EXPECT_FALSE(std::filesystem::exists(firstPath));
    EXPECT_TRUE(std::filesystem::exists(second / "kept.txt"));
}

TEST(ScratchFolderDeathTest, AMissingTemporaryFolderStopsWithItsName)
{
    const std::filesystem::path missing = std::filesystem::temp_directory_path() / "scratch-test-missing" / "below";
    EXPECT_EXIT(
        {
            ::setenv("TMPDIR", missing.c_str(), 1);
            const Bench::ScratchFolder folder("scratch-test");
        },
        testing::ExitedWithCode(EXIT_FAILURE), "cannot use .*scratch-test-missing/below.*set TMPDIR");
}
}
