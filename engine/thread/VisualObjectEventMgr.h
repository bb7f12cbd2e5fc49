#pragma once

#include "engine/debug/Timer.h"
#include "engine/memory/String.h"
#include "engine/thread/WorkerThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace ZEPH
{
// Runs expensive per-object work (a part's mesh rebuild) on a worker thread and completes it on
// the main thread within a time budget. A newer request for an object makes its older ones stale:
// only the latest request of an object is completed. Smaller priorities are worked first.
//
// Locks, each guarding its own container, are taken in this order: pending before working;
// finished before an event's lock, the free lock and the version lock. An event's lock is held
// while its work or done runs. The worker holds m_mutex only while it waits.
template <typename T>
class VisualObjectEventMgr
{
public:
    using Callback = std::function<void(T* object)>;
    // Microseconds; the engine timer's unless the owner gives another.
    using Clock = std::function<std::int64_t()>;

    enum State : int
    {
        StateNew = 0,
        StateWorked = 1,
        StateDone = 2,
        StateDiscarded = 4,
    };

    struct Event
    {
        std::mutex lock; // guards state and the calls of work and done
        std::uint32_t priority = 0;
        T* object = nullptr;
        Callback work;  // on the worker
        Callback done;  // on the main thread, after work
        Callback extra; // kept and released with the event, never called
        int state = StateNew;
        int version = 0;
    };

    static constexpr int DefaultBudgetUs = 20000;
    static constexpr std::int64_t WorkerWaitTimeoutUs = 500;
    static constexpr auto WorkerPassWait = std::chrono::milliseconds(100);

    // Starts the worker thread under that name.
    explicit VisualObjectEventMgr(const String& threadName, Clock clock = {})
        : m_clock(clock ? std::move(clock) : Clock(&engineMicroseconds))
        , m_thread(std::make_unique<WorkerThread>(threadName))
    {
        m_thread->setWaitStep(WorkerWaitTimeoutUs);
        m_thread->setPriority(1);
        m_thread->postJob([this] { runWorker(); });
        m_thread->start();
    }

    VisualObjectEventMgr(const VisualObjectEventMgr&) = delete;
    VisualObjectEventMgr& operator=(const VisualObjectEventMgr&) = delete;

    // Waits for the worker's current pass to end, then deletes every event left.
    ~VisualObjectEventMgr()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_bStopping.store(true, std::memory_order_release);
        }
        m_wake.notify_all();
        if (m_thread->getState() == UThreadBase::Running)
            m_thread->stop();
        m_thread.reset();
        {
            std::lock_guard<std::recursive_mutex> guard(m_finishedLock);
            for (Event* event : m_finished)
                delete event;
            m_finished.clear();
            m_finishedByObject.clear();
        }
        {
            std::lock_guard<std::recursive_mutex> guard(m_pendingLock);
            deleteAll(m_pending);
            m_pendingPriority.clear();
        }
        {
            std::lock_guard<std::recursive_mutex> guard(m_workingLock);
            deleteAll(m_working);
            m_workingPriority.clear();
        }
        {
            std::lock_guard<std::recursive_mutex> guard(m_versionLock);
            m_versions.clear();
        }
        std::lock_guard<std::recursive_mutex> guard(m_freeLock);
        for (Event* event : m_free)
            delete event;
        m_free.clear();
    }

    // Main thread. The request supersedes every earlier one of the object; one still waiting at
    // the same priority is replaced and deleted.
    void postEvent(std::uint32_t priority, T* object, Callback work, Callback done, Callback extra = {})
    {
        auto* event = new Event;
        event->priority = priority;
        event->object = object;
        event->work = std::move(work);
        event->done = std::move(done);
        event->extra = std::move(extra);
        {
            std::lock_guard<std::recursive_mutex> guard(m_versionLock);
            event->version = ++m_versions[object];
        }
        {
            std::lock_guard<std::recursive_mutex> guard(m_pendingLock);
            m_pendingPriority[object] = priority;
            Event*& slot = m_pending[priority][object];
            delete slot;
            slot = event;
        }
        // Taking the worker's mutex first means a worker about to wait sees the post.
        {
            std::lock_guard<std::mutex> guard(m_mutex);
        }
        m_wake.notify_one();
    }

    // Main thread. Neither callback of the object's requests runs from now on, unless a new one
    // is posted.
    void cancel(T* object)
    {
        {
            std::lock_guard<std::recursive_mutex> guard(m_pendingLock);
            discardWaiting(m_pending, m_pendingPriority, object);
        }
        {
            std::lock_guard<std::recursive_mutex> guard(m_workingLock);
            discardWaiting(m_working, m_workingPriority, object);
        }
        {
            std::lock_guard<std::recursive_mutex> guard(m_finishedLock);
            const auto it = m_finishedByObject.find(object);
            if (it != m_finishedByObject.end())
                it->second->state = StateDiscarded;
        }
        std::lock_guard<std::recursive_mutex> guard(m_versionLock);
        m_versions.erase(object);
    }

    // Retires the event: the next update deletes it. The object's version entry goes only while
    // it still holds this event's version, so a newer request of the object is kept.
    void discard(Event* event)
    {
        {
            std::lock_guard<std::mutex> guard(event->lock);
            event->state = StateDiscarded;
        }
        eraseVersionOf(*event);
        std::lock_guard<std::recursive_mutex> guard(m_freeLock);
        m_free.push_back(event);
    }

    // Main thread, once a tick: runs the done callbacks of worked events in the order they were
    // worked until the budget is spent (the event that crosses it still finishes), then deletes
    // the retired events. Answers how many done callbacks ran.
    int update()
    {
        int completed = 0;
        {
            std::lock_guard<std::recursive_mutex> guard(m_finishedLock);
            std::int64_t spentUs = 0;
            while (!m_finished.empty() && spentUs < m_nBudgetUs)
            {
                Event* event = m_finished.front();
                m_finished.pop_front();
                const std::int64_t startUs = m_clock();
                const bool current = isCurrent(*event);
                if (current)
                {
                    std::lock_guard<std::mutex> eventGuard(event->lock);
                    if (event->state == StateWorked)
                    {
                        if (event->done)
                            event->done(event->object);
                        ++completed;
                    }
                    event->state = StateDiscarded;
                }
                else
                    event->state = StateDiscarded;
                {
                    std::lock_guard<std::recursive_mutex> freeGuard(m_freeLock);
                    m_free.push_back(event);
                }
                if (current)
                    eraseVersionOf(*event);
                const auto byObject = m_finishedByObject.find(event->object);
                if (byObject != m_finishedByObject.end() && byObject->second == event)
                    m_finishedByObject.erase(byObject);
                // Stale events do not count against the budget.
                if (current)
                    spentUs += m_clock() - startUs;
            }
        }
        std::lock_guard<std::recursive_mutex> guard(m_freeLock);
        for (Event* event : m_free)
            delete event;
        m_free.clear();
        return completed;
    }

    void setBudgetUs(int microseconds) { m_nBudgetUs = microseconds; }
    int getBudgetUs() const { return m_nBudgetUs; }
    const WorkerThread& getThread() const { return *m_thread; }

