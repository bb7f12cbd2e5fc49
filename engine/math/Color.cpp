/*
 * Packs the four float channels into one 32-bit word in three byte orders; channelToByte keeps
 * each value within 0 to 255, so the shifted fields cannot overlap.
 */
#include "engine/math/Color.h"

namespace ZEPH
{
std::uint32_t Color::channelToByte(float channel)
{
    if (channel >= 1.0f)
        return 255;
    if (!(channel > 0.0f))
        return 0;
    // Adding 0.5 before truncation rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<std::uint32_t>(channel * 255.0f + 0.5f);
}

std::uint32_t Color::getAsRGBA() const
{
    return channelToByte(r) << 24 | channelToByte(g) << 16 | channelToByte(b) << 8 | channelToByte(a);
}

std::uint32_t Color::getAsARGB() const
{
    return channelToByte(a) << 24 | channelToByte(r) << 16 | channelToByte(g) << 8 | channelToByte(b);
}

std::uint32_t Color::getAsABGR() const
{
    return channelToByte(a) << 24 | channelToByte(b) << 16 | channelToByte(g) << 8 | channelToByte(r);
}
}
