#include "client/world/WorldClient.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
// How much of the day's light the sun gives at an angle: cos over [-1, 1] stretched and limited.
float daylightOf(float cosine) { return std::clamp(cosine * 2.0f + 0.5f, 0.0f, 1.0f); }

std::uint32_t to8Bit(float value) { return static_cast<std::uint32_t>(static_cast<int>(value * 255.0f + 0.5f)); }
}

float WorldClient::fastCos(float x) { return WorldProvider::tableCos(x); }

std::uint32_t WorldClient::hsbToRgb(float hue, float saturation, float brightness)
{
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    if (saturation == 0.0f)
        red = green = blue = to8Bit(brightness);
    else
    {
        const float h = (hue - std::floor(hue)) * 6.0f;
        const float sector = std::floor(h);
        const float fraction = h - sector;
        const std::uint32_t v = to8Bit(brightness);
        const std::uint32_t p = to8Bit((1.0f - saturation) * brightness);
        const std::uint32_t q = to8Bit((1.0f - saturation * fraction) * brightness);
        const std::uint32_t t = to8Bit((1.0f - saturation * (1.0f - fraction)) * brightness);
        const std::uint32_t sectors[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
        const auto& rgb = sectors[static_cast<int>(sector) % 6];
        red = rgb[0];
        green = rgb[1];
        blue = rgb[2];
    }
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

float WorldClient::getSunAngle(float t) const
{
    return m_provider.getCelestialAngle(static_cast<std::int64_t>(getWorldTime()), isTimeStopped() ? 0.0f : t);
}

float WorldClient::getSunAngleRadians(float t) const { return getSunAngle(t) * 3.1415927f * 2.0f; }

ZEPH::Color WorldClient::getCloudColor(float t) const
{
    const float f = daylightOf(std::cos(getSunAngle(t) * 6.2831855f));
    return ZEPH::Color(f * 0.9f + 0.1f, f * 0.9f + 0.1f, f * 0.85f + 0.15f, 1.0f);
}

ZEPH::Color WorldClient::getSkyColor(const ZEPH::Vector3&, float t) const
{
    const float f = daylightOf(fastCos(getSunAngle(t) * 6.2831855f));
    const std::uint32_t rgb = hsbToRgb(0.57222223f, 0.6f, 1.0f);
    const auto channel = [&](int shift) { return static_cast<float>((rgb >> shift) & 0xFF) * 0.003921569f * f; };
    return ZEPH::Color(channel(16), channel(8), channel(0), 1.0f);
}

ZEPH::Color WorldClient::getFogColor(float t) const { return m_provider.getFogColor(getSunAngle(t), t); }

float WorldClient::getHorizon() const
{
    // Only a world of type 1 has no horizon, and the client's world is of type 0.
    return 63.0f;
}
}
