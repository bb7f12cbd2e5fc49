#include "client/blockrender/VisualTessThread.h"

#include "client/blockrender/RenderWorldFrame.h"
#include "client/chunk/ChunkLightRole.h"
#include "engine/debug/Timer.h"
#include "engine/log/Log.h"

#include <exception>

namespace QUADRON
{
VisualTessThread::VisualTessThread(TessTimings* statistics, TimingSource timingSource)
    : m_pStatistics(statistics)
    , m_timingSource(std::move(timingSource))
{
}

VisualTessThread::~VisualTessThread()
{
    if (IsRunning())
        VisualTessThread::Stop();
    joinThread();
    m_stage1Event.close();
    m_stage2Event.close();
    m_stage5Event.close();
    m_stage2DoneEvent.close();
    m_doneEvent.close();
    m_busy.close();
}

int VisualTessThread::Stop()
{
    setStopEvent();
    m_stage1Event.set();
    m_stage2Event.set();
    m_stage5Event.set();
    const int joined = joinThread();
    if (joined != 0)
        endFrame();
    return joined;
}

void VisualTessThread::activeStage1(RenderWorldFrame* renderWorld, float frameSeconds, float partialTick, std::int32_t flag)
{
    if (renderWorld != m_pRenderWorld)
        ZEPH_LOG_DEBUG("----- activeStage1 change renderWorld -------");
    m_nActivated.store(1, std::memory_order_release);
    m_pRenderWorld = renderWorld;
    m_fFrameSeconds = frameSeconds;
    m_fPartialTick = partialTick;
    m_nStage1Flag = flag;
    // Read here rather than on the thread: scripts change the switches on the main thread.
    m_switches = m_timingSource && m_pStatistics != nullptr ? m_timingSource() : TimingSwitches{};
    m_bEarlyEditLogged = false;
    m_stage2DoneEvent.reset();
    m_eFrame.store(Frame::Walking, std::memory_order_release);
    ChunkLightRole::beginStages();
    m_stage1Event.set();
}

void VisualTessThread::activeStage2(std::int32_t flag)
{
    m_nStage2Flag = flag;
    if (m_eFrame.load(std::memory_order_acquire) == Frame::Walking)
        m_eFrame.store(Frame::Building, std::memory_order_release);
    m_stage2Event.set();
}

void VisualTessThread::activeStage5(std::int32_t flag)
{
    m_nStage5Flag = flag;
    // Only the main thread moves the frame on; a stage 5 with no stage 1 before it closes nothing.
    if (m_eFrame.load(std::memory_order_acquire) != Frame::Idle)
        m_eFrame.store(Frame::Closing, std::memory_order_release);
    m_stage5Event.set();
}

bool VisualTessThread::waitFinished(std::uint32_t milliseconds)
{
    bool done = true;
    if (milliseconds == NoTimeout)
        m_doneEvent.waitAndReset(); // an untimed wait: no timer to arm each frame
    else
    {
        done = m_doneEvent.wait(milliseconds);
        m_doneEvent.reset();
    }
    if (done)
        endFrame();
    return done;
}

bool VisualTessThread::waitIdle()
{
    const bool done = m_doneEvent.wait(NoTimeout);
    if (done)
        endFrame();
    return done;
}

void VisualTessThread::endFrame()
{
    m_eFrame.store(Frame::Idle, std::memory_order_release);
    ChunkLightRole::endStages();
}

void VisualTessThread::waitBeforeChunkEdit()
{
    if (!IsRunning() || isOnThread())
        return;
    switch (m_eFrame.load(std::memory_order_acquire))
    {
    case Frame::Idle:
        return;
    case Frame::Walking:
        // Once a frame: a box fill asks for every block.
        if (!m_bEarlyEditLogged)
            ZEPH_LOG_ERROR("Chunk data changed while the tessellation stages run, before the frame's stage 2");
        m_bEarlyEditLogged = true;
        return;
    case Frame::Building:
        // The frame's objects and windows draw while the sections build, and their scripts may
        // edit blocks or load block records: the builds must not read them mid-change.
        m_stage2DoneEvent.wait(NoTimeout);
        return;
    case Frame::Closing:
        waitIdle();
        return;
    }
}

void VisualTessThread::forgetRenderWorld(const RenderWorldFrame* renderWorld)
{
    if (renderWorld == nullptr || renderWorld != m_pRenderWorld)
        return;
    waitBeforeChunkEdit();
    m_pRenderWorld = nullptr;
}

bool VisualTessThread::isOnThread() const
{
    return m_nThreadId.load(std::memory_order_acquire) == Platform::Thread::currentId();
}

std::int64_t VisualTessThread::nowMicroseconds()
{
    if (const ZEPH::Timer* timer = ZEPH::Timer::Instance())
        return timer->getMicroseconds();
    static const ZEPH::Timer fallback;
    return fallback.getMicroseconds();
}

void VisualTessThread::Run()
{
    Platform::Thread::setCurrentName("VisualTessThread");
    ChunkLightRole::markStageThread();
    m_nThreadId.store(Platform::Thread::currentId(), std::memory_order_release);
    while (true)
    {
        if (isStopSet())
        {
            ZEPH_LOG_INFO(" m_stopEvent ...... ");
            m_nThreadId.store(0, std::memory_order_release);
            return;
        }
        runPass();
        // Every frame the main thread triggered ends with done, also one whose stage threw:
        // its end-of-tick wait has no time-out. Busy goes first, so that a thread seen done
        // is never seen busy.
        m_busy.reset();
        m_doneEvent.set();
    }
}

void VisualTessThread::runPass()
{
    int stagesTaken = 0;
    try
    {
        m_bAwaitingStage1.store(true, std::memory_order_release);
        m_stage1Event.waitAndReset();
        m_bAwaitingStage1.store(false, std::memory_order_release);
        stagesTaken = 1;
        m_busy.set();
        const TimingSwitches switches = m_switches;
        if (switches.timing)
            m_pStatistics->stage1Start = nowMicroseconds();
        if (m_pRenderWorld != nullptr)
            m_pRenderWorld->tessStage1(m_fPartialTick, m_nStage1Flag);
        if (switches.timing)
        {
            m_pStatistics->stage1End = nowMicroseconds();
            m_pStatistics->stage1Cost = m_pStatistics->stage1End - m_pStatistics->stage1Start;
        }

        m_stage2Event.waitAndReset();
        stagesTaken = 2;
        if (m_pStatistics != nullptr)
            m_pStatistics->stage2Cost = 0;
        const std::int64_t stage2Start = switches.detail ? nowMicroseconds() : 0;
        if (m_pRenderWorld != nullptr)
            m_pRenderWorld->tessStage2(m_nStage2Flag);
        m_stage2DoneEvent.set();
        if (switches.detail)
            m_pStatistics->stage2Cost = nowMicroseconds() - stage2Start;

        m_stage5Event.waitAndReset();
        stagesTaken = 5;
        if (m_pStatistics != nullptr)
            m_pStatistics->endStageCost = 0;
        const std::int64_t stage5Start = switches.detail ? nowMicroseconds() : 0;
        if (m_pRenderWorld != nullptr)
            m_pRenderWorld->tessStage5(m_fFrameSeconds, m_nStage5Flag);
        if (switches.detail)
            m_pStatistics->endStageCost = nowMicroseconds() - stage5Start;
    }
    catch (...)
    {
        ZEPH_LOG_ERROR("Error in VisualTessThread");
        // The main thread still sets the frame's later stage events: they are taken here, so
        // that the next frame's stages do not pass on them before its own flags are stored.
        if (stagesTaken < 2)
            m_stage2Event.waitAndReset();
        m_stage2DoneEvent.set();
        if (stagesTaken < 5)
            m_stage5Event.waitAndReset();
    }
}
}
