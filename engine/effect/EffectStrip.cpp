/*
 * Gives the strip layers a side direction for a line, the indices that join vertex pairs into
 * quads, and the camera position to face.
 */
#include "engine/effect/EffectStrip.h"

#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectSystem.h"
#include "engine/scene/Camera.h"

#include <cmath>

namespace ZEPH
{
Vector3 stripPerpendicular(const Vector3& v)
{
    // The cross product of v with a parallel axis is zero and has no direction, hence X near the
    // vertical; the 0.99 test expects a unit v.
    Vector3 perpendicular = std::fabs(v.y) > 0.99f ? v.cross(Vector3::UNIT_X) : v.cross(Vector3::UNIT_Y);
    perpendicular.normalise();
    return perpendicular;
}

void writeStripIndices(std::uint16_t* indices, std::uint16_t first, std::uint32_t quadCount)
{
    for (std::uint32_t j = 0; j < quadCount; ++j)
    {
        // With first 10, quad 1 has b = 12 and the triangles 14, 12, 13 and 15, 14, 13.
        const auto b = static_cast<std::uint16_t>(first + 2 * j);
        std::uint16_t* quad = indices + 6 * j;
        quad[0] = static_cast<std::uint16_t>(b + 2);
        quad[1] = b;
        quad[2] = static_cast<std::uint16_t>(b + 1);
        quad[3] = static_cast<std::uint16_t>(b + 3);
        quad[4] = static_cast<std::uint16_t>(b + 2);
        quad[5] = static_cast<std::uint16_t>(b + 1);
    }
}

Vector3 stripCameraPosition(const EffectLayer& layer)
{
    const Camera* camera = layer.getEffect() != nullptr ? layer.getEffect()->getCurrentCamera() : nullptr;
    return camera != nullptr ? camera->getPosition() : Vector3(0.0f);
}
}
