/*
 * Gives a test its own folder on disk and makes it the current resource root for as long as the
 * object lives. The tag and the process id keep folders of different tests and runs apart. Only
 * one should be alive at a time, because the destructor sets the current root to null and does not
 * bring back an earlier one.
 */
#pragma once

#include "engine/resource/ResourceRootPaths.h"
#include "tests/support/TempFolderRegistry.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// A fresh folder that serves as the game folder (and root folder) while the test runs.
class TempGameFolder : public ZEPH::ResourceRootPaths
{
public:
    explicit TempGameFolder(const std::string& tag)
        : m_path(std::filesystem::temp_directory_path() / ("pelorin_misc_" + tag + "_" + std::to_string(::getpid())))
    {
        // Files left under the same name by an earlier process must not show up in this test.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
        TestSupport::registerTempFolder(m_path);
        ZEPH::ResourceRootPaths::setCurrent(this);
    }
    ~TempGameFolder() override
    {
        ZEPH::ResourceRootPaths::setCurrent(nullptr);
        TestSupport::removeTempFolder(m_path);
    }

    // Ends with a slash, so a file name can be appended directly.
    std::string path() const { return m_path.string() + "/"; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    void write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories((m_path / name).parent_path());
        std::ofstream(m_path / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const
    {
        // A missing file reads as an empty string, just like an empty one.
        std::ifstream in(m_path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    ZEPH::String getGamePath() const override { return ZEPH::String(path()); }
    ZEPH::String getRootPath() const override { return ZEPH::String(path()); }
    ZEPH::String getResourceCachePath() const override { return ZEPH::String(); }

private:
    std::filesystem::path m_path;
};
