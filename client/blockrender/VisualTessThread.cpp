#include "client/blockrender/VisualTessThread.h"

namespace QUADRON
{
VisualTessThread::VisualTessThread() = default;

VisualTessThread::~VisualTessThread()
{
    if (m_thread.joinable())
        stop();
}

bool VisualTessThread::start()
{
    m_bRunning.store(true, std::memory_order_release);
    if (m_thread.start("VisualTessThread", [this] { run(); }))
        return true;
    m_bRunning.store(false, std::memory_order_release);
    return false;
}

void VisualTessThread::stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bStop = m_bStage1 = m_bStage2 = m_bStage5 = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void VisualTessThread::activeStage1(RenderWorld* renderWorld, float partialTick, float frameTime, bool rebuild)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pRenderWorld = renderWorld;
        m_fPartialTick = partialTick;
        m_fFrameTime = frameTime;
        m_bRebuild = rebuild;
        m_bStage1 = true;
    }
    // Set here rather than on the thread, so a wait right after the start sees this pass.
    m_done.reset();
    m_busy.set();
    m_bStarted.store(true, std::memory_order_release);
    m_wake.notify_all();
}

void VisualTessThread::activeStage2(bool value)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bStage2Value = value;
        m_bStage2 = true;
    }
    m_wake.notify_all();
}

void VisualTessThread::activeStage5(bool value)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bStage5Value = value;
        m_bStage5 = true;
    }
    m_wake.notify_all();
}

void VisualTessThread::waitFinished()
{
    m_done.wait();
    m_done.reset();
}

void VisualTessThread::waitIdle() { m_done.wait(); }

bool VisualTessThread::waitStage(bool& flag)
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_wake.wait(guard, [&] { return flag || m_bStop; });
    if (m_bStop)
        return false;
    flag = false;
    return true;
}

void VisualTessThread::finishPass()
{
    m_busy.reset();
    m_done.set();
}

void VisualTessThread::run()
{
    while (waitStage(m_bStage1))
    {
        if (m_stageBody)
            m_stageBody(Stage1);
        if (!waitStage(m_bStage2))
            break;
        if (m_stageBody)
            m_stageBody(Stage2);
        if (!waitStage(m_bStage5))
            break;
        if (m_stageBody)
            m_stageBody(Stage5);
        finishPass();
    }
    finishPass();
    m_bRunning.store(false, std::memory_order_release);
}
}
