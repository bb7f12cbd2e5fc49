#include "logic/taskqueue/SystemProxy.h"

#include "engine/debug/SwitchableProfiler.h"
#include "platform/profiler/FrameProfiler.h"
#include "platform/thread/Thread.h"

namespace QUADRON
{
void SystemProxy::Sleep(std::int32_t milliseconds)
{
    ZEPH_PROFILE_FUNCTION();
    if (ZEPH::SwitchableProfiler::IsEnabled())
    {
        static const Platform::FrameProfiler::EventDescription* const s_timeTag =
            Platform::FrameProfiler::sharedDescription("time", __FILE__, __LINE__, 0, 0);
        Platform::FrameProfiler::attachTag(*s_timeTag, static_cast<std::uint32_t>(milliseconds));
    }
    // Linux sleeps to the millisecond without a change of the system timer's resolution.
    if (milliseconds > 0)
        Platform::Thread::sleepMilliseconds(static_cast<std::uint32_t>(milliseconds));
}
}
