/*
 * Runs a shell command through popen and gathers its output until end of file; a pipe that cannot
 * open gives an empty string.
 */
#pragma once

#include <cstdio>
#include <string>

namespace GUITest
{
// What the command printed on its standard output.
inline std::string commandOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) != 0;)
        out.append(chunk, n);
    pclose(pipe);
    return out;
}
}
