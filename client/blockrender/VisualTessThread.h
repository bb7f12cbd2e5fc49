#pragma once

#include "client/blockrender/TessThread.h"
#include "client/blockrender/TessTimings.h"
#include "engine/thread/Event.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace QUADRON
{
class RenderWorldFrame;

// The block tessellation thread. Each frame the main thread sets the stage events: stage 1
// (the section visibility walk) and stage 2 (the section builds) back to back, stage 5 (the
// frame's close) after its objects are drawn; the thread runs the render world's entry of
// each stage in turn, sets its done event and waits for the next stage 1. The main thread
// waits for the done event at the end of its render tick. Stage-event hand-overs are the only
// synchronisation: the stored render world, times and flags are written before an event is
// set and read after it was taken. Stage 5 reads no chunk or block record, so once stage 2 has
// run the thread reads nothing the main thread may change until the next frame.
class VisualTessThread : public TessThread
{
public:
    // What the timing of a pass may write: the stage-1 times, and with detail the stage-2
    // and stage-5 costs.
    struct TimingSwitches
    {
        bool timing = false;
        bool detail = false;
    };
    using TimingSource = std::function<TimingSwitches()>;
    static constexpr std::uint32_t NoTimeout = 0xFFFFFFFF;

    // Statistics and switches may be absent: no timing is written then.
    explicit VisualTessThread(TessTimings* statistics = nullptr, TimingSource timingSource = {});
    // Stops a running thread before its events go.
    ~VisualTessThread() override;

    // Also sets every stage event, so a thread waiting for a stage wakes up, finishes its pass
    // and meets the stop event.
    int Stop() override;

    // Main thread. Stage 1 stores the render world, the times and the flag, and marks the
    // thread activated; a stage whose flag is 0 calls nothing but still advances the frame.
    void activeStage1(RenderWorldFrame* renderWorld, float frameSeconds, float partialTick, std::int32_t flag);
    void activeStage2(std::int32_t flag);
    void activeStage5(std::int32_t flag);
    // Waits for the done event up to the time-out, then resets it; true when it was set.
    bool waitFinished(std::uint32_t milliseconds);
    // Waits for the done event without time-out and leaves it set.
    bool waitIdle();
    // Tests the busy event, set from the start of stage 1 to the end of the pass; a true
    // answer consumes the signal.
    bool isBusy() { return m_busy.isSignaled(); }
    bool isActivated() const { return m_nActivated.load(std::memory_order_acquire) != 0; }
    // Whether the thread is past its stop check and waits, or is about to wait, for stage 1: a
    // stop from then on still runs one last pass.
    bool isAwaitingStage1() const { return m_bAwaitingStage1.load(std::memory_order_acquire); }

    // Main thread, before it changes chunk data (blocks, light, whole maps) or the block
    // records the builds read: when a frame's stages may still read them, waits for the end of
    // its stage 2 (once triggered) or of its pass (once stage 5 is). Between the stage-1 and
    // stage-2 triggers stage 2 cannot end yet; an edit there is refused a wait and logged.
    void waitBeforeChunkEdit();
    // Main thread, before a render world goes: the thread forgets it once idle, so neither
    // the pass that Stop runs nor a late stage enters it.
    void forgetRenderWorld(const RenderWorldFrame* renderWorld);

    RenderWorldFrame* getRenderWorld() const { return m_pRenderWorld; }
    std::int32_t getStage2Flag() const { return m_nStage2Flag; }
    std::int32_t getStage5Flag() const { return m_nStage5Flag; }

protected:
    void Run() override;

private:
    // Where the main thread is in the frame.
    enum class Frame : std::uint8_t
    {
        Idle,         // no stage triggered since the last wait
        Walking,      // stage 1 triggered, stage 2 not yet
        Building,     // stage 2 triggered, stage 5 not yet
        Closing,      // stage 5 triggered, its done not yet waited for
    };

    void runPass();
    // The main thread saw the frame's stages end.
    void endFrame();
    bool isOnThread() const;
    static std::int64_t nowMicroseconds();

    TessTimings* m_pStatistics;
    TimingSource m_timingSource;
    RenderWorldFrame* m_pRenderWorld = nullptr;
    float m_fFrameSeconds = 1.0f;
    float m_fPartialTick = 1.0f;
    TimingSwitches m_switches;
    ZEPH::Event m_stage1Event{true};
    std::int32_t m_nStage1Flag = 0;
    ZEPH::Event m_stage2Event{true};
    std::int32_t m_nStage2Flag = 0;
    ZEPH::Event m_stage5Event{true};
    std::int32_t m_nStage5Flag = 0;
    // Set once the frame's stage 2 has run (or was skipped by a throw), reset at stage 1.
    ZEPH::Event m_stage2DoneEvent{true};
    ZEPH::Event m_doneEvent{true};
    ZEPH::Event m_busy{false};
    std::atomic<std::int32_t> m_nActivated{0};
    std::atomic<Frame> m_eFrame{Frame::Idle};
    std::atomic<bool> m_bAwaitingStage1{false};
    bool m_bEarlyEditLogged = false;
    std::atomic<std::uint64_t> m_nThreadId{0};
};
}
