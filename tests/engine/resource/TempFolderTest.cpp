#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace
{
// Folders of one process and of a parallel run are told apart by the process id in their name,
// and each goes with its owner only.
TEST(TempFolder, IsNamedByItsProcessAndGoesWithItsOwnerOnly)
{
    std::optional<TempFolder> first(std::in_place);
    const TempFolder second;
    ASSERT_NE(first->path(), second.path());
    const std::string mine = "pelorin-vfs-" + std::to_string(::getpid()) + "-";
    for (const std::string& path : {first->path(), second.path()})
        EXPECT_EQ(std::filesystem::path(path).filename().string().rfind(mine, 0), 0u) << path;
    const std::string firstPath = first->path();
    second.write("kept.txt", "kept");
    first.reset();
    EXPECT_FALSE(std::filesystem::exists(firstPath));
    EXPECT_TRUE(std::filesystem::exists(second.path() + "/kept.txt"));
}
}
