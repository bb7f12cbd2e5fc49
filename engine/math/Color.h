#pragma once

#include <cstdint>

namespace ZEPH
{
// Floating-point colour; the packings clamp each channel to 0..1 and round it to a byte.
struct Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float fr, float fg, float fb, float fa = 1.0f) : r(fr), g(fg), b(fb), a(fa) {}

    constexpr bool operator==(const Color& o) const
    {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }

    // Inline: effect layers pack a colour per quad, thousands a frame.
    // Red in the top byte, alpha in the lowest.
    std::uint32_t getAsRGBA() const
    {
        return channelToByte(r) << 24 | channelToByte(g) << 16 | channelToByte(b) << 8 | channelToByte(a);
    }
    // Alpha in the top byte, then red, green, blue.
    std::uint32_t getAsARGB() const
    {
        return channelToByte(a) << 24 | channelToByte(r) << 16 | channelToByte(g) << 8 | channelToByte(b);
    }
    // Red in the lowest byte, then green, blue, alpha in the top byte.
    std::uint32_t getAsABGR() const
    {
        return channelToByte(a) << 24 | channelToByte(b) << 16 | channelToByte(g) << 8 | channelToByte(r);
    }

    // 255 at 1 or more, 0 at 0 or less (not a number included), else channel x 255 + 0.5 truncated.
    static std::uint32_t channelToByte(float channel)
    {
        if (channel >= 1.0f)
            return 255;
        if (!(channel > 0.0f))
            return 0;
        return static_cast<std::uint32_t>(channel * 255.0f + 0.5f);
    }
};
}
