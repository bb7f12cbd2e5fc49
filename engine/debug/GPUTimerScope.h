#pragma once

#include "engine/debug/GPUTimer.h"

namespace ZEPH
{
// A GPU timer section from here to the end of the block, only while GPU timing is on.
class GPUTimerScope
{
public:
    explicit GPUTimerScope(const char* label) : m_bOpen(GPUTimer::IsActive())
    {
        if (m_bOpen)
            GPUTimer::Begin(label);
    }
    ~GPUTimerScope()
    {
        if (m_bOpen)
            GPUTimer::End();
    }
    GPUTimerScope(const GPUTimerScope&) = delete;
    GPUTimerScope& operator=(const GPUTimerScope&) = delete;

private:
    bool m_bOpen;
};
}
