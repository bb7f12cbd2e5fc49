/*
 * Batches GUI geometry on a worker thread while the other list is free for use. Each hand-over
 * after the first waits for the last job, swaps the two lists and posts a job for the new m_back,
 * so m_front then holds what that last job batched. createRenderThread must run before the first
 * hand-over, which starts the thread.
 */
#include "engine/guirender/GUIRenderManager.h"

#include "engine/debug/CPUTimerScope.h"
#include "engine/log/Log.h"
#include "engine/rendercore/Material.h"
#include "engine/thread/WorkerThread.h"

#include <utility>

namespace ZEPH
{
namespace
{
constexpr std::int32_t kRenderThreadPriority = 1;
constexpr std::int64_t kRenderThreadWaitStep = 500;
}

void GUIRenderManager::createRenderThread()
{
    m_pThread = std::make_unique<WorkerThread>("GUIThread");
    m_pThread->setPriority(kRenderThreadPriority);
    m_pThread->setWaitStep(kRenderThreadWaitStep);
}

void GUIRenderManager::stopRenderThread()
{
    if (m_bThreadStarted && m_pThread->getState() == UThreadBase::Running)
        m_pThread->stop();
}

void GUIRenderManager::handOverToRenderThread()
{
    CPUTimerScope scope("Sync");
    if (m_bThreadStarted)
    {
        // The job reads m_back as it runs, so swapping before it ends would change the list under
        // it.
        m_pTaskState->wait();
        std::swap(m_front, m_back);
    }
    else
    {
        m_bThreadStarted = true;
        // Without its thread the batching runs here, rather than leave the next flush waiting
        // for a job nobody takes.
        if (!m_pThread->start())
        {
            ZEPH_LOG_ERROR("GUIRenderManager: GUIThread did not start; delayed flushes batch on this thread");
            m_pThread->setRunInline(true);
        }
    }
    auto state = std::make_shared<WaitableTaskState<void>>();
    state->task = [this] { GenerateBatchesByOverlap(m_back); };
    // Kept for the next call's wait, since the local pointer is moved into the job.
    m_pTaskState = state;
    m_pThread->postJob(WaitableTask<void>(std::move(state)));
}
}
