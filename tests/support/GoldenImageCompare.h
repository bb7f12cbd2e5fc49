#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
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

// Writes the picture (RGB rows from the top) to `drawn`, a PPM kept for a look, and holds when
// at most `most` of its pixels differ from the golden PNG beyond the fuzz; compare draws the
// differences beside the drawn picture ("<drawn>-difference.png").
inline ::testing::AssertionResult matchesGolden(const std::string& golden, const std::string& drawn,
                                                const std::vector<std::uint8_t>& rgb, std::int32_t width,
                                                std::int32_t height, const std::string& fuzz, double most)
{
    std::ofstream(drawn, std::ios::binary) << "P6\n"
                                           << width << " " << height << "\n255\n"
                                           << std::string(rgb.begin(), rgb.end());
    const std::string difference = drawn.substr(0, drawn.rfind('.')) + "-difference.png";
    std::string answer;
    const std::optional<double> differing = countDifferingPixels(golden, drawn, difference, fuzz, answer);
    if (!differing.has_value())
        return ::testing::AssertionFailure() << "compare: " << answer;
    if (*differing > most)
        return ::testing::AssertionFailure() << *differing << " pixels differ (at most " << most << "): drawn "
                                             << drawn << ", differences in " << difference;
    return ::testing::AssertionSuccess();
}
}
