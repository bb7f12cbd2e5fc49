#pragma once

#include <cstdint>

namespace QUADRON
{
// The engine timer as the voxel pools and the voxel server read it: 32-bit milliseconds for the
// pools' priority stamps and waits, the low 32 bits of the microseconds for the server's
// time-spread budget, and the waits' sleeps. Tests install a clock of their own, before they
// start a pool, so that time passes only when they say.
class VoxelClock
{
public:
    virtual ~VoxelClock() = default;

    virtual std::uint32_t milliseconds() = 0;
    virtual std::uint32_t microseconds() = 0;
    virtual void sleepMilliseconds(std::uint32_t milliseconds) = 0;

    // The installed clock, or the one over the engine timer (the root's, or one of its own
    // started at first use while there is no root).
    static VoxelClock& get();
    // Null returns to the engine timer. The caller keeps the clock alive while it is installed.
    static void install(VoxelClock* clock);
};
}
