#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>
#include <vector>

namespace QUADRON
{
using SkyQuad = std::array<ZEPH::Vector3, 4>;
// A sky plane at that height: 13 x 13 quads of 64 from -384 to 448 on x and z, wound upwards, or
// downwards when reversed.
std::vector<SkyQuad> skyPlaneQuads(float height, bool reversed);

// A disc of the sky with its texture's corners.
struct TexturedSkyQuad
{
    SkyQuad corners;
    std::array<ZEPH::Vector2, 4> uvs;
};
// The sun: 60 wide at 100 above, the whole image.
TexturedSkyQuad sunQuad();
// The moon: 40 wide at 100 below, one phase of the 4 x 2 grid of phases.
TexturedSkyQuad moonQuad();

// The lower sky plane's colour: a darker, bluer copy of the sky colour, opaque.
ZEPH::Color lowerSkyPlaneColour(const ZEPH::Color& sky);
// The lower sky plane's height: 16 above the horizon, never above -1.
float lowerSkyPlaneHeight(float horizon);
// The sun's and moon's orientation for a sun angle in 0..1: a quarter turn about y, then the
// angle's turn about x.
ZEPH::Quaternion sunAndMoonOrientation(float sunAngle);
// The glow's orientation: it faces the side of the sky the sun sets or rises on.
ZEPH::Quaternion sunriseGlowOrientation(float sunAngleRadians);

struct GlowVertex
{
    ZEPH::Vector3 position;
    // Bytes in memory order, red first.
    std::uint32_t colour;
};
static constexpr std::size_t GlowFanVertices = 18;
// The glow fan for a sunrise colour: the centre in the colour, then 17 rim points around it in the
// colour with alpha 0, bent back by the colour's alpha.
std::array<GlowVertex, GlowFanVertices> sunriseGlowFan(const float colour[4]);
}
