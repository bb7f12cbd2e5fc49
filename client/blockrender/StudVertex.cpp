/*
 * Describes the stud vertex layouts to the renderer and converts colour channels to bytes.
 * Elements follow the field order of the vertex structs, so the two must change together.
 */
#include "client/blockrender/StudVertex.h"

#include "engine/image/PixelFormat.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
// Vertex semantics by attribute: "inPosition", "inColor", "inColor1".
constexpr std::uint16_t kPosition = 0;
constexpr std::uint16_t kColour = 2;
constexpr std::uint16_t kColour1 = 3;
}

ZEPH::RenderInput::VertexElements studListElements()
{
    return {{kPosition, ZEPH::PF_RGB32_FLOAT}, {kColour, ZEPH::PF_RGBA8_UNORM}, {kColour1, ZEPH::PF_RGBA8_UNORM}};
}

ZEPH::RenderInput::VertexElements studMeshElements()
{
    return {{kPosition, ZEPH::PF_RGBA32_FLOAT}, {kColour, ZEPH::PF_RGBA8_UNORM}, {kColour1, ZEPH::PF_RGBA8_UNORM}};
}

std::uint8_t studColourByteRounded(float channel)
{
    // Clamped before the cast, which is undefined for floats outside the byte range; 0.5 gives
    // 127.5, stored as 128.
    return static_cast<std::uint8_t>(std::clamp(std::roundf(channel * 255.0f), 0.0f, 255.0f));
}

std::uint8_t studColourByteTruncated(float channel)
{
    // Here 0.5 gives 127.
    return static_cast<std::uint8_t>(std::clamp(std::truncf(channel * 255.0f), 0.0f, 255.0f));
}
}
