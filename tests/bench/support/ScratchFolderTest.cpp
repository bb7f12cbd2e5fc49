#include "bench/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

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

// What a run killed mid-way left: the first folder of the name clears the folders of that name
// whose process is gone, and leaves a live process's, other names' and names of another shape.
TEST(ScratchFolder, TheFirstOfANameClearsThatNamesFoldersOfProcessesGone)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        std::_Exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::filesystem::path root = std::filesystem::temp_directory_path();
    const std::string gone = std::to_string(child);
    const std::string live = std::to_string(::getpid());
    const std::filesystem::path stale = root / ("pelorin-stale-test-" + gone + "-3");
    const std::filesystem::path kept[] = {root / ("pelorin-stale-test-" + live + "-999"),
                                          root / ("pelorin-stale-test-other-" + gone + "-3"),
                                          root / ("pelorin-stale-test-" + gone + "-x")};
    for (const std::filesystem::path& folder : {stale, kept[0], kept[1], kept[2]})
    {
        std::filesystem::create_directories(folder / "inside");
        std::ofstream(folder / "inside" / "left.txt") << "left";
    }
    {
        const Bench::ScratchFolder folder("stale-test");
        EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
    }
    EXPECT_FALSE(std::filesystem::exists(stale));
    for (const std::filesystem::path& folder : kept)
    {
        EXPECT_TRUE(std::filesystem::exists(folder / "inside" / "left.txt")) << folder;
        std::filesystem::remove_all(folder);
    }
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
