#pragma once

#include <cstdint>

namespace QUADRON
{
// Microseconds of the engine timer for the debug text, written by the tessellation thread
// (the stage fields, inside a frame's stages) and by the client world object (the waits).
// Read on the main thread after the frame's end-of-tick wait.
struct TessTimings
{
    std::int64_t counterA = 0;
    std::int64_t counterB = 0;
    std::int64_t stage1Start = 0;
    std::int64_t stage1End = 0;
    std::int64_t stage1Cost = 0;
    std::int64_t stage2Cost = 0;
    std::int64_t stage3Cost = 0;
    std::int64_t stage4Cost = 0;
    std::int64_t endStageCost = 0;
    std::int64_t counterC = 0;
    std::int64_t waitStart = 0;
    std::int64_t waitEnd = 0;
    std::int64_t extraWaitStart = 0;
    std::int64_t extraWaitEnd = 0;
};
}
