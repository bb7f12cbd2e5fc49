#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/thread/Event.h"
#include "engine/thread/Thread.h"
#include "engine/thread/ThreadFunction.h"
#include "platform/thread/RecursiveMutex.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

namespace ZEPH
{
class Request;
class ThreadEvent;

// A queue-driven engine thread. Events are queued as requests and processed one at a time on the
// worker; processed requests wait in three answer queues (level 2 most urgent) until the main
// thread answers them in RespondEvents, within a count and a time budget per level.
//
// Locks: one for the request queue, one per answer queue, one for the aborted queue; the only
// nesting is request lock, then aborted lock. Each answer queue stays locked while its events
// answer, so an event's RespondEvent may queue new requests but the worker waits to hand over
// an event of the same level meanwhile.
class ThreadBase : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    static constexpr std::int32_t LevelCount = 3;

    explicit ThreadBase(const String& threadName);
    ThreadBase(const ThreadBase&) = delete;
    ThreadBase& operator=(const ThreadBase&) = delete;
    // Shuts a running thread down first, then deletes what is left in the queues.
    virtual ~ThreadBase();

    // The worker body.
    virtual void Run();
    virtual void Startup();
    virtual void Shutdown();
    virtual bool IsRunning() const { return m_bRunning.load(std::memory_order_acquire); }

    // Queues an event, at the front when urgent. Answers the new request id, or 0 when nothing
    // was queued: the thread is stopping, or it is synchronous and has already run the event.
    virtual std::int32_t AddRequest(ThreadEvent* event, bool urgent);
    // Marks every request still waiting to be processed aborted.
    virtual void AbortAllRequests();
    // Main thread, once a frame.
    virtual void RespondEvents();
    virtual void SetUserValue(std::int32_t value) { m_nUserValue = value; }
    virtual std::int32_t GetUserValue() const { return m_nUserValue; }
    virtual std::int32_t GetRequestCount();
    virtual std::int32_t GetRespondCount();
    // The queued requests and the one the worker has taken and not yet handed on: between its
    // taking and its answer's queueing neither count above holds it.
    std::int32_t GetUnfinishedRequestCount();
    // Synchronous: AddRequest runs both halves of the event on the calling thread.
    virtual void SetSynchronous(bool synchronous) { m_bSynchronous.store(synchronous, std::memory_order_relaxed); }
    // Worker thread: processes the front request.
    virtual void ProcessNextRequest();
    // Stopping, AddRequest takes no event: the caller keeps it. Otherwise AddRequest owns it from
    // then on (queued, or run at once and deleted if it destroys itself).
    bool isStopping() const { return m_bStopping.load(std::memory_order_acquire); }

protected:
    const String& getThreadName() const { return m_strThreadName; }

private:
    using RequestQueue = std::deque<Request*, SA<Request*>>;

    // Answers the front requests of one level until the queue, the count or the time runs out.
    void respondLevel(std::int32_t level, std::int32_t countLimit, std::int64_t budgetMilliseconds);
    // Worker: a request that will never be answered goes to the main thread, which deletes it,
    // so that its event's OnDestroy runs there.
    // Processes a taken request and queues its answer, or hands it back.
    void handOn(Request* request);
    void handBack(Request* request);
    void deleteAborted();
    // Shut-down: every answer still waiting is given once more, its result ignored.
    void respondRemaining();

    static std::int64_t nowMilliseconds();
    static void deleteAll(RequestQueue& queue);

    ThreadFunction m_function;
    std::atomic<std::uint32_t> m_nThreadId{0};
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bStopping{false};
    std::atomic<bool> m_bSynchronous{false};
    // Counted atomically: a worker's ProcessEvent may queue while the main thread does.
    std::atomic<std::int32_t> m_nLastRequestId{0};
    std::int32_t m_nUserValue = 0;
    std::unique_ptr<Thread> m_pThread;
    RequestQueue m_requests;
    // Taken by the worker and not yet handed on; under m_requestLock.
    std::int32_t m_nTaken = 0;
    RequestQueue m_responds[LevelCount];
    RequestQueue m_aborted;
    std::unique_ptr<Event> m_pWakeEvent;
    std::unique_ptr<Event> m_pDoneEvent;
    Platform::RecursiveMutex m_requestLock;
    Platform::RecursiveMutex m_respondLocks[LevelCount];
    Platform::RecursiveMutex m_abortedLock;
    String m_strThreadName;
};
}
