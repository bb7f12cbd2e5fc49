/*
 * Checks that a lock file has one holder at a time, becomes free through unlock or the holder's
 * destruction, and stays on disk afterwards.
 */
#include "platform/filelock/FileLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace Platform
{
TEST(FileLock, OneHolderAtATime)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("pelorin-lock-" + std::to_string(::getpid()) + ".lock");
    std::filesystem::remove(file);
    {
        FileLock first;
        ASSERT_TRUE(first.tryLock(file.string()));
        EXPECT_TRUE(std::filesystem::exists(file));
        FileLock second;
        // Both locks belong to one process, so exclusion has to hold between objects as well as
        // between processes.
        EXPECT_FALSE(second.tryLock(file.string()));
        EXPECT_FALSE(second.isLocked());
        first.unlock();
        EXPECT_TRUE(second.tryLock(file.string()));
    }
    // The file outlives its holders and is free again.
    EXPECT_TRUE(std::filesystem::exists(file));
    FileLock again;
    EXPECT_TRUE(again.tryLock(file.string()));
    again.unlock();
    std::filesystem::remove(file);
    EXPECT_FALSE(again.tryLock((file / "no-folder" / "x.lock").string()));
}
}
