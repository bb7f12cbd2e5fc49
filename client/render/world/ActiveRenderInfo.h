#pragma once

namespace QUADRON
{
class Quadron;

// The axes of camera-facing quads for the frame being drawn, from the camera's yaw and pitch:
// horizontal (horizontalX, 0, horizontalZ), vertical (verticalX, verticalY, verticalZ). The
// render world refreshes them once a frame; main thread.
class ActiveRenderInfo
{
public:
    // The camera angles at partial 1; the mirrored view (in front of the player) flips the
    // horizontal axis.
    static void updateRenderInfo(const Quadron& clientWorld, bool mirrored);
    static void updateRenderInfo(float yawDegrees, float pitchDegrees, bool mirrored);

    static inline float horizontalX = 0.0f;
    static inline float verticalY = 0.0f;
    static inline float horizontalZ = 0.0f;
    static inline float verticalX = 0.0f;
    static inline float verticalZ = 0.0f;
};
}
