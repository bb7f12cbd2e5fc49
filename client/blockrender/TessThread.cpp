/*
 * Runs a subclass's body on a platform thread and manages its start, stop request and join. Start
 * clears the stop state and launches threadEntry, which calls Run; Stop raises the stop state and
 * waits, so a body has to poll it to end.
 */
#include "client/blockrender/TessThread.h"

#include "engine/log/Log.h"

namespace QUADRON
{
namespace
{
Platform::ThreadPriority systemPriorityOf(std::int32_t level)
{
    switch (level)
    {
    case TessThread::BelowNormal:
        return Platform::ThreadPriority::BelowNormal;
    case TessThread::AboveNormal:
        return Platform::ThreadPriority::AboveNormal;
    default:
        return Platform::ThreadPriority::Normal;
    }
}
}

TessThread::~TessThread()
{
    // Named with its class because the subclass part is already destroyed here.
    if (m_thread.joinable())
        TessThread::Stop();
    m_stopEvent.close();
}

int TessThread::Start()
{
    // A body that returned by itself still counts until joined, so Stop must come before another
    // Start.
    if (m_thread.joinable())
        return 0;
    // Clears an earlier Stop, which would otherwise end the new body at once.
    m_stopEvent.reset();
    m_bStopSet.store(false, std::memory_order_release);
    // Set before the body can run, so IsRunning answers true right after the start.
    m_bRunning.store(true, std::memory_order_release);
    if (m_thread.start(GetThreadName(), [this] { threadEntry(); }, systemPriorityOf(m_nPriority)))
        return 1;
    m_bRunning.store(false, std::memory_order_release);
    ZEPH_LOG_ERROR("Thread %s not started: %s", GetThreadName(), m_thread.startError().c_str());
    return 0;
}

int TessThread::Stop()
{
    setStopEvent();
    return joinThread();
}

int TessThread::joinThread()
{
    if (!m_thread.joinable())
        return 0;
    m_thread.join();
    return 1;
}

void TessThread::threadEntry()
{
    Platform::Thread::setCurrentName(GetThreadName());
    Run();
    m_bRunning.store(false, std::memory_order_release);
}
}
