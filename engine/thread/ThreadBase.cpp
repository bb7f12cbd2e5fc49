/*
 * Carries an event from AddRequest through the request queue to the worker loop in Run, then into
 * the answer queue of its level, where RespondEvents answers it on the main thread. A failed event
 * that wants a retry goes back to the request queue instead. Requests that will not be answered
 * collect in the aborted queue, which RespondEvents and Shutdown empty. Shutdown joins the worker
 * before it answers what is left.
 */
#include "engine/thread/ThreadBase.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/debug/Timer.h"
#include "engine/exception/Exception.h"
#include "engine/log/Log.h"
#include "engine/thread/Request.h"
#include "engine/thread/ThreadEvent.h"
#include "engine/thread/ThreadRespondLimits.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace ZEPH
{
using Guard = std::lock_guard<Platform::RecursiveMutex>;

ThreadBase::ThreadBase(const String& threadName)
    : m_strThreadName(threadName)
{
}

ThreadBase::~ThreadBase()
{
    // Returns at once if a derived destructor has already shut down. The queues can still hold
    // requests, for instance those added to a thread that was never started.
    ThreadBase::Shutdown();
    deleteAll(m_requests);
    for (RequestQueue& queue : m_responds)
        deleteAll(queue);
    deleteAll(m_aborted);
}

void ThreadBase::Run()
{
    m_nThreadId.store(static_cast<std::uint32_t>(Platform::Thread::currentId()), std::memory_order_relaxed);
    while (!isStopping())
    {
        bool empty;
        {
            Guard guard(m_requestLock);
            empty = m_requests.empty();
        }
        if (empty)
        {
            // The first request queued after the look finds the queue empty and sets the wake
            // event again, or is seen on the next look if it came before the reset.
            m_pWakeEvent->waitAndReset();
            // Shutdown sets the wake event too, so waking does not prove that a request is there.
            if (isStopping())
                break;
        }
        ProcessNextRequest();
    }
    m_pDoneEvent->set();
}

void ThreadBase::Startup()
{
    if (IsRunning())
        return;
    // The flag and both events must be ready before Init, because Run uses them as soon as the
    // thread starts. Requests queued earlier need no wake: Run looks at the queue before it first
    // waits.
    m_bStopping.store(false, std::memory_order_release);
    m_function.setOwner(this);
    m_pWakeEvent = std::make_unique<Event>(true);
    m_pDoneEvent = std::make_unique<Event>(true);
    m_pThread = std::make_unique<Thread>(m_strThreadName);
    if (m_pThread->Init(&m_function) == 0)
        __ZephThrowException("Error: Init thread fail! EEThreadManager::Startup", __FILE__, __LINE__);
    m_bRunning.store(true, std::memory_order_release);
    ZEPH_LOG_INFO("Thread Pool Startuped");
}

void ThreadBase::Shutdown()
{
    if (!IsRunning())
        return;
    AbortAllRequests();
    deleteAborted();
    {
        Guard guard(m_requestLock);
        deleteAll(m_requests);
    }
    // The flag goes up before the wake. The other way round, the worker could wake, see no stop,
    // find the queue empty and wait again, and the wait for the done event below would never end.
    m_bStopping.store(true, std::memory_order_release);
    m_pWakeEvent->set();
    m_pDoneEvent->waitAndReset();
    m_pThread->Wait();
    m_pThread.reset();
    {
        // A retrying event may have gone back into the queue while the worker stopped.
        Guard guard(m_requestLock);
        deleteAll(m_requests);
    }
    // What the worker handed back as it stopped.
    deleteAborted();
    m_pWakeEvent.reset();
    m_pDoneEvent.reset();
    // Only after the join, when the worker can add no more answers. The stopping flag stays set
    // until the next Startup, so an answer that calls AddRequest here gets 0.
    respondRemaining();
    m_bRunning.store(false, std::memory_order_release);
    ZEPH_LOG_INFO("Stream thread Ended.");
}

std::int32_t ThreadBase::AddRequest(ThreadEvent* event, bool urgent)
{
    if (isStopping() || event == nullptr)
        return 0;
    if (m_bSynchronous.load(std::memory_order_relaxed))
    {
        // Both results are ignored: a synchronous event gets one try at each step, whatever it
        // says about retrying.
        event->ProcessEvent();
        event->RespondEvent();
        // Ends as a queued request ends its event: told first, so that it can release or
        // detach what it holds.
        if (event->IsAutoDestroy())
        {
            event->OnDestroy();
            delete event;
        }
        return 0;
    }
    // Once queued, the request belongs to the worker, which may delete it at any moment.
    const std::int32_t id = m_nLastRequestId.fetch_add(1, std::memory_order_relaxed) + 1;
    Request* request = new Request(id);
    request->BindEvent(event);
    bool wasEmpty;
    {
        Guard guard(m_requestLock);
        wasEmpty = m_requests.empty();
        if (urgent)
            m_requests.push_front(request);
        else
            m_requests.push_back(request);
    }
    // The worker waits only after finding the queue empty, and only the worker empties it while
    // it runs, so a request joining others was signalled already or is seen on the next look.
    // Queued on a thread that was never started, the request waits for Startup.
    if (wasEmpty && m_pWakeEvent)
        m_pWakeEvent->set();
    return id;
}

void ThreadBase::AbortAllRequests()
{
    // Aborted requests stay queued until the worker moves them to the aborted queue or Shutdown
    // deletes them. One the worker has already taken is not reached.
    Guard guard(m_requestLock);
    for (Request* request : m_requests)
        request->Abort();
}

void ThreadBase::RespondEvents()
{
    ZEPH_PROFILE_NAMED("ZEPH::ThreadBase::RespondEvents");
    deleteAborted();
    const std::int32_t total = GetRespondCount();
    if (total == 0)
        return;
    // The limit applies to each level separately. With 4 answers at level 2, 1 at level 1 and a
    // maximum of 3, up to 3 + 1 are answered in this call. Capping it at the total also bounds how
    // often a lone event that keeps failing is tried again.
    const std::int32_t countLimit = std::clamp(ThreadRespondLimits::getMaxEventCount(), 0, total);
    const std::int64_t budget = ThreadRespondLimits::getMaxHandleMilliseconds();
    for (std::int32_t level = LevelCount - 1; level >= 0; --level)
        respondLevel(level, countLimit, budget);
}

void ThreadBase::respondLevel(std::int32_t level, std::int32_t countLimit, std::int64_t budgetMilliseconds)
{
    std::int64_t now = nowMilliseconds();
    const std::int64_t start = now;
    if (countLimit <= 0)
        return;
    RequestQueue& queue = m_responds[level];
    for (std::int32_t handled = 0; handled < countLimit; ++handled)
    {
        // Checked before each answer, so one slow answer can overrun the budget, and a budget of 0
        // answers nothing. Without a Timer the elapsed time stays 0 and a positive budget never
        // runs out.
        if (now - start >= budgetMilliseconds)
            return;
        // Locked anew for each answer, which gives the worker a chance to add to this level in
        // between.
        Guard guard(m_respondLocks[level]);
        if (queue.empty())
            return;
        Request* request = queue.front();
        queue.pop_front();
        ThreadEvent* event = request->GetEvent();
        // The dropped test comes first, so a dropped request is deleted without its event being
        // answered. An answer of false keeps the request for another try, unless the event answers
        // only once.
        if (request->isDropped() || event->RespondEvent() || event->IsRespondOnce())
            delete request;
        else if (event->IsRequeueToBack())
            queue.push_back(request);
        else
            queue.push_front(request);
        now = nowMilliseconds();
    }
}

std::int32_t ThreadBase::GetRequestCount()
{
    Guard guard(m_requestLock);
    return static_cast<std::int32_t>(m_requests.size());
}

std::int32_t ThreadBase::GetUnfinishedRequestCount()
{
    Guard guard(m_requestLock);
    return static_cast<std::int32_t>(m_requests.size()) + m_nTaken;
}

std::int32_t ThreadBase::GetRespondCount()
{
    std::size_t count = 0;
    for (std::int32_t level = LevelCount - 1; level >= 0; --level)
    {
        Guard guard(m_respondLocks[level]);
        count += m_responds[level].size();
    }
    return static_cast<std::int32_t>(count);
}

void ThreadBase::ProcessNextRequest()
{
    Request* request;
    {
        Guard guard(m_requestLock);
        if (m_requests.empty())
            return;
        request = m_requests.front();
        m_requests.pop_front();
        if (request->isDropped())
        {
            Guard abortedGuard(m_abortedLock);
            m_aborted.push_back(request);
            return;
        }
        // Counted under the same lock as the removal, so GetUnfinishedRequestCount never misses
        // the request. The count drops only after handOn, so a request put back for a retry may
        // briefly count twice, once in the queue and once as taken.
        ++m_nTaken;
    }
    handOn(request);
    Guard guard(m_requestLock);
    --m_nTaken;
}

void ThreadBase::handOn(Request* request)
{
    ThreadEvent* event = request->GetEvent();
    // A failed event without retry still goes on to be answered. A retry joins the back, behind
    // the requests already waiting, and needs no wake because the worker itself looks at the queue
    // next.
    if (!event->ProcessEvent() && event->IsRetryOnFail())
    {
        Guard guard(m_requestLock);
        m_requests.push_back(request);
        return;
    }
    const std::int32_t level = event->GetLevel();
    // The level indexes the locks and queues, so with LevelCount 3 a level of 3 or -1 must be
    // turned away here.
    if (level < 0 || level >= LevelCount)
    {
        ZEPH_LOG_WARNING("ThreadEvent GetLevel() is %s, out of range 0 ~ E_MAX_COUNT !", std::to_string(level).c_str());
        handBack(request);
        return;
    }
    {
        Guard guard(m_respondLocks[level]);
        if (!isStopping())
        {
            m_responds[level].push_back(request);
            return;
        }
    }
    // Processed while the thread stops: never answered, and not kept either.
    handBack(request);
}

void ThreadBase::handBack(Request* request)
{
    Guard guard(m_abortedLock);
    m_aborted.push_back(request);
}

void ThreadBase::deleteAborted()
{
    Guard guard(m_abortedLock);
    deleteAll(m_aborted);
}

void ThreadBase::respondRemaining()
{
    for (std::int32_t level = LevelCount - 1; level >= 0; --level)
    {
        Guard guard(m_respondLocks[level]);
        RequestQueue& queue = m_responds[level];
        while (!queue.empty())
        {
            Request* request = queue.front();
            queue.pop_front();
            // Nothing is put back, so the loop ends even if an answer returns false.
            if (!request->isDropped())
                request->GetEvent()->RespondEvent();
            delete request;
        }
    }
}

std::int64_t ThreadBase::nowMilliseconds()
{
    const Timer* timer = Timer::Instance();
    return timer != nullptr ? timer->getMilliseconds() : 0;
}

// Takes no lock itself: the caller holds the queue's lock or the worker has ended.
void ThreadBase::deleteAll(RequestQueue& queue)
{
    for (Request* request : queue)
        delete request;
    queue.clear();
}
}
