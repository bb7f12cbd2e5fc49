/*
 * Computes the shapes, colours and turns of the sky as plain values and keeps no state between
 * calls. The sun, moon and glow are laid out around the origin, so a node placed at the viewer's
 * eye puts them around the viewer.
 */
#include "client/render/global/SkyGeometry.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
constexpr float Pi = 3.14159265f;
const ZEPH::Vector3 AxisX{1.0f, 0.0f, 0.0f};
const ZEPH::Vector3 AxisY{0.0f, 1.0f, 0.0f};
const ZEPH::Vector3 AxisZ{0.0f, 0.0f, 1.0f};
}

std::vector<SkyQuad> skyPlaneQuads(float height, bool reversed)
{
    constexpr std::int32_t extent = 384;
    constexpr std::int32_t size = 64;
    std::vector<SkyQuad> quads;
    for (std::int32_t x = -extent; x <= extent; x += size)
        for (std::int32_t z = -extent; z <= extent; z += size)
        {
            const auto x0 = static_cast<float>(x);
            const auto z0 = static_cast<float>(z);
            const auto x1 = static_cast<float>(x + size);
            const auto z1 = static_cast<float>(z + size);
            // The same corners taken the other way round, which turns the quad's face over.
            if (reversed)
                quads.push_back({{{x1, height, z0}, {x0, height, z0}, {x0, height, z1}, {x1, height, z1}}});
            else
                quads.push_back({{{x0, height, z0}, {x1, height, z0}, {x1, height, z1}, {x0, height, z1}}});
        }
    return quads;
}

TexturedSkyQuad sunQuad()
{
    return {{{{-30, 100, -30}, {30, 100, -30}, {30, 100, 30}, {-30, 100, 30}}}, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}};
}

TexturedSkyQuad moonQuad()
{
    // The z order runs opposite to the sun's, because the moon lies below the eye and has to face
    // up.
    return {{{{-20, -100, 20}, {20, -100, 20}, {20, -100, -20}, {-20, -100, -20}}},
            {{{0, 0}, {0.25f, 0}, {0.25f, 0.5f}, {0, 0.5f}}}};
}

ZEPH::Color lowerSkyPlaneColour(const ZEPH::Color& sky)
{
    // The added constants keep the plane from going fully black: a black sky gives (0.04, 0.04,
    // 0.1).
    return {sky.r * 0.2f + 0.04f, sky.g * 0.2f + 0.04f, sky.b * 0.6f + 0.1f, 1.0f};
}

// A horizon of 63 gives min(79, -1) = -1, and a horizon of -40 gives -24.
float lowerSkyPlaneHeight(float horizon) { return std::min(horizon + 16.0f, -1.0f); }

ZEPH::Quaternion sunAndMoonOrientation(float sunAngle)
{
    // The right factor turns a vertex first. Angle 0 leaves the sun straight above, 0.25 brings it
    // level on the x axis, and 0.5 puts it below with the moon above.
    return ZEPH::Quaternion::fromAxisAngle(AxisY, -Pi / 2.0f) *
           ZEPH::Quaternion::fromAxisAngle(AxisX, sunAngle * 2.0f * Pi);
}

ZEPH::Quaternion sunriseGlowOrientation(float sunAngleRadians)
{
    // Angles between pi and two pi have a negative sine and get the half turn, which moves the
    // glow to the opposite side.
    const float flip = std::sin(sunAngleRadians) < 0.0f ? Pi : 0.0f;
    return ZEPH::Quaternion::fromAxisAngle(AxisX, Pi / 2.0f) * ZEPH::Quaternion::fromAxisAngle(AxisZ, flip) *
           ZEPH::Quaternion::fromAxisAngle(AxisZ, Pi / 2.0f);
}

std::array<GlowVertex, GlowFanVertices> sunriseGlowFan(const float colour[4])
{
    std::array<GlowVertex, GlowFanVertices> fan{};
    fan[0] = {{0.0f, 100.0f, 0.0f}, ZEPH::Color(colour[0], colour[1], colour[2], colour[3]).getAsABGR()};
    const std::uint32_t rim = ZEPH::Color(colour[0], colour[1], colour[2], 0.0f).getAsABGR();
    // i runs from 0 to 16 in sixteenths of a turn, so the last rim point repeats the first and
    // closes the ring. With alpha 0.5, i = 0 gives (0, 120, -20) and i = 8 gives about (0, -120,
    // 20).
    for (std::size_t i = 0; i + 1 < GlowFanVertices; ++i)
    {
        const float angle = static_cast<float>(i) * Pi / 8.0f;
        fan[i + 1] = {{std::sin(angle) * 120.0f, std::cos(angle) * 120.0f, -std::cos(angle) * 40.0f * colour[3]}, rim};
    }
    return fan;
}
}
