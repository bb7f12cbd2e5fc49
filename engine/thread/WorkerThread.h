#pragma once

#include "engine/thread/UThread.h"
#include "engine/thread/WorkerJobState.h"

#include <atomic>
#include <memory>

namespace ZEPH
{
class SafeWorkerThread;

// A named thread that runs posted jobs in order, one at a time. Jobs are taken from a queue of
// one producer: post from a single thread, or use SafeWorkerThread.
class WorkerThread : public UThread
{
public:
    using Job = WorkerJobState::Job;

    explicit WorkerThread(const String& name);
    // Stops and joins a running worker; jobs not yet taken are dropped.
    ~WorkerThread() override;

    // A job the queue has no memory for is logged and dropped. Jobs may be posted before start;
    // they run once the thread does.
    virtual void postJob(Job job);

    // While set, a posted job runs at once on the posting thread and the queue is not used.
    void setRunInline(bool runInline) { m_bRunInline = runInline; }
    bool isRunInline() const { return m_bRunInline; }

    // Below 0: the idle worker sleeps until the next job or stop request.
    void setWaitStep(std::int64_t microseconds);
    std::int64_t getWaitStep() const;
    // The worker ends after the job it is running, leaving the rest; join it with tryJoin. The
    // flag is read only between jobs and after a wait, so a job that never returns keeps the
    // thread: its owner ends such a job first.
    void requestStop();
    // As UThreadBase::stop, and wakes a worker that sleeps without limit.
    void stop();

    // The process-wide background worker "DefaultWorkerThread", created and started on first use.
    static SafeWorkerThread* getDefault();
    // Stops, joins and deletes the default worker; the next getDefault makes a new one.
    static void destroyDefault();

private:
    WorkerThread(const String& name, std::shared_ptr<WorkerJobState> state);

    // The worker body owns a share of the state, so it may finish after this object.
    static void runJobs(const std::shared_ptr<WorkerJobState>& state, const StopFlag* stop);

    std::shared_ptr<WorkerJobState> m_pJobState;
    bool m_bRunInline = false;
};
}
