#pragma once

#include "engine/debug/CPUTimer.h"
#include "engine/debug/SwitchableProfiler.h"
#include "platform/profiler/FrameProfiler.h"

#include <optional>

namespace LUA_REGISTER
{
// The CPU timer section and the profiler scope, named after the script function, around one
// call of the program into scripts. The timer keeps an interned copy of the name, so any text
// will do; it begins only while the timer records and always ends. While the profiler is on, the
// scope's event carries the tag "Lua", whose description the caller keeps in tagSlot (made on
// first use, then kept for the process). While neither records, as nearly always, opening costs
// one test.
class ScriptCallScope
{
public:
    using TagSlot = const Platform::FrameProfiler::EventDescription*;

    explicit ScriptCallScope(const char* functionName) : ScriptCallScope(functionName, callerTag()) {}
    ScriptCallScope(const char* functionName, TagSlot& tagSlot)
    {
        if (ZEPH::CPUTimer::IsActive() || ZEPH::SwitchableProfiler::IsEnabled()) [[unlikely]]
            open(functionName, tagSlot);
    }
    // The timer section closes before the profiler scope.
    ~ScriptCallScope() { ZEPH::CPUTimer::End(); }
    ScriptCallScope(const ScriptCallScope&) = delete;
    ScriptCallScope& operator=(const ScriptCallScope&) = delete;

private:
    // Out of line, so that the test above stays all that is inlined at each call site.
    void open(const char* functionName, TagSlot& tagSlot);

    // The tag of the sites that keep none of their own.
    static TagSlot& callerTag()
    {
        static TagSlot slot = nullptr;
        return slot;
    }

    // Made only while the timer or the profiler records.
    std::optional<ZEPH::SwitchableProfiler> m_profiler;
};
}
