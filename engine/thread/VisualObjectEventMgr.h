#pragma once

#include "engine/debug/Timer.h"
#include "engine/memory/String.h"
#include "engine/thread/WorkerThread.h"
#include "platform/thread/RecursiveMutex.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZEPH
{
// Runs expensive per-object work (a part's mesh rebuild) on a worker thread and completes it on
// the main thread within a time budget. A newer request for an object makes its older ones stale:
// only the latest request of an object is completed. Smaller priorities are worked first.
//
// Locks, each guarding its own container, are taken in this order: pending before working;
// finished before an event's lock, the free lock and the version lock. An event's lock is held
// while its work or done runs. The worker holds m_mutex only while it waits, and a post takes it
// only to wake a waiting worker. The waiting sets are keyed by priority and object in one map
// each (one node a request), the tables by object are hashed, and the sets' sizes are mirrored
// in atomics so that the worker's wait and an idle update read them without taking the locks.
// The container locks spin briefly before they sleep: their sections are short and both threads
// take them for every request.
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
            std::lock_guard<Platform::RecursiveMutex> guard(m_finishedLock);
            for (Event* event : m_finished)
                delete event;
            m_finished.clear();
            m_finishedByObject.clear();
        }
        {
            std::lock_guard<Platform::RecursiveMutex> guard(m_pendingLock);
            deleteAll(m_pending);
            m_pendingPriority.clear();
        }
        {
            std::lock_guard<Platform::RecursiveMutex> guard(m_workingLock);
            deleteAll(m_working);
            m_workingPriority.clear();
        }
        {
            std::lock_guard<Platform::RecursiveMutex> guard(m_versionLock);
            m_versions.clear();
        }
        std::lock_guard<Platform::RecursiveMutex> guard(m_freeLock);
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
            std::lock_guard<Platform::RecursiveMutex> guard(m_versionLock);
            event->version = ++m_versions[object];
        }
        {
            std::lock_guard<Platform::RecursiveMutex> guard(m_pendingLock);
            m_pendingPriority[object] = priority;
            Event*& slot = m_pending[{priority, object}];
            delete slot;
            slot = event;
            m_nPending.store(m_pending.size());
        }
        // The worker marks itself waiting before it reads the sizes, and this post stored the
        // size before it reads the mark: one of the two sees the other. Taking the worker's
        // mutex waits until it is inside its wait.
        if (m_bWorkerWaiting.load())
        {
            {
                std::lock_guard<std::mutex> guard(m_mutex);
            }
            m_wake.notify_one();
        }
    }

    // Main thread. Neither callback of the object's requests runs from now on, unless a new one
    // is posted.
    void cancel(T* object)
    {
        {
            std::lock_guard<Platform::RecursiveMutex> guard(m_pendingLock);
            discardWaiting(m_pending, m_pendingPriority, object);
            m_nPending.store(m_pending.size());
        }
        {
            std::lock_guard<Platform::RecursiveMutex> guard(m_workingLock);
            discardWaiting(m_working, m_workingPriority, object);
            m_nWorking.store(m_working.size());
        }
        {
            std::lock_guard<Platform::RecursiveMutex> guard(m_finishedLock);
            const auto it = m_finishedByObject.find(object);
            if (it != m_finishedByObject.end())
                it->second->state = StateDiscarded;
        }
        std::lock_guard<Platform::RecursiveMutex> guard(m_versionLock);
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
        std::lock_guard<Platform::RecursiveMutex> guard(m_freeLock);
        m_free.push_back(event);
        m_nFree.store(m_free.size());
    }

    // Main thread, once a tick: runs the done callbacks of worked events in the order they were
    // worked until the budget is spent (the event that crosses it still finishes), then deletes
    // the retired events. Answers how many done callbacks ran. The finished queue is taken whole
    // and what the budget leaves goes back before what the worker finished meanwhile, so the
    // worker waits for the finished lock only while the queue changes hands, never during a done.
    int update()
    {
        int completed = 0;
        // An update that finds nothing to do takes no lock the worker may want.
        if (m_nFinished.load() != 0)
        {
            {
                std::lock_guard<Platform::RecursiveMutex> guard(m_finishedLock);
                m_batch.swap(m_finished);
                m_nFinished.store(0);
            }
            std::int64_t spentUs = 0;
            while (!m_batch.empty() && spentUs < m_nBudgetUs)
            {
                Event* event = m_batch.front();
                m_batch.pop_front();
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
                m_retired.push_back(event);
                if (current)
                    eraseVersionOf(*event);
                // Stale events do not count against the budget.
                if (current)
                    spentUs += m_clock() - startUs;
            }
            std::lock_guard<Platform::RecursiveMutex> guard(m_finishedLock);
            for (Event* event : m_retired)
            {
                const auto byObject = m_finishedByObject.find(event->object);
                if (byObject != m_finishedByObject.end() && byObject->second == event)
                    m_finishedByObject.erase(byObject);
            }
            m_finished.insert(m_finished.begin(), m_batch.begin(), m_batch.end());
            m_batch.clear();
            m_nFinished.store(m_finished.size());
        }
        // Only this thread knows the events it retired: they are deleted without the free lock.
        for (Event* event : m_retired)
            delete event;
        m_retired.clear();
        if (m_nFree.load() == 0)
            return completed;
        std::lock_guard<Platform::RecursiveMutex> guard(m_freeLock);
        for (Event* event : m_free)
            delete event;
        m_free.clear();
        m_nFree.store(0);
        return completed;
    }

    void setBudgetUs(int microseconds) { m_nBudgetUs = microseconds; }
    int getBudgetUs() const { return m_nBudgetUs; }
    const WorkerThread& getThread() const { return *m_thread; }

