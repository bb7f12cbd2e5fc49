/*
 * Wraps the base worker's post in a mutex held until the call returns.
 */
#include "engine/thread/SafeWorkerThread.h"

namespace ZEPH
{
SafeWorkerThread::SafeWorkerThread(const String& name)
    : WorkerThread(name)
{
}

void SafeWorkerThread::postJob(Job job)
{
    std::lock_guard<std::mutex> guard(m_postLock);
    WorkerThread::postJob(std::move(job));
}
}
