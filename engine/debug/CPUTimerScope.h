#pragma once

#include "engine/debug/CPUTimer.h"

namespace ZEPH
{
// A CPU timer section from here to the end of the block, only while CPU timing is on.
class CPUTimerScope
{
public:
    explicit CPUTimerScope(const char* label) : m_bOpen(CPUTimer::IsActive())
    {
        if (m_bOpen)
            CPUTimer::Begin(label);
    }
    ~CPUTimerScope()
    {
        if (m_bOpen)
            CPUTimer::End();
    }
    CPUTimerScope(const CPUTimerScope&) = delete;
    CPUTimerScope& operator=(const CPUTimerScope&) = delete;

private:
    bool m_bOpen;
};
}
