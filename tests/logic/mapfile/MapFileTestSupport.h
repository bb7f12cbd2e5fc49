/*
 * Helpers the map file tests share: a temporary folder that lives as long as its object, shell
 * commands for outside tools, and conversions between buffers, strings and hex. Failures come back
 * as values: a command that fails gives false, and a file that cannot be opened reads as an empty
 * string.
 */
#pragma once

#include "logic/chunk/ChunkBuffer.h"
#include "tests/support/StaleTempFolders.h"
#include "tests/support/TempFolderRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace QUADRON
{
// A fresh map folder under the system's temporary directory, deleted afterwards.
class TemporaryMapFolder
{
public:
    explicit TemporaryMapFolder(const char* kind)
        : m_path(TestSupport::makeTempFolder(std::string("pelorin-") + kind + "-"))
    {
        TestSupport::registerTempFolder(m_path);
    }
    ~TemporaryMapFolder()
    {
        TestSupport::removeTempFolder(m_path);
    }

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Runs a command; its standard output, and whether it exited with 0.
inline bool runCommand(const std::string& command, std::string& output)
{
    // Cleared first, so a string used for several commands holds the output of the last one alone.
    output.clear();
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char block[4096];
    std::size_t read;
    while ((read = std::fread(block, 1, sizeof block, pipe)) > 0)
        output.append(block, read);
    return ::pclose(pipe) == 0;
}

inline bool toolExists(const std::string& name)
{
    std::string ignored;
    return runCommand("command -v " + name + " >/dev/null 2>&1", ignored);
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string toHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Unsigned, since a negative char shifted right would index before the digits; 0xAF gives
    // "af".
    for (unsigned char c : bytes)
    {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

inline std::string bytesOfBuffer(const ChunkBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.begin()), buffer.size());
}

inline std::string randomBytes(std::size_t count, unsigned seed)
{
    // The generator gives the same sequence for a seed on every platform, so the bytes repeat from
    // run to run. They hardly compress, which the tests on stored sizes count on.
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = char(random());
    return bytes;
}
}
