#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform
{
// The names in one directory, one by one, without "." and "..". Paths as in FileSystem.
class DirectoryListing
{
public:
    explicit DirectoryListing(std::string_view directory);

    // False when the directory could not be opened.
    bool isOpen() const { return m_bOpen; }

    // The next name; false at the end, and when the system fails to read further.
    bool next(std::string& name);

private:
    std::filesystem::directory_iterator m_iterator;
    bool m_bOpen = false;
};
}
