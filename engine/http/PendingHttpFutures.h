#pragma once

#include "platform/taskpool/TaskPool.h"

#include <cstddef>
#include <list>
#include <mutex>

namespace ZEPH
{
// The futures of the HTTP requests still running, in the order they started; the world drops
// the finished ones once a tick. Requests start on the main thread and also elsewhere (the
// error report), so the list has its own lock. The root makes it and drops it at shut-down
// without waiting: a future's release never blocks.
class PendingHttpFutures
{
public:
    // The root's list; null before the engine starts and after it stops.
    static PendingHttpFutures* Instance();

    PendingHttpFutures();
    ~PendingHttpFutures();
    PendingHttpFutures(const PendingHttpFutures&) = delete;
    PendingHttpFutures& operator=(const PendingHttpFutures&) = delete;

    // Any thread. A future that belongs to no task is not kept.
    void add(Platform::TaskFuture future);
    // Appends to the root's list when there is one.
    static void addToCurrent(Platform::TaskFuture future);

    // Releases the futures whose tasks have returned, without waiting for the others.
    void removeFinished();

    std::size_t size() const;

private:
    mutable std::mutex m_lock;
    std::list<Platform::TaskFuture> m_futures;
};
}
