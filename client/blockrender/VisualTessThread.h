#pragma once

#include "platform/thread/Event.h"
#include "platform/thread/Thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace QUADRON
{
class RenderWorld;

// The block tessellation thread. The render world starts its stages by events while it draws:
// stage 1 (which also marks the thread started), stage 2 and stage 5; the thread keeps its busy
// event set from stage 1 until the end of stage 5 and then sets its done event. The main thread
// waits for the done event without time-out. The stage work itself arrives with the chunk
// renderer; until then the stages do nothing.
class VisualTessThread
{
public:
    enum Stage
    {
        Stage1 = 1,
        Stage2 = 2,
        Stage5 = 5,
    };
    // Runs on the thread for each stage in turn.
    using StageBody = std::function<void(Stage stage)>;

    VisualTessThread();
    // Stops the thread when it still runs.
    ~VisualTessThread();
    VisualTessThread(const VisualTessThread&) = delete;
    VisualTessThread& operator=(const VisualTessThread&) = delete;

    bool start();
    // Sets the stop event and every stage event and waits without time-out for the thread.
    void stop();
    // Whether the thread was started and has not ended yet.
    bool isRunning() const { return m_bRunning.load(std::memory_order_acquire); }

    void activeStage1(RenderWorld* renderWorld, float partialTick, float frameTime, bool rebuild);
    void activeStage2(bool value);
    void activeStage5(bool value);

    // Waits for the done event and resets it.
    void waitFinished();
    // Waits for the done event and leaves it set.
    void waitIdle();
    // Inside a stage: the busy event is set.
    bool isBusy() const { return m_busy.isSet(); }
    bool isStarted() const { return m_bStarted.load(std::memory_order_acquire); }

    RenderWorld* getRenderWorld() const { return m_pRenderWorld; }
    bool getStage2Value() const { return m_bStage2Value; }
    bool getStage5Value() const { return m_bStage5Value; }

    // Before start.
    void setStageBody(StageBody body) { m_stageBody = std::move(body); }

private:
    void run();
    // False when the stop came first.
    bool waitStage(bool& flag);
    void finishPass();

    Platform::Thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bStop = false;
    bool m_bStage1 = false;
    bool m_bStage2 = false;
    bool m_bStage5 = false;
    Platform::Event m_done{Platform::EventReset::Manual};
    Platform::Event m_busy{Platform::EventReset::Manual};
    std::atomic<bool> m_bStarted{false};
    std::atomic<bool> m_bRunning{false};
    RenderWorld* m_pRenderWorld = nullptr;
    float m_fPartialTick = 0.0f;
    float m_fFrameTime = 0.0f;
    bool m_bRebuild = false;
    bool m_bStage2Value = false;
    bool m_bStage5Value = false;
    StageBody m_stageBody;
};
}
