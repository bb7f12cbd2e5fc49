#pragma once

#include "engine/root/Root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ZEPH
{
// A temporary engine folder and a root created the way the client creates it. The log is left
// to the test's capture (synchronous switch on).
class RootFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file under the engine folder, creating its folders.
    void writeFile(const std::string& relativePath, const std::string& text) const;
    RootConfig makeConfig() const;
    // "Create:Name", "Destroy:Name" or "Empty:Name", in the order they happened.
    const std::vector<std::string>& trace() const { return m_trace; }

    std::filesystem::path m_folder;
    Root* m_pRoot = nullptr;

private:
    std::vector<std::string> m_trace;
};
}
