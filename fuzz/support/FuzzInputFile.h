#pragma once

// For targets whose entry point opens a file by name (pack files, zips, checksum lists): the
// input is written to a file of this process's own, in its own folder, removed at exit, so
// parallel campaigns never share one.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class FuzzInputFolder
{
public:
    static FuzzInputFolder& get()
    {
        static FuzzInputFolder folder;
        return folder;
    }

    const std::filesystem::path& path() const { return m_path; }

    // Writes the bytes as the named file of the folder and answers its full path.
    std::string write(const std::string& name, const std::uint8_t* data, std::size_t size) const
    {
        const std::filesystem::path file = m_path / name;
        if (std::FILE* out = std::fopen(file.c_str(), "wb"))
        {
            if (size > 0)
                std::fwrite(data, 1, size, out);
            std::fclose(out);
        }
        return file.string();
    }

private:
    FuzzInputFolder()
        : m_path(std::filesystem::temp_directory_path() / ("pelorin-fuzz-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~FuzzInputFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    std::filesystem::path m_path;
};
