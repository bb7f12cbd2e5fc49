#pragma once

// The profiling interface through which the physics step reports its phases. The physics code
// calls it through the one current physics profiler (null: none), around each phase.
class btIProfiler
{
public:
    virtual void enterZone(const char* name) = 0;
    virtual void leaveZone() = 0;

protected:
    ~btIProfiler() = default;
};

namespace ZEPH
{
// Set by the CPU timer while it measures and by the profiler scopes while they are on.
void setPhysicsProfiler(btIProfiler* profiler);
btIProfiler* getPhysicsProfiler();
}
