#pragma once

#include "engine/debug/CPUTimer.h"
#include "engine/debug/GPUTimer.h"

namespace GameClient
{
// A named area of the CPU timer, and with withGpu of the GPU timer, for the scope's life;
// opened only while the timer measures, closed only when opened.
class TimerArea
{
public:
    explicit TimerArea(const char* name, bool withGpu = false)
        : m_bCpu(ZEPH::CPUTimer::IsActive())
        , m_bGpu(withGpu && ZEPH::GPUTimer::IsActive())
    {
        if (m_bCpu)
            ZEPH::CPUTimer::Begin(name);
        if (m_bGpu)
            ZEPH::GPUTimer::Begin(name);
    }
    ~TimerArea()
    {
        if (m_bGpu)
            ZEPH::GPUTimer::End();
        if (m_bCpu)
            ZEPH::CPUTimer::End();
    }
    TimerArea(const TimerArea&) = delete;
    TimerArea& operator=(const TimerArea&) = delete;

private:
    bool m_bCpu;
    bool m_bGpu;
};
}
