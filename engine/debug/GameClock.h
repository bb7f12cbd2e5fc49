#pragma once

#include <cstdint>

namespace ZEPH
{
// The one clock that everything that moves in the game reads: the logic tick, the sky's time,
// clouds, animations, effects and the frame's length. Normally the engine timer's wall time;
// in a counted run it stands still within a frame and steps by a fixed frame time between
// frames, so that frame N shows the same on a fast machine as on a loaded one. Work budgets
// measure real time and do not read it.
class GameClock
{
public:
    // From now on the clock steps by stepNanoseconds per advanceFrame, from zero; 0 returns it
    // to wall time.
    static void setFixedStep(std::int64_t stepNanoseconds);
    static bool isFixedStep();
    // One frame of a fixed-step run has passed; nothing on wall time.
    static void advanceFrame();

    static std::int64_t nanoseconds();
    static std::int64_t microseconds() { return nanoseconds() / 1000; }
    static std::int64_t milliseconds() { return nanoseconds() / 1000000; }
};
}
