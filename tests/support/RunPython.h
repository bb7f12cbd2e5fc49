#pragma once

#include <cstdio>
#include <string>

namespace TestSupport
{
// Runs a Python program (no single quotes in it) with the arguments; what it printed, or
// "<failed>" when it did not end well.
inline std::string runPython(const std::string& program, const std::string& arguments)
{
    const std::string command = "python3 -c '" + program + "' " + arguments;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "<failed>";
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        output += buffer;
    return ::pclose(pipe) == 0 ? output : "<failed>";
}
}
