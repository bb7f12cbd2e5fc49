#pragma once

#include "tests/support/StaleTempFolders.h"
#include "tests/support/TempFolderRegistry.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// A fresh folder made the current one for the life of the object, as the client reads its local
// files from the current folder; the previous current folder comes back and the folder goes. The
// first one of a process clears the folders of runs killed mid-way.
class ScratchFolder
{
public:
    ScratchFolder()
        : m_previous(std::filesystem::current_path())
    {
        m_path = TestSupport::makeTempFolder("pelorin-client-");
        TestSupport::registerTempFolder(m_path);
        std::filesystem::current_path(m_path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
        TestSupport::removeTempFolder(m_path);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    void write(const std::string& name, const std::string& content) const
    {
        const std::filesystem::path file = m_path / name;
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

    std::string read(const std::string& name) const
    {
        std::ifstream in(m_path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};
