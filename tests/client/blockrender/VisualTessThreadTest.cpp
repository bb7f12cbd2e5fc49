#include "client/blockrender/VisualTessThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using QUADRON::VisualTessThread;

// The render world's side of a frame: the three stages in order, then the main thread's wait.
void drawFrame(VisualTessThread& thread, bool value)
{
    thread.activeStage1(nullptr, 0.5f, 0.016f, value);
    thread.activeStage2(value);
    thread.activeStage5(value);
}

TEST(VisualTessThread, EveryFramesPassRunsItsStagesInOrderBeforeTheWaitReturns)
{
    std::vector<int> stages; // written by the thread, read after each wait
    VisualTessThread thread;
    thread.setStageBody([&](VisualTessThread::Stage stage) { stages.push_back(stage); });
    ASSERT_TRUE(thread.start());
    for (int frame = 0; frame < 200; ++frame)
    {
        drawFrame(thread, frame % 2 == 0);
        thread.waitFinished();
        ASSERT_EQ(stages, (std::vector<int>{1, 2, 5})) << "frame " << frame;
        EXPECT_FALSE(thread.isBusy());
        EXPECT_EQ(thread.getStage5Value(), frame % 2 == 0);
        stages.clear();
    }
    thread.stop();
    EXPECT_FALSE(thread.isRunning());
}

TEST(VisualTessThread, StopEndsAThreadWaitingInsideAPass)
{
    std::atomic<int> stagesRun{0};
    VisualTessThread thread;
    thread.setStageBody([&](VisualTessThread::Stage) { ++stagesRun; });
    ASSERT_TRUE(thread.start());
    thread.activeStage1(nullptr, 0.0f, 0.0f, false); // stage 2 never comes
    thread.stop();
    EXPECT_FALSE(thread.isRunning());
    EXPECT_FALSE(thread.isBusy());
    EXPECT_LE(stagesRun.load(), 1);
}

TEST(VisualTessThread, WaitIdleFromAnotherThreadSeesTheEndOfThePass)
{
    VisualTessThread thread;
    ASSERT_TRUE(thread.start());
    thread.activeStage1(nullptr, 0.0f, 0.0f, false);
    std::thread waiter([&] { thread.waitIdle(); });
    thread.activeStage2(false);
    thread.activeStage5(false);
    waiter.join();
    EXPECT_FALSE(thread.isBusy());
    thread.waitIdle(); // the done event stays set
}
}
