#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <cstring>

namespace ZEPH
{
class Camera;
}

namespace QUADRON
{
// What the world's texts and bars share: the frame that turns a flat text toward the camera
// and the writing of their quads into the object render batches.
//
// Textured vertex, 24 bytes (font and standard renderables):
//   byte 0   3 x float  world position
//   byte 12  uint32     colour: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31
//   byte 16  2 x float  u, v
// Coloured vertex, 16 bytes (widget renderables): position as above, colour at byte 12.
namespace BillboardQuads
{
// The flat frame lies this far along its third axis.
constexpr float PlaneOffset = 0.072f;
// A direction steeper than this (|y|) faces nothing sensibly.
constexpr float SteepLimit = 0.95f;

// The camera's view direction, normalised when it has a length.
ZEPH::Vector3 viewDirection(const ZEPH::Camera& camera);

// Identity with the translation, turned so that its Z axis follows the direction: the yaw and
// pitch of the shortest turn from (0, 0, 1) onto it; the front view turns the yaw by half a turn
// and negates the pitch.
ZEPH::Matrix4 facingMatrix(const ZEPH::Vector3& position, const ZEPH::Vector3& direction, bool frontView = false);

// Identity with the translation, turned about Y by yaw + 180 degrees after a turn about X by
// -pitch: a flat item a script or the camera angles orient. The front view turns the yaw by a
// further half turn and negates the pitch.
ZEPH::Matrix4 turnedMatrix(const ZEPH::Vector3& position, float yawDegrees, float pitchDegrees, bool frontView);

// The size factor of a world text at a distance from the camera: base out to 8 units, growing
// by 1 every 12 units beyond.
inline float distanceScale(float distance, float base)
{
    return (distance > 8.0f ? distance - 8.0f : 0.0f) / 12.0f + base;
}

// The three axis rows times k.
void scaleAxes(ZEPH::Matrix4& matrix, float k);

// A point of the flat frame in the world: translation + X·x + Y·y + Z·PlaneOffset.
struct FramePoints
{
    explicit FramePoints(const ZEPH::Matrix4& matrix)
        : xAxis(matrix.m[0], matrix.m[1], matrix.m[2])
        , yAxis(matrix.m[4], matrix.m[5], matrix.m[6])
        , origin(ZEPH::Vector3(matrix.m[12], matrix.m[13], matrix.m[14]) +
                 ZEPH::Vector3(matrix.m[8], matrix.m[9], matrix.m[10]) * PlaneOffset)
    {
    }

    ZEPH::Vector3 at(float x, float y) const { return origin + xAxis * x + yAxis * y; }

    ZEPH::Vector3 xAxis;
    ZEPH::Vector3 yAxis;
    ZEPH::Vector3 origin;
};

inline std::uint8_t* writeTexturedVertex(std::uint8_t* out, const ZEPH::Vector3& position, std::uint32_t colour,
                                         float u, float v)
{
    const float values[3] = {position.x, position.y, position.z};
    const float uv[2] = {u, v};
    std::memcpy(out, values, 12);
    std::memcpy(out + 12, &colour, 4);
    std::memcpy(out + 16, uv, 8);
    return out + 24;
}

inline std::uint8_t* writeColouredVertex(std::uint8_t* out, const ZEPH::Vector3& position, std::uint32_t colour)
{
    const float values[3] = {position.x, position.y, position.z};
    std::memcpy(out, values, 12);
    std::memcpy(out + 12, &colour, 4);
    return out + 16;
}

// The corner colours of a textured quad, packed.
struct QuadColours
{
    std::uint32_t bottomLeft;
    std::uint32_t bottomRight;
    std::uint32_t topRight;
    std::uint32_t topLeft;
};

// One quad of the rectangle (x, y, width, height): bottom-left (u0, v1), bottom-right (u1, v1),
// top-right (u1, v0), top-left (u0, v0), v0 being the top edge's.
inline void writeTexturedQuad(std::uint8_t* out, const FramePoints& frame, float x, float y, float width,
                              float height, const QuadColours& colours, float u0, float v0, float u1, float v1)
{
    const ZEPH::Vector3 bottomLeft = frame.at(x, y);
    const ZEPH::Vector3 across = frame.xAxis * width;
    const ZEPH::Vector3 up = frame.yAxis * height;
    out = writeTexturedVertex(out, bottomLeft, colours.bottomLeft, u0, v1);
    out = writeTexturedVertex(out, bottomLeft + across, colours.bottomRight, u1, v1);
    out = writeTexturedVertex(out, bottomLeft + across + up, colours.topRight, u1, v0);
    writeTexturedVertex(out, bottomLeft + up, colours.topLeft, u0, v0);
}

// The next free quad of a quad renderable, counted as taken; null when it is full.
template <typename Renderable>
std::uint8_t* takeQuad(Renderable& renderable)
{
    if (renderable.quads == nullptr || renderable.quadCount >= renderable.quadCapacity)
        return nullptr;
    return renderable.quads + std::uint32_t(renderable.quadCount++) * Renderable::QuadBytes;
}
}
}
