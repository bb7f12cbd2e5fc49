#pragma once

#include "engine/debug/CPUTimer.h"
#include "engine/debug/SwitchableProfiler.h"

namespace LUA_REGISTER
{
// The profiler scope and CPU timer section, named after the script function, around one call of
// the program into scripts. The timer keeps the name until the frame ends: pass a literal.
class ScriptCallScope
{
public:
    explicit ScriptCallScope(const char* functionName)
        : m_profiler(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Scope, functionName)
        , m_bTimed(ZEPH::CPUTimer::IsActive())
    {
        if (m_bTimed)
            ZEPH::CPUTimer::Begin(functionName);
    }
    ~ScriptCallScope()
    {
        if (m_bTimed)
            ZEPH::CPUTimer::End();
    }
    ScriptCallScope(const ScriptCallScope&) = delete;
    ScriptCallScope& operator=(const ScriptCallScope&) = delete;

private:
    ZEPH::SwitchableProfiler m_profiler;
    bool m_bTimed;
};
}
