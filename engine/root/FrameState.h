#pragma once

namespace ZEPH
{
// The per-frame state that the client's render tick reports and the debug overlay shows.
struct FrameState
{
    // Frames per second of the last frame alone.
    float instantFPS = 0.0f;

    // A zero or negative duration counts as one nanosecond.
    void setFrameTime(float seconds) { instantFPS = 1.0f / (seconds > 0.000000001f ? seconds : 0.000000001f); }
};
}
