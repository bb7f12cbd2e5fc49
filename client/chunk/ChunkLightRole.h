#pragma once

#include <atomic>

namespace QUADRON
{
// Which thread may write chunk light now: the main thread, except from the start of a render
// frame's tessellation stages until the main thread has seen them end, when the thread the
// stages run on writes instead. The writer reads light without a reference of its own (no
// other thread replaces an array meanwhile); the main thread takes one while the stages run.
// Threads besides these two only read chunk light while the main thread does not write it.
class ChunkLightRole
{
public:
    // Marks the calling thread, for the rest of its life, as the one the stages run on.
    static void markStageThread() { stageThread() = true; }
    // Main thread: before it starts a frame's stages, and after it saw them end.
    static void beginStages() { stagesRun().store(true, std::memory_order_release); }
    static void endStages() { stagesRun().store(false, std::memory_order_release); }

    static bool callerMayWrite() { return stagesRun().load(std::memory_order_relaxed) == stageThread(); }

private:
    static bool& stageThread()
    {
        static thread_local bool s_bStageThread = false;
        return s_bStageThread;
    }
    static std::atomic<bool>& stagesRun()
    {
        static std::atomic<bool> s_bStages{false};
        return s_bStages;
    }
};
}
