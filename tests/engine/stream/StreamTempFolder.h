#pragma once

#include "tests/support/StaleTempFolders.h"
#include "tests/support/TempFolderRegistry.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace ZEPH
{
// A fresh folder under the system's temporary folder, removed with everything in it.
class StreamTempFolder
{
public:
    StreamTempFolder()
    {
        m_path = TestSupport::makeTempFolder("pelorin-bytes-");
        TestSupport::registerTempFolder(m_path);
    }
    ~StreamTempFolder()
    {
        TestSupport::removeTempFolder(m_path);
    }
    StreamTempFolder(const StreamTempFolder&) = delete;
    StreamTempFolder& operator=(const StreamTempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Writes content to name (folders created as needed); returns the file's full path.
    std::string write(const std::string& name, const std::string& content) const
    {
        const std::filesystem::path file = m_path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios_base::binary) << content;
        return file.string();
    }

    std::string read(const std::string& name) const
    {
        std::ifstream file(m_path / name, std::ios_base::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path m_path;
};
}