private:
    using ByObject = std::map<T*, Event*>;
    using ByPriority = std::map<std::uint32_t, ByObject>;

    static std::int64_t engineMicroseconds()
    {
        if (const Timer* timer = Timer::Instance())
            return timer->getMicroseconds();
        static const Timer fallback;
        return fallback.getMicroseconds();
    }

    static void deleteAll(ByPriority& events)
    {
        for (auto& [priority, byObject] : events)
            for (auto& [object, event] : byObject)
                delete event;
        events.clear();
    }

    // Under the lock of that set.
    void discardWaiting(ByPriority& events, std::map<T*, std::uint32_t>& priorities, T* object)
    {
        const auto found = priorities.find(object);
        if (found == priorities.end())
            return;
        const auto level = events.find(found->second);
        priorities.erase(found);
        if (level == events.end())
            return;
        const auto it = level->second.find(object);
        if (it == level->second.end())
            return;
        discard(it->second);
        level->second.erase(it);
        if (level->second.empty())
            events.erase(level);
    }

    bool isCurrent(const Event& event)
    {
        std::lock_guard<std::recursive_mutex> guard(m_versionLock);
        const auto it = m_versions.find(event.object);
        return it != m_versions.end() && it->second == event.version;
    }

    void eraseVersionOf(const Event& event)
    {
        std::lock_guard<std::recursive_mutex> guard(m_versionLock);
        const auto it = m_versions.find(event.object);
        if (it != m_versions.end() && it->second == event.version)
            m_versions.erase(it);
    }

    bool hasWork()
    {
        {
            std::lock_guard<std::recursive_mutex> guard(m_pendingLock);
            if (!m_pending.empty())
                return true;
        }
        std::lock_guard<std::recursive_mutex> guard(m_workingLock);
        return !m_working.empty();
    }

    // The worker thread's one job: a pass takes at most one event, and waits up to 100 ms
    // between passes while there is nothing to do.
    void runWorker()
    {
        while (!m_bStopping.load(std::memory_order_acquire))
        {
            {
                std::unique_lock<std::mutex> guard(m_mutex);
                m_wake.wait_for(guard, WorkerPassWait,
                                [this] { return m_bStopping.load(std::memory_order_acquire) || hasWork(); });
            }
            takePending();
            if (Event* event = takeFirstWorking())
                workOn(event);
        }
    }

    void takePending()
    {
        std::lock_guard<std::recursive_mutex> pendingGuard(m_pendingLock);
        if (m_pending.empty())
            return;
        std::lock_guard<std::recursive_mutex> workingGuard(m_workingLock);
        for (auto& [priority, byObject] : m_pending)
        {
            for (auto& [object, event] : byObject)
            {
                Event*& slot = m_working[priority][object];
                // An older request of the object at this priority, not yet taken, is stale.
                if (slot != nullptr)
                    discard(slot);
                slot = event;
            }
        }
        for (const auto& [object, priority] : m_pendingPriority)
            m_workingPriority[object] = priority;
        m_pending.clear();
        m_pendingPriority.clear();
    }

    Event* takeFirstWorking()
    {
        std::lock_guard<std::recursive_mutex> guard(m_workingLock);
        if (m_working.empty())
            return nullptr;
        const auto level = m_working.begin();
        const auto first = level->second.begin();
        Event* event = first->second;
        level->second.erase(first);
        if (level->second.empty())
            m_working.erase(level);
        const auto priority = m_workingPriority.find(event->object);
        if (priority != m_workingPriority.end() && priority->second == event->priority)
            m_workingPriority.erase(priority);
        return event;
    }

    void workOn(Event* event)
    {
        if (!isCurrent(*event))
        {
            discard(event);
            return;
        }
        bool worked = false;
        {
            std::lock_guard<std::mutex> guard(event->lock);
            if (event->state == StateNew)
            {
                if (event->work)
                    event->work(event->object);
                event->state = StateWorked;
                worked = true;
            }
        }
        if (!worked || !isCurrent(*event))
        {
            discard(event);
            return;
        }
        std::lock_guard<std::recursive_mutex> guard(m_finishedLock);
        m_finished.push_back(event);
        m_finishedByObject[event->object] = event;
    }

    Clock m_clock;
    std::atomic<bool> m_bStopping{false};
    std::unique_ptr<WorkerThread> m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;

    std::recursive_mutex m_pendingLock;
    ByPriority m_pending;
    std::map<T*, std::uint32_t> m_pendingPriority;

    std::recursive_mutex m_workingLock;
    ByPriority m_working;
    std::map<T*, std::uint32_t> m_workingPriority;

    std::recursive_mutex m_finishedLock;
    std::deque<Event*> m_finished;
    ByObject m_finishedByObject;

    int m_nBudgetUs = DefaultBudgetUs;

    std::recursive_mutex m_freeLock;
    std::vector<Event*> m_free;

    std::recursive_mutex m_versionLock;
    std::map<T*, int> m_versions;
};
}
