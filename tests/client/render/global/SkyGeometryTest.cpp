/*
 * Calls the sky's geometry functions directly and compares what they return: the two flat planes,
 * the sun and moon quads, the lower plane's colour and height, the turns of the sun, moon and
 * glow, and the glow's fan. Some expectations are written out in the tests; the rest come from the
 * SkyModel tables, walked one case at a time with a trace that names the failing case. No renderer
 * and no shared state is involved, so the tests do not depend on their order.
 */
#include "client/render/global/SkyGeometry.h"

#include "tests/client/render/global/SkyModelExpect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{
using QUADRON::GlowFanVertices;
using ZEPH::Vector3;

Vector3 toVector3(const float (&v)[3]) { return {v[0], v[1], v[2]}; }

// The tolerance suits vectors about 100 long, where it is one part in 100,000: loose enough for
// the rounding of a quaternion turn, tight enough to show a wrong angle.
void expectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// The y part of the cross product of two edges from corner 0, so its sign tells which way the quad
// is wound. Edges (0, 0, 64) and (64, 0, 64) give 64 * 64 - 0 * 64 = 4096, a normal pointing up;
// swapping them gives -4096.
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
        // From -384 to 448 is 832 units, which is 13 quads of 64 along each axis, and 13 * 13 =
        // 169.
        const std::vector<QUADRON::SkyQuad> quads = QUADRON::skyPlaneQuads(height, reversed);
        ASSERT_EQ(quads.size(), 169u);
        float low = 1e9f;
        float high = -1e9f;
        for (const QUADRON::SkyQuad& quad : quads)
        {
            // The reversed plane must face up and the other one down, so from between them both
            // show their front. The comparison is strict, so a quad without area fails too.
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
    // One phase is a quarter of the image wide and half of it high, here the cell at the UV
    // origin.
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
    for (const SkyModel::LowerPlaneColourCase& c : SkyModel::LowerPlaneColours)
    {
        SCOPED_TRACE(testing::Message() << c.sky[0] << ", " << c.sky[1] << ", " << c.sky[2] << ", " << c.sky[3]);
        const ZEPH::Color lower = QUADRON::lowerSkyPlaneColour(ZEPH::Color(c.sky[0], c.sky[1], c.sky[2], c.sky[3]));
        EXPECT_FLOAT_EQ(lower.r, c.lower[0]);
        EXPECT_FLOAT_EQ(lower.g, c.lower[1]);
        EXPECT_FLOAT_EQ(lower.b, c.lower[2]);
        EXPECT_FLOAT_EQ(lower.a, c.lower[3]);
    }
    for (const SkyModel::LowerPlaneHeightCase& c : SkyModel::LowerPlaneHeights)
    {
        SCOPED_TRACE(c.horizon);
        EXPECT_FLOAT_EQ(QUADRON::lowerSkyPlaneHeight(c.horizon), c.height);
    }
}

// The sun quad sits at +100 on y and the moon at -100: noon puts the sun overhead, the quarter
// angles put it on the horizon (west first), and the moon always opposite.
TEST(SkyGeometry, SunAndMoonTurnAboutTheEastWestAxis)
{
    for (const SkyModel::SunAndMoonCase& c : SkyModel::SunAndMoon)
    {
        SCOPED_TRACE(c.angle);
        const ZEPH::Quaternion q = QUADRON::sunAndMoonOrientation(c.angle);
        // Compared part by part, so the sign counts: q and -q are the same turn, but just the
        // model's one passes. The turned vectors below check the effect itself.
        SkyModel::expectNear(q, c.orientation);
        expectNear(q * Vector3(0, 100, 0), toVector3(c.sun));
        expectNear(q * Vector3(0, -100, 0), toVector3(c.moon));
    }
}

TEST(SkyGeometry, GlowFanHasItsCentreInTheColourAndAClearRim)
{
    const auto fan = QUADRON::sunriseGlowFan(SkyModel::SunriseColour);
    // Stops the test on a size mismatch, before the loop indexes the fan and the table side by
    // side.
    ASSERT_EQ(fan.size(), std::size(SkyModel::GlowFan));
    for (std::size_t i = 0; i < GlowFanVertices; ++i)
    {
        SCOPED_TRACE(i);
        const SkyModel::GlowVertexCase& expected = SkyModel::GlowFan[i];
        expectNear(fan[i].position, toVector3(expected.position));
        // The colour's bytes as they lie in memory.
        std::uint8_t bytes[4];
        std::memcpy(bytes, &fan[i].colour, sizeof(bytes));
        for (std::size_t channel = 0; channel < 4; ++channel)
            EXPECT_EQ(bytes[channel], expected.colour[channel]) << "channel " << channel;
    }
}

TEST(SkyGeometry, GlowFacesTheSideOfTheSetOrRisingSun)
{
    for (const SkyModel::GlowOrientationCase& c : SkyModel::GlowOrientations)
    {
        SCOPED_TRACE(c.radians);
        const ZEPH::Quaternion q = QUADRON::sunriseGlowOrientation(c.radians);
        SkyModel::expectNear(q, c.orientation);
        // The fan's centre at +100 on y points along the horizon.
        expectNear(q * Vector3(0, 100, 0), toVector3(c.centre));
    }
}
}
