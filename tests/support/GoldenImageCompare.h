#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace TestSupport
{
// How many pixels of `drawn` differ from `golden` beyond `fuzz` (a percentage, as ImageMagick's
// compare takes it), with the differences drawn into `difference`. Empty when compare gave no
// count; `answer` then holds what it said.
inline std::optional<double> countDifferingPixels(const std::string& golden, const std::string& drawn,
                                                  const std::string& difference, const std::string& fuzz,
                                                  std::string& answer)
{
    const std::string command =
        "compare -metric AE -fuzz " + fuzz + " '" + golden + "' '" + drawn + "' '" + difference + "' 2>&1";
    answer.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr)
        answer += chunk;
    pclose(pipe);
    char* end = nullptr;
    const double differing = std::strtod(answer.c_str(), &end);
    if (end == answer.c_str())
        return std::nullopt;
    return differing;
}
}
