#include "client/world/WorldProvider.h"

#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
float sinTableEntry(float index)
{
    ZEPH::Math::BuildSinTable();
    return ZEPH::Math::SinTable()[static_cast<int>(index) & 0xFFFF];
}
}

float WorldProvider::tableSin(float x) { return sinTableEntry(x * ZEPH::Math::SIN_TABLE_SCALE); }

float WorldProvider::tableCos(float x) { return sinTableEntry(x * ZEPH::Math::SIN_TABLE_SCALE + 16384.0f); }

float WorldProvider::getCelestialAngle(std::int64_t worldTime, float partialTicks) const
{
    float b = (static_cast<float>(worldTime % kTicksPerDay) + partialTicks) * 4.1666666e-5f;
    b = b >= 0.25f ? b - 0.25f : b + 0.75f;
    if (b > 1.0f)
        b -= 1.0f;
    const float eased = 0.5f - std::cos(b * ZEPH::Math::PI) * 0.5f;
    return b + (eased - b) * 0.33333334f;
}

const float* WorldProvider::getSunriseColor(float celestialAngle, float)
{
    const float c = tableCos(celestialAngle * ZEPH::Math::TWO_PI);
    if (c < -0.4f || c > 0.4f)
        return nullptr;
    const float f = c * 1.25f + 0.5f;
    const float s = tableSin(f * ZEPH::Math::PI);
    const float a = 1.0f - (1.0f - s) * 0.99f;
    m_sunriseColor[0] = f * 0.3f + 0.7f;
    m_sunriseColor[1] = f * f * 0.7f + 0.2f;
    m_sunriseColor[2] = 0.2f;
    m_sunriseColor[3] = a * a;
    return m_sunriseColor;
}

ZEPH::Color WorldProvider::getFogColor(float celestialAngle, float) const
{
    const float c = tableCos(celestialAngle * ZEPH::Math::TWO_PI);
    const float f = std::clamp(c * 2.0f + 0.5f, 0.0f, 1.0f);
    return ZEPH::Color(f * 0.70776474f + 0.04517647f, f * 0.7962353f + 0.05082353f, f * 0.91f + 0.09f, 1.0f);
}
}
