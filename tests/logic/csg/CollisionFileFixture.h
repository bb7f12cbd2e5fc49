/*
 * Gives a test a temporary folder of its own and changes the global world configuration while it
 * runs.
 */
#pragma once

#include "engine/config/WorldConfig.h"
#include "engine/memory/String.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace CSGShapeTest
{
// An empty root folder of the test's own, and "forceWriteVHACDData" on, so that collision
// caches write their files there.
class CollisionFileFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id, suite and test name keep tests that run in parallel apart.
        m_root = std::filesystem::temp_directory_path() /
                 ("collision-files-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers of an earlier process that had the same id.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        ZEPH::WorldConfig::Load("{\"forceWriteVHACDData\": true}");
    }
    void TearDown() override
    {
        // The configuration outlives the test, so it is switched back for the next one.
        ZEPH::WorldConfig::Load("{\"forceWriteVHACDData\": false}");
        std::filesystem::remove_all(m_root);
    }
    // Ends in a slash, so a file name can be appended directly.
    ZEPH::String root() const { return ZEPH::String((m_root.string() + "/").c_str()); }
    std::filesystem::path m_root;
};
}
