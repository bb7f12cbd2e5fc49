#pragma once

#include "engine/thread/WorkerThread.h"

#include <mutex>

namespace ZEPH
{
// A worker that any number of threads may post to: posts are serialised, so the worker's queue
// still sees one producer at a time.
class SafeWorkerThread : public WorkerThread
{
public:
    explicit SafeWorkerThread(const String& name);

    void postJob(Job job) override;

private:
    std::mutex m_postLock;
};
}
