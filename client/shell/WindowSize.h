#pragma once

#include <array>
#include <cstdint>

namespace Pelorin
{
struct WindowSize
{
    std::int32_t width;
    std::int32_t height;
};

inline constexpr std::array<WindowSize, 3> kWindowSizes{{{800, 600}, {1280, 720}, {1920, 1080}}};

// The last of the leading sizes that fit strictly inside the screen; 800x600 when none does.
WindowSize chooseWindowSize(std::int32_t screenWidth, std::int32_t screenHeight);
}
