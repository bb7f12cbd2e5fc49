#pragma once

#include "engine/thread/Event.h"
#include "platform/thread/Thread.h"

#include <atomic>
#include <cstdint>

namespace QUADRON
{
// A worker thread whose subclass supplies the body. Start and Stop are the only ways in and
// out: Stop sets the stop event and waits for the body to return. The stack is the system's
// default size.
class TessThread
{
public:
    // Priority levels of setPriorityLevel; any other value runs at normal priority.
    enum PriorityLevel : std::int32_t
    {
        BelowNormal = 0,
        Normal = 1,
        AboveNormal = 2,
    };

    TessThread() = default;
    // A thread still running is stopped and joined, never left running unowned. The body is
    // the subclass's, so every subclass stops the thread in its own destructor first; this
    // is the last guard.
    virtual ~TessThread();
    TessThread(const TessThread&) = delete;
    TessThread& operator=(const TessThread&) = delete;

    // 1 when the thread runs; 0 when one runs already or the system refused it (logged).
    virtual int Start();
    // Sets the stop event and waits without time-out; 1 when a thread was joined, else 0.
    virtual int Stop();
    // Started and its body has not returned yet.
    bool IsRunning() const { return m_bRunning.load(std::memory_order_acquire); }
    virtual const char* GetThreadName() const { return "MayThread"; }

    // Before Start.
    void setPriorityLevel(std::int32_t level) { m_nPriority = level; }

protected:
    virtual void Run() = 0;
    // Each pass of a body asks: a flag beside the event spares it a system call.
    bool isStopSet() const { return m_bStopSet.load(std::memory_order_acquire); }
    void setStopEvent()
    {
        m_bStopSet.store(true, std::memory_order_release);
        m_stopEvent.set();
    }
    int joinThread();

private:
    void threadEntry();

    Platform::Thread m_thread;
    std::int32_t m_nPriority = Normal;
    ZEPH::Event m_stopEvent{true};
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bStopSet{false};
};
}
