#pragma once

#include "engine/debug/CPUTimer.h"
#include "engine/debug/SwitchableProfiler.h"
#include "logic/physics/IteratorInvalidationChecker.h"

namespace QUADRON
{
// A CPU timer section of the physics code for the lifetime of the scope, taken only while CPU
// timing is on. The timer keeps the label until the frame ends: pass a literal.
class PhysicsCpuTiming
{
public:
    explicit PhysicsCpuTiming(const char* label)
        : m_bTimed(ZEPH::CPUTimer::IsActive())
    {
        if (m_bTimed)
            ZEPH::CPUTimer::Begin(label);
    }
    ~PhysicsCpuTiming()
    {
        if (m_bTimed)
            ZEPH::CPUTimer::End();
    }
    PhysicsCpuTiming(const PhysicsCpuTiming&) = delete;
    PhysicsCpuTiming& operator=(const PhysicsCpuTiming&) = delete;

private:
    bool m_bTimed;
};

// What every query of a physics world runs inside: an iteration scope (its callbacks cannot
// change the world), a profiler scope and a CPU timer section, all under one label.
class PhysicsQueryScope
{
public:
    explicit PhysicsQueryScope(const char* label)
        : m_profiler(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Scope, label)
        , m_timing(label)
    {
    }

private:
    IteratorInvalidationChecker::Scope m_iterating;
    ZEPH::SwitchableProfiler m_profiler;
    PhysicsCpuTiming m_timing;
};
}