private:
    // Tables by object are only ever searched, never walked in order: hashed, a lookup reads one
    // bucket instead of a path through a tree as deep as the requests are many.
    template <typename Value>
    using ObjectTable = std::unordered_map<T*, Value>;
    using ByObject = ObjectTable<Event*>;
    // Smaller priorities first, and within one priority the smaller object address.
    using ByPriority = std::map<std::pair<std::uint32_t, T*>, Event*>;

    static std::int64_t engineMicroseconds()
    {
        if (const Timer* timer = Timer::Instance())
            return timer->getMicroseconds();
        static const Timer fallback;
        return fallback.getMicroseconds();
    }

    static void deleteAll(ByPriority& events)
    {
        for (auto& [key, event] : events)
            delete event;
        events.clear();
    }

    // Under the lock of that set.
    void discardWaiting(ByPriority& events, ObjectTable<std::uint32_t>& priorities, T* object)
    {
        const auto found = priorities.find(object);
        if (found == priorities.end())
            return;
        const auto it = events.find({found->second, object});
        priorities.erase(found);
        if (it == events.end())
            return;
        discard(it->second);
        events.erase(it);
    }

    bool isCurrent(const Event& event)
    {
        std::lock_guard<Platform::RecursiveMutex> guard(m_versionLock);
        const auto it = m_versions.find(event.object);
        return it != m_versions.end() && it->second == event.version;
    }

    void eraseVersionOf(const Event& event)
    {
        std::lock_guard<Platform::RecursiveMutex> guard(m_versionLock);
        const auto it = m_versions.find(event.object);
        if (it != m_versions.end() && it->second == event.version)
            m_versions.erase(it);
    }

    bool hasWork() const { return m_nPending.load() != 0 || m_nWorking.load() != 0; }

    // The worker thread's one job: a pass takes at most one event, and waits up to 100 ms
    // between passes while there is nothing to do.
    void runWorker()
    {
        while (!m_bStopping.load(std::memory_order_acquire))
        {
            {
                std::unique_lock<std::mutex> guard(m_mutex);
                m_bWorkerWaiting.store(true);
                m_wake.wait_for(guard, WorkerPassWait,
                                [this] { return m_bStopping.load(std::memory_order_acquire) || hasWork(); });
                m_bWorkerWaiting.store(false);
            }
            takePending();
            if (Event* event = takeFirstWorking())
                workOn(event);
        }
    }

    // The pending sets are taken whole under both locks and their nodes moved into the working
    // sets with the pending lock already given back, so that posts wait only for the swap.
    void takePending()
    {
        if (m_nPending.load() == 0)
            return;
        ByPriority taken;
        ObjectTable<std::uint32_t> takenPriorities;
        std::unique_lock<Platform::RecursiveMutex> pendingGuard(m_pendingLock);
        std::lock_guard<Platform::RecursiveMutex> workingGuard(m_workingLock);
        taken.swap(m_pending);
        takenPriorities.swap(m_pendingPriority);
        m_nPending.store(0);
        pendingGuard.unlock();
        m_working.merge(taken);
        // What is left has a key the working set already holds: an older request of the object
        // at this priority, not yet taken, which is stale.
        for (auto& [key, event] : taken)
        {
            Event*& slot = m_working[key];
            discard(slot);
            slot = event;
        }
        m_workingPriority.merge(takenPriorities);
        for (const auto& [object, priority] : takenPriorities)
            m_workingPriority[object] = priority;
        m_nWorking.store(m_working.size());
    }

    Event* takeFirstWorking()
    {
        std::lock_guard<Platform::RecursiveMutex> guard(m_workingLock);
        if (m_working.empty())
            return nullptr;
        const auto first = m_working.begin();
        Event* event = first->second;
        m_working.erase(first);
        m_nWorking.store(m_working.size());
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
        std::lock_guard<Platform::RecursiveMutex> guard(m_finishedLock);
        m_finished.push_back(event);
        m_nFinished.store(m_finished.size());
        m_finishedByObject[event->object] = event;
    }

    Clock m_clock;
    std::atomic<bool> m_bStopping{false};
    std::unique_ptr<WorkerThread> m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_bWorkerWaiting{false};
    // The sizes of m_pending, m_working, m_finished and m_free, stored under their locks.
    std::atomic<std::size_t> m_nPending{0};
    std::atomic<std::size_t> m_nWorking{0};
    std::atomic<std::size_t> m_nFinished{0};
    std::atomic<std::size_t> m_nFree{0};

    Platform::RecursiveMutex m_pendingLock;
    ByPriority m_pending;
    ObjectTable<std::uint32_t> m_pendingPriority;

    Platform::RecursiveMutex m_workingLock;
    ByPriority m_working;
    ObjectTable<std::uint32_t> m_workingPriority;

    Platform::RecursiveMutex m_finishedLock;
    std::deque<Event*> m_finished;
    ByObject m_finishedByObject;
    // Main thread, inside update: the finished events taken, and those retired by this update.
    std::deque<Event*> m_batch;
    std::vector<Event*> m_retired;

    int m_nBudgetUs = DefaultBudgetUs;

    Platform::RecursiveMutex m_freeLock;
    std::vector<Event*> m_free;

    Platform::RecursiveMutex m_versionLock;
    ObjectTable<int> m_versions;
};
}
