#pragma once

#include "tests/support/RunOwnFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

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

// The RGB rows from the top of RGBA rows from the bottom, as glReadPixels gives them.
inline std::vector<std::uint8_t> rgbRowsFromTop(const std::vector<std::uint8_t>& rgba, std::int32_t width,
                                                std::int32_t height)
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve(std::size_t(width) * height * 3);
    for (std::int32_t row = height - 1; row >= 0; --row)
        for (std::int32_t column = 0; column < width; ++column)
            rgb.insert(rgb.end(), &rgba[(std::size_t(row) * width + column) * 4],
                       &rgba[(std::size_t(row) * width + column) * 4 + 3]);
    return rgb;
}

// Writes the picture (RGB rows from the top) as a PPM and holds when at most `most` of its pixels
// differ from the golden PNG beyond the fuzz; compare draws the differences beside it. Both are
// the run's own files (see runOwnPath) until a match moves the picture to `drawn` for a look; a
// mismatch keeps both and names them.
inline ::testing::AssertionResult matchesGolden(const std::string& golden, const std::string& drawn,
                                                const std::vector<std::uint8_t>& rgb, std::int32_t width,
                                                std::int32_t height, const std::string& fuzz, double most)
{
    const std::string own = runOwnPath(drawn);
    const std::filesystem::path ownPath(own);
    const std::string difference =
        (ownPath.parent_path() / (ownPath.stem().string() + "-difference.png")).string();
    std::ofstream(own, std::ios::binary) << "P6\n"
                                         << width << " " << height << "\n255\n"
                                         << std::string(rgb.begin(), rgb.end());
    std::string answer;
    const std::optional<double> differing = countDifferingPixels(golden, own, difference, fuzz, answer);
    if (!differing.has_value())
        return ::testing::AssertionFailure() << "compare: " << answer << " (drawn " << own << ")";
    if (*differing > most)
        return ::testing::AssertionFailure() << *differing << " pixels differ (at most " << most << "): drawn "
                                             << own << ", differences in " << difference;
    std::error_code error;
    std::filesystem::remove(difference, error);
    keepForALook(own, drawn);
    return ::testing::AssertionSuccess();
}
}
