/*
 * Hands out one replaceable time source: an installed clock comes first, otherwise a clock over
 * the engine timer is built on first need.
 */
#include "logic/voxel/server/VoxelClock.h"

#include "engine/debug/Timer.h"
#include "platform/thread/Thread.h"

#include <atomic>

namespace QUADRON
{
namespace
{
class EngineTimerClock : public VoxelClock
{
public:
    std::uint32_t milliseconds() override { return static_cast<std::uint32_t>(timer().getMilliseconds()); }
    std::uint32_t microseconds() override { return static_cast<std::uint32_t>(timer().getMicroseconds()); }
    void sleepMilliseconds(std::uint32_t milliseconds) override { Platform::Thread::sleepMilliseconds(milliseconds); }

private:
    ZEPH::Timer& timer()
    {
        // Looked up at each reading, so a root timer that appears later takes over from
        // m_ownTimer.
        if (ZEPH::Timer* root = ZEPH::Timer::Instance())
            return *root;
        return m_ownTimer;
    }

    ZEPH::Timer m_ownTimer;
};

std::atomic<VoxelClock*> g_installedClock{nullptr};
}

VoxelClock& VoxelClock::get()
{
    if (VoxelClock* clock = g_installedClock.load(std::memory_order_acquire))
        return *clock;
    static EngineTimerClock s_engineClock;
    return s_engineClock;
}

void VoxelClock::install(VoxelClock* clock)
{
    // Release pairs with the acquire in get(): a thread that sees the pointer also sees the clock
    // fully constructed.
    g_installedClock.store(clock, std::memory_order_release);
}
}
