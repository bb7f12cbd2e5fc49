#include "client/render/global/SkyGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using QUADRON::GlowFanVertices;
using ZEPH::Vector3;

void expectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

float normalY(const QUADRON::SkyQuad& quad)
{
    const Vector3 u = quad[1] - quad[0];
    const Vector3 v = quad[2] - quad[0];
    return u.z * v.x - u.x * v.z;
}

TEST(SkyGeometry, SkyPlanesHold169QuadsFromMinus384To448WoundApart)
{
    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed);
        const float height = reversed ? -16.0f : 16.0f;
        const std::vector<QUADRON::SkyQuad> quads = QUADRON::skyPlaneQuads(height, reversed);
        ASSERT_EQ(quads.size(), 169u);
        float low = 1e9f;
        float high = -1e9f;
        for (const QUADRON::SkyQuad& quad : quads)
        {
            EXPECT_GT(reversed ? normalY(quad) : -normalY(quad), 0.0f);
            for (const Vector3& corner : quad)
            {
                EXPECT_EQ(corner.y, height);
                low = std::min({low, corner.x, corner.z});
                high = std::max({high, corner.x, corner.z});
            }
            EXPECT_EQ(std::abs(quad[2].x - quad[0].x), 64.0f);
            EXPECT_EQ(std::abs(quad[2].z - quad[0].z), 64.0f);
        }
        EXPECT_EQ(low, -384.0f);
        EXPECT_EQ(high, 448.0f);
    }
}

TEST(SkyGeometry, SunTakesTheWholeImageAndTheMoonOnePhase)
{
    const QUADRON::TexturedSkyQuad sun = QUADRON::sunQuad();
    const QUADRON::TexturedSkyQuad moon = QUADRON::moonQuad();
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::abs(sun.corners[i].x), 30.0f);
        EXPECT_EQ(sun.corners[i].y, 100.0f);
        EXPECT_EQ(std::abs(sun.corners[i].z), 30.0f);
        EXPECT_EQ(std::abs(moon.corners[i].x), 20.0f);
        EXPECT_EQ(moon.corners[i].y, -100.0f);
        EXPECT_EQ(std::abs(moon.corners[i].z), 20.0f);
    }
    const ZEPH::Vector2 sunUVs[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const ZEPH::Vector2 moonUVs[] = {{0, 0}, {0.25f, 0}, {0.25f, 0.5f}, {0, 0.5f}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(sun.uvs[i].x, sunUVs[i].x);
        EXPECT_EQ(sun.uvs[i].y, sunUVs[i].y);
        EXPECT_EQ(moon.uvs[i].x, moonUVs[i].x);
        EXPECT_EQ(moon.uvs[i].y, moonUVs[i].y);
    }
    // Both are wound towards the eye between them.
    EXPECT_LT(normalY(sun.corners) * normalY(moon.corners), 0.0f);
}

TEST(SkyGeometry, LowerPlaneIsADarkerBluerSkyAtMostOneBelowZero)
{
    const ZEPH::Color lower = QUADRON::lowerSkyPlaneColour(ZEPH::Color(0.5f, 0.75f, 1.0f, 0.3f));
    EXPECT_FLOAT_EQ(lower.r, 0.14f);
    EXPECT_FLOAT_EQ(lower.g, 0.19f);
    EXPECT_FLOAT_EQ(lower.b, 0.7f);
    EXPECT_FLOAT_EQ(lower.a, 1.0f);
    struct Case
    {
        float horizon;
        float height;
    } cases[] = {{0.0f, -1.0f}, {63.0f, -1.0f}, {-16.0f, -1.0f}, {-20.0f, -4.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.horizon);
        EXPECT_FLOAT_EQ(QUADRON::lowerSkyPlaneHeight(c.horizon), c.height);
    }
}

// The sun quad sits at +100 on y and the moon at -100: noon puts the sun overhead, the quarter
// angles put it on the horizon (west first), and the moon always opposite.
TEST(SkyGeometry, SunAndMoonTurnAboutTheEastWestAxis)
{
    struct Case
    {
        float angle;
        Vector3 sun;
    } cases[] = {{0.0f, {0, 100, 0}}, {0.25f, {-100, 0, 0}}, {0.5f, {0, -100, 0}}, {0.75f, {100, 0, 0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.angle);
        const ZEPH::Quaternion q = QUADRON::sunAndMoonOrientation(c.angle);
        expectNear(q * Vector3(0, 100, 0), c.sun);
        expectNear(q * Vector3(0, -100, 0), -c.sun);
    }
}

TEST(SkyGeometry, GlowFanHasItsCentreInTheColourAndAClearRim)
{
    const float colour[4] = {1.0f, 0.5f, 0.2f, 0.8f};
    const auto fan = QUADRON::sunriseGlowFan(colour);
    ASSERT_EQ(fan.size(), 18u);
    expectNear(fan[0].position, {0, 100, 0});
    // Bytes red first: 255, 128, 51, 204.
    EXPECT_EQ(fan[0].colour, 0xCC3380FFu);
    for (std::size_t i = 1; i < GlowFanVertices; ++i)
    {
        SCOPED_TRACE(i);
        const float angle = float(i - 1) * 3.14159265f / 8.0f;
        expectNear(fan[i].position, {std::sin(angle) * 120, std::cos(angle) * 120, -std::cos(angle) * 32});
        EXPECT_EQ(fan[i].colour, 0x003380FFu);
    }
    // The rim closes on itself.
    expectNear(fan[17].position, fan[1].position);
}

TEST(SkyGeometry, GlowFacesTheSideOfTheSetOrRisingSun)
{
    const ZEPH::Quaternion rising = QUADRON::sunriseGlowOrientation(1.0f);
    const ZEPH::Quaternion setting = QUADRON::sunriseGlowOrientation(-1.0f);
    // The fan's centre at +100 on y points along the horizon, to opposite sides.
    expectNear(rising * Vector3(0, 100, 0), {-100, 0, 0});
    expectNear(setting * Vector3(0, 100, 0), {100, 0, 0});
}
}
