#pragma once

#include <cstdint>

namespace ZEPH
{
// Where the main viewport sits in the window: with a fixed aspect (height / width) the picture
// keeps that shape and is centred vertically, never starting above the window's top.
struct ViewportFit
{
    std::uint32_t top = 0;
    std::uint32_t height = 0;

    static ViewportFit of(std::uint32_t width, std::uint32_t height, bool fixedAspect, float aspectRatio)
    {
        ViewportFit fit;
        fit.height = fixedAspect ? static_cast<std::uint32_t>(static_cast<float>(width) * aspectRatio) : height;
        fit.top = height > fit.height ? (height - fit.height) / 2 : 0;
        return fit;
    }
};
}
