#pragma once

#include "engine/debug/CPUTimer.h"
#include "engine/debug/SwitchableProfiler.h"
#include "platform/profiler/FrameProfiler.h"

namespace LUA_REGISTER
{
// Opens the timer section before the profiler scope does.
struct ScriptCallTimerBegin
{
    explicit ScriptCallTimerBegin(const char* functionName)
    {
        if (ZEPH::CPUTimer::IsActive())
            ZEPH::CPUTimer::Begin(ZEPH::CPUTimer::internName(functionName));
    }
};

// The CPU timer section and the profiler scope, named after the script function, around one
// call of the program into scripts. The timer keeps an interned copy of the name, so any text
// will do; it begins only while the timer records and always ends. While the profiler is on, the
// scope's event carries the tag "Lua", whose description the caller keeps in tagSlot (made on
// first use, then kept for the process).
class ScriptCallScope : private ScriptCallTimerBegin
{
public:
    using TagSlot = const Platform::FrameProfiler::EventDescription*;

    explicit ScriptCallScope(const char* functionName) : ScriptCallScope(functionName, callerTag()) {}
    ScriptCallScope(const char* functionName, TagSlot& tagSlot)
        : ScriptCallTimerBegin(functionName)
        , m_profiler(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Scope, functionName)
    {
        if (ZEPH::SwitchableProfiler::IsEnabled())
            attachLuaTag(tagSlot);
    }
    // The timer section closes before the profiler scope.
    ~ScriptCallScope() { ZEPH::CPUTimer::End(); }
    ScriptCallScope(const ScriptCallScope&) = delete;
    ScriptCallScope& operator=(const ScriptCallScope&) = delete;

private:
    static void attachLuaTag(TagSlot& tagSlot)
    {
        if (tagSlot == nullptr)
            tagSlot = Platform::FrameProfiler::createDescription("Lua", __FILE__, __LINE__, 0, 0, 0);
        Platform::FrameProfiler::attachTag(*tagSlot, 0);
    }
    // The tag of the sites that keep none of their own.
    static TagSlot& callerTag()
    {
        static TagSlot slot = nullptr;
        return slot;
    }

    ZEPH::SwitchableProfiler m_profiler;
};
}
