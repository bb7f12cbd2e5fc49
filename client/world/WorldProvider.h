#pragma once

#include "engine/math/Color.h"

#include <cstdint>

namespace QUADRON
{
// The sky calculator of the client world: where the sun stands in the day for a world time, and
// the colours that follow from it (the sunrise glow near the horizon and the fog).
class WorldProvider
{
public:
    static constexpr std::int64_t kTicksPerDay = 24000;

    WorldProvider() = default;
    WorldProvider(const WorldProvider&) = delete;
    WorldProvider& operator=(const WorldProvider&) = delete;

    // In [0, 1): 0 is noon, 0.5 midnight.
    float getCelestialAngle(std::int64_t worldTime, float partialTicks) const;
    // The glow colour written into the provider's own buffer; null when the sun is too far from
    // the horizon for any glow.
    const float* getSunriseColor(float celestialAngle, float partialTicks);
    ZEPH::Color getFogColor(float celestialAngle, float partialTicks) const;

    // The engine's sine table at (int)(x * 65536 / 2pi), and a quarter turn on for the cosine.
    static float tableSin(float x);
    static float tableCos(float x);

private:
    float m_sunriseColor[4] = {};
};
}
