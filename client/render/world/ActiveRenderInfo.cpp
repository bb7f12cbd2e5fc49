/*
 * Turns the camera's yaw and pitch into the two axes that camera-facing quads are spanned by, kept
 * in static members that hold until the next update.
 */
#include "client/render/world/ActiveRenderInfo.h"

#include "client/world/Quadron.h"
#include "engine/debug/SwitchableProfiler.h"

#include <cmath>

namespace QUADRON
{
void ActiveRenderInfo::updateRenderInfo(const Quadron& clientWorld, bool mirrored)
{
    // A camera transition blends from its start; the quads follow where it is heading.
    updateRenderInfo(clientWorld.viewerRenderYaw(1.0f), clientWorld.viewerRenderPitch(1.0f), mirrored);
}

void ActiveRenderInfo::updateRenderInfo(float yawDegrees, float pitchDegrees, bool mirrored)
{
    ZEPH_PROFILE_NAMED("QUADRON::ActiveRenderInfo::updateRenderInfo");
    constexpr float degreesToRadians = 0.017453292f;
    const float yaw = yawDegrees * degreesToRadians;
    const float pitch = pitchDegrees * degreesToRadians;
    const float side = mirrored ? -1.0f : 1.0f;
    // Equals sin(pitch), since cos(a + 90 degrees) is -sin(a).
    const float sinPitch = -std::cos(pitch + 1.5707964f);
    horizontalX = side * std::cos(yaw);
    verticalY = std::cos(pitch);
    horizontalZ = side * std::sin(yaw);
    // Needs the horizontal axis set above. That axis already carries side, so the second factor
    // cancels it and mirroring leaves the vertical axis unchanged.
    verticalX = -horizontalZ * sinPitch * side;
    verticalZ = horizontalX * sinPitch * side;
}
}
