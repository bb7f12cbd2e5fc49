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
        : m_bGpu(timers == CpuAndGpu)
    {
        if (CPUTimer::IsActive())
            CPUTimer::Begin(label);
        if (m_bGpu && GPUTimer::IsActive())
            GPUTimer::Begin(label);
    }
    // The timers' End does nothing while off: asked here first, a frame without timing makes no
    // calls for its scopes.
    ~StageTiming()
    {
        if (m_bGpu && GPUTimer::IsActive())
            GPUTimer::End();
        if (CPUTimer::IsActive())
            CPUTimer::End();
    }
    StageTiming(const StageTiming&) = delete;
    StageTiming& operator=(const StageTiming&) = delete;

private:
    bool m_bGpu;
};
}
