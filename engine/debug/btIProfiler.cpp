#include "engine/debug/btIProfiler.h"

#include <atomic>

namespace ZEPH
{
namespace
{
std::atomic<btIProfiler*> s_physicsProfiler{nullptr};
}

void setPhysicsProfiler(btIProfiler* profiler)
{
    s_physicsProfiler.store(profiler, std::memory_order_release);
}

btIProfiler* getPhysicsProfiler()
{
    return s_physicsProfiler.load(std::memory_order_acquire);
}
}
