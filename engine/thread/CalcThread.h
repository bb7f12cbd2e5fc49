#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/thread/ThreadBase.h"

#include <functional>
#include <set>

namespace ZEPH
{
// Runs a set of repeating events (skinning, effect and animation calculation) once a frame in
// lock-step with the main thread. A round runs from the step event (set when the renderer begins
// a frame) until the worker sets the frame event, which the next frame update waits for before
// it answers the events. The set may be changed by the main thread only outside a round. The
// calc thread owns its events: one whose ProcessEvent answers false is deleted.
class CalcThread : public ThreadBase
{
public:
    // frameEvent: the root's manual-reset frame event.
    explicit CalcThread(Event* frameEvent);
    ~CalcThread() override;

    void Run() override;
    void Startup() override;
    void Shutdown() override;
    bool IsRunning() const override { return m_bCalcRunning.load(std::memory_order_acquire); }
    // Main thread, after the frame event: answers every event of the set, ignoring the answers.
    void RespondEvents() override;
    void ProcessNextRequest() override {}

    // Adds the event once; answers the count of events added less those removed.
    std::int32_t AddEvent(ThreadEvent* event);
    std::int32_t GetEventCount() const { return static_cast<std::int32_t>(m_events.size()); }
    // Set it to start the next round; null while stopped.
    Event* GetStepEvent() const { return m_pStepEvent.get(); }

private:
    void deleteEvents();

    ThreadFunction m_calcFunction;
    std::atomic<bool> m_bCalcRunning{false};
    std::atomic<bool> m_bCalcStopping{false};
    std::int32_t m_nEventCount = 0;
    std::unique_ptr<Thread> m_pCalcThread;
    std::set<ThreadEvent*, std::less<ThreadEvent*>, SA<ThreadEvent*>> m_events;
    Event* m_pFrameEvent;
    std::unique_ptr<Event> m_pStepEvent;
    std::unique_ptr<Event> m_pEndedEvent;
};
}
