#pragma once

#include "engine/debug/CPUTimer.h"
#include "engine/debug/GPUTimer.h"

namespace ZEPH
{
// A timing scope of the stages over a label that lives for the process: the CPU timer's, and
// the GPU timer's too when asked, each opened only while its timing is on.
class StageTiming
{
public:
    enum Timers
    {
        CpuOnly,
        CpuAndGpu
    };

    explicit StageTiming(const char* label, Timers timers = CpuAndGpu)
        : m_bCpu(CPUTimer::IsActive()), m_bGpu(timers == CpuAndGpu && GPUTimer::IsActive())
    {
        if (m_bCpu)
            CPUTimer::Begin(label);
        if (m_bGpu)
            GPUTimer::Begin(label);
    }
    // Ends what the scope began, so a frame without timing makes no calls for its scopes.
    ~StageTiming()
    {
        if (m_bGpu)
            GPUTimer::End();
        if (m_bCpu)
            CPUTimer::End();
    }
    // Whether any scope of the frame records: the timers switch only between frames.
    static bool timesTheFrame() { return CPUTimer::IsActive() || GPUTimer::IsActive(); }
    StageTiming(const StageTiming&) = delete;
    StageTiming& operator=(const StageTiming&) = delete;

private:
    bool m_bCpu;
    bool m_bGpu;
};
}
