/*
 * The worker loop alternates between one pass over the event set and a wait for the step event.
 * The set and its count have no lock: the frame event and the step event pass them back and forth
 * between the two threads. Shutdown wakes the worker and joins it before it frees the events that
 * the loop waits on.
 */
#include "engine/thread/CalcThread.h"

#include "engine/exception/Exception.h"
#include "engine/log/Log.h"
#include "engine/thread/ThreadEvent.h"

namespace ZEPH
{
CalcThread::CalcThread(Event* frameEvent)
    : ThreadBase("CalcThread")
    , m_pFrameEvent(frameEvent)
{
}

CalcThread::~CalcThread()
{
    CalcThread::Shutdown();
    // Events added to a thread that never ran are still owned here.
    deleteEvents();
}

void CalcThread::Run()
{
    // Set before any round has run, so that the first frame's wait for it can pass.
    m_pFrameEvent->set();
    m_pStepEvent->waitAndReset();
    while (!m_bCalcStopping.load(std::memory_order_acquire))
    {
        for (auto it = m_events.begin(); it != m_events.end();)
        {
            ThreadEvent* event = *it;
            if (event->ProcessEvent())
            {
                ++it;
                continue;
            }
            // erase answers the following element, so the walk goes on after a removal.
            it = m_events.erase(it);
            --m_nEventCount;
            delete event;
        }
        m_pFrameEvent->set();
        m_pStepEvent->waitAndReset();
    }
    m_pEndedEvent->set();
}

void CalcThread::Startup()
{
    if (IsRunning())
        return;
    m_bCalcStopping.store(false, std::memory_order_release);
    // The last round of an earlier run left the frame event set; a frame that took that set
    // could respond while the new worker's first round runs. Only the new worker's sets count.
    m_pFrameEvent->reset();
    m_calcFunction.setOwner(this);
    m_pStepEvent = std::make_unique<Event>(true);
    m_pEndedEvent = std::make_unique<Event>(true);
    m_pCalcThread = std::make_unique<Thread>(getThreadName());
    if (m_pCalcThread->Init(&m_calcFunction) == 0)
        __ZephThrowException("Error: Init thread fail! CalcThread::Startup", __FILE__, __LINE__);
    m_bCalcRunning.store(true, std::memory_order_release);
    ZEPH_LOG_INFO("CalcThread Started");
}

void CalcThread::Shutdown()
{
    if (!IsRunning())
        return;
    // The flag goes up before the step event is set: the woken worker tests it and leaves instead
    // of starting another round. A round already running is finished first.
    m_bCalcStopping.store(true, std::memory_order_release);
    m_pStepEvent->set();
    m_pEndedEvent->waitAndReset();
    m_pCalcThread->Wait();
    m_pCalcThread.reset();
    m_pStepEvent.reset();
    m_pEndedEvent.reset();
    deleteEvents();
    m_bCalcRunning.store(false, std::memory_order_release);
    ZEPH_LOG_INFO("CalcThread thread Ended.");
}

void CalcThread::RespondEvents()
{
    for (ThreadEvent* event : m_events)
        event->RespondEvent();
}

std::int32_t CalcThread::AddEvent(ThreadEvent* event)
{
    m_events.insert(event);
    return ++m_nEventCount;
}

void CalcThread::deleteEvents()
{
    for (ThreadEvent* event : m_events)
        delete event;
    m_events.clear();
    m_nEventCount = 0;
}
}
