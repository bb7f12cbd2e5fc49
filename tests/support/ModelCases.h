#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Reading the case files that the tests' Python models write: one record a line, a key word
// first, bytes as hex digit pairs without separators.
namespace TestSupport
{
// A trailing odd digit is ignored.
inline std::vector<std::uint8_t> bytesOfHex(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
    return bytes;
}

// read(key, fields) for every line of the file, fields holding the rest of the line.
template <typename Read>
void readModelRecords(const std::string& path, Read read)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        read(key, fields);
    }
}
}
