/*
 * Opens the timer section and the profiler scope for one script call, each behind its own test
 * where recording is optional.
 */
#include "engine/script/ScriptCallScope.h"

namespace LUA_REGISTER
{
void ScriptCallScope::open(const char* functionName, TagSlot& tagSlot)
{
    // The timer section opens before the profiler scope.
    if (ZEPH::CPUTimer::IsActive())
        ZEPH::CPUTimer::Begin(ZEPH::CPUTimer::internName(functionName));
    m_profiler.emplace(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Scope, functionName);
    // The timer alone may have brought control here, with the profiler off.
    if (ZEPH::SwitchableProfiler::IsEnabled())
    {
        if (tagSlot == nullptr)
            tagSlot = Platform::FrameProfiler::createDescription("Lua", __FILE__, __LINE__, 0, 0, 0);
        Platform::FrameProfiler::attachTag(*tagSlot, 0);
    }
}
}
