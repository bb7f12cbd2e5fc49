/*
 * Checks the hand-over between the main thread and the tessellation worker through call counters,
 * log lines and the worker's signals. A frame is triggered as stages 1, 2 and 5; once waitFinished
 * has returned true, the main thread can read what the hooks wrote. The worker keeps the last
 * world and flags, so its end may run one more pass, and whatever the hooks touch must outlive it
 * or be detached first. The last tests cover the cost switches, the base thread's start and stop,
 * and destruction in the middle of a frame.
 */
#include "tests/client/blockrender/StageHookRenderWorld.h"
#include "client/blockrender/VisualTessThread.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

namespace
{
using RenderWorld = BlockRenderTest::StageHookRenderWorld;
using QUADRON::VisualTessThread;

constexpr const char* kRenderWorldChange = "----- activeStage1 change renderWorld -------";

// A render world whose stage work counts its calls; stage 1 may hold or throw.
struct CountingWorld
{
    // Both hooks capture this, so they write into the very object that made them, which must still
    // exist when a late pass enters them.
    CountingWorld()
    {
        world.tessStageWork.visitSections = [this](float partialTick) {
            lastPartialTick = partialTick;
            threadName = Platform::Thread::currentName();
            // Counted before onStage1 runs, so a pass that throws or holds there is already in the
            // count.
            ++stage1Calls;
            if (onStage1)
                onStage1();
        };
        world.tessStageWork.tessSections = [this] { ++stage2Calls; };
    }

    RenderWorld world;
    // A plain std::function that the worker reads: the tests assign it before a trigger or after
    // the frame has finished, not while stage 1 may run.
    std::function<void()> onStage1;
    std::atomic<int> stage1Calls{0};
    std::atomic<int> stage2Calls{0};
    // Not atomic, unlike the counters: it is read after waitFinished, when the worker has left the
    // frame's stages.
    float lastPartialTick = 0.0f;
    std::string threadName;
};

// The main thread's side of one frame, with one flag for its stages.
void triggerFrame(VisualTessThread& thread, RenderWorld* world, std::int32_t flag)
{
    thread.activeStage1(world, 0.016f, 0.25f, flag);
    thread.activeStage2(flag);
    thread.activeStage5(flag);
}

class VisualTessThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the start, so that lines the worker logs from its first moment on are
        // captured. A failed start ends the test here, since gtest skips the body after a fatal
        // failure in SetUp.
        LogCapture::install();
        ASSERT_EQ(thread.Start(), 1);
    }

    // Before the thread: the last pass that the thread's end runs may still enter them.
    CountingWorld counting;
    CountingWorld other;
    VisualTessThread thread;
};

TEST_F(VisualTessThreadTest, OnlyATriggerWithAnotherRenderWorldLogsTheChange)
{
    CountingWorld& first = counting;
    CountingWorld& second = other;
    EXPECT_FALSE(thread.isActivated()) << "before the first trigger the end-of-tick wait is skipped";
    // The log is compared as a difference from this count, so lines captured earlier do not
    // disturb the result.
    const std::size_t before = LogCapture::countContaining(kRenderWorldChange);
    const struct
    {
        RenderWorld* world;
        // A running total, not a count per frame: the first trigger changes from no world to the
        // first one (1), the two repeats add nothing, and the fourth frame changes to the second
        // world (2).
        std::size_t logged;
    } frames[] = {{&first.world, 1}, {&first.world, 1}, {&first.world, 1}, {&second.world, 2}, {&second.world, 2}};
    for (const auto& frame : frames)
    {
        triggerFrame(thread, frame.world, 1);
        EXPECT_TRUE(thread.isActivated());
        ASSERT_TRUE(thread.waitFinished(VisualTessThread::NoTimeout));
        EXPECT_EQ(LogCapture::countContaining(kRenderWorldChange) - before, frame.logged);
    }
    EXPECT_EQ(first.stage1Calls, 3);
    EXPECT_EQ(first.threadName, "VisualTessThrea") << "the system keeps 15 characters of the name";
    EXPECT_EQ(second.stage2Calls, 2);
    EXPECT_EQ(second.lastPartialTick, 0.25f);
}

TEST_F(VisualTessThreadTest, AStageWithFlagZeroCallsNothingButTheFrameEnds)
{
    // The 0 after the 1 shows that a frame goes by its own flag and not by the one stored before
    // it: three frames finish, yet each counter ends at 1.
    for (const std::int32_t flag : {0, 1, 0})
    {
        triggerFrame(thread, &counting.world, flag);
        ASSERT_TRUE(thread.waitFinished(VisualTessThread::NoTimeout)) << "flag " << flag;
    }
    EXPECT_EQ(counting.stage1Calls, 1);
    EXPECT_EQ(counting.stage2Calls, 1);
    // Stage 5 alone with flag 0, as on the frame left early: the frame still ends.
    thread.activeStage1(&counting.world, 0.016f, 0.25f, 1);
    thread.activeStage2(1);
    thread.activeStage5(0);
    EXPECT_TRUE(thread.waitFinished(VisualTessThread::NoTimeout));
    EXPECT_FALSE(thread.waitFinished(1)) << "the wait reset the done event";
}

TEST_F(VisualTessThreadTest, StopWhileWaitingForStageOneRunsOneLastPassAndExits)
{
    triggerFrame(thread, &counting.world, 1);
    ASSERT_TRUE(thread.waitFinished(VisualTessThread::NoTimeout));
    // Until the thread is back at its stage-1 wait: a stop that it meets before that wait ends
    // it without a pass.
    const auto hung = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The 60-second limit turns a worker that never comes back into a failed assertion below
    // instead of an endless loop.
    while (!thread.isAwaitingStage1() && std::chrono::steady_clock::now() < hung)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(thread.isAwaitingStage1());
    const std::size_t stops = LogCapture::countContaining(" m_stopEvent ...... ");
    EXPECT_EQ(thread.Stop(), 1);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(counting.stage1Calls, 2) << "the stored render world and flags ran once more";
    EXPECT_EQ(counting.stage2Calls, 2);
    EXPECT_EQ(LogCapture::countContaining(" m_stopEvent ...... "), stops + 1);
    EXPECT_EQ(thread.Stop(), 0) << "nothing left to join";
}

TEST_F(VisualTessThreadTest, AForgottenRenderWorldIsNotEnteredByTheLastPass)
{
    triggerFrame(thread, &counting.world, 1);
    ASSERT_TRUE(thread.waitFinished(VisualTessThread::NoTimeout));
    // Clears the stored pointer, so a last pass finds no world to enter. No polling for the
    // stage-1 wait is needed here: the counters stay at 1 whether the stop runs that pass or not.
    thread.forgetRenderWorld(&counting.world);
    EXPECT_EQ(thread.getRenderWorld(), nullptr);
    thread.Stop();
    EXPECT_EQ(counting.stage1Calls, 1);
    EXPECT_EQ(counting.stage2Calls, 1);
}

TEST_F(VisualTessThreadTest, AThrowingStageIsLoggedAndItsFrameStillEnds)
{
    // Thrown inside the stage-1 hook after its count went up. One throwing frame and three good
    // ones therefore give 4 stage-1 calls but 3 stage-2 calls.
    counting.onStage1 = [] { throw std::runtime_error("stage"); };
    const std::size_t errors = LogCapture::countContaining("Error in VisualTessThread");
    triggerFrame(thread, &counting.world, 1);
    ASSERT_TRUE(thread.waitFinished(VisualTessThread::NoTimeout));
    EXPECT_EQ(LogCapture::countContaining("Error in VisualTessThread"), errors + 1);
    EXPECT_EQ(counting.stage2Calls, 0) << "the rest of the throwing frame is skipped";
    EXPECT_FALSE(thread.isBusy());

    // The next frames run every stage: the thrown frame's stage events were taken with it.
    counting.onStage1 = nullptr;
    for (int frame = 0; frame < 3; ++frame)
    {
        triggerFrame(thread, &counting.world, 1);
        ASSERT_TRUE(thread.waitFinished(VisualTessThread::NoTimeout));
    }
    EXPECT_EQ(counting.stage1Calls, 4);
    EXPECT_EQ(counting.stage2Calls, 3);
}

TEST_F(VisualTessThreadTest, IsBusyConsumesItsSignal)
{
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Holds the worker inside stage 1, so that isBusy is asked while a stage is known to run. A
    // promise takes its value once, so a second pass through this hook would throw.
    counting.onStage1 = [&] {
        entered.set_value();
        released.wait();
    };
    EXPECT_FALSE(thread.isBusy()) << "idle";
    triggerFrame(thread, &counting.world, 1);
    entered.get_future().wait();
    EXPECT_TRUE(thread.isBusy());
    EXPECT_FALSE(thread.isBusy()) << "the first test took the signal";
    release.set_value();
    ASSERT_TRUE(thread.waitFinished(VisualTessThread::NoTimeout));
    EXPECT_FALSE(thread.isBusy()) << "reset at the end of the frame";
    counting.onStage1 = nullptr; // the pass that the thread's end runs outlives this test's locals
}

// The frame's objects and windows draw (and their scripts edit blocks) while stage 2 builds
// sections: an edit from then on waits for the builds; one between the stage-1 and stage-2
// triggers, which stage 2 cannot end before, is refused a wait.
TEST_F(VisualTessThreadTest, AChunkEditWaitsForTheFramesBuildsOnceTheirStageIsTriggered)
{
    std::atomic<bool> stage2Ended{false};
    counting.world.tessStageWork.tessSections = [&] {
        // Keeps the builds running long enough that a wait which returned too early would most
        // likely find the flag still false.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stage2Ended = true;
    };
    thread.waitBeforeChunkEdit(); // idle: returns at once

    const std::size_t errors = LogCapture::countContaining("before the frame's stage 2");
    thread.activeStage1(&counting.world, 0.016f, 0.25f, 1);
    thread.waitBeforeChunkEdit(); // stage 2 cannot run yet: refused, not hung
    thread.waitBeforeChunkEdit();
    EXPECT_EQ(LogCapture::countContaining("before the frame's stage 2"), errors + 1) << "logged once a frame";

    thread.activeStage2(1);
    // Stage 5 has not been triggered yet, so this wait has to return on the end of stage 2;
    // waiting for the end of the frame here would hang.
    thread.waitBeforeChunkEdit();
    EXPECT_TRUE(stage2Ended) << "the edit came after the builds' reads";

    thread.activeStage5(1);
    thread.waitBeforeChunkEdit();
    EXPECT_TRUE(thread.waitFinished(VisualTessThread::NoTimeout)) << "done stays set for the end-of-tick wait";
    // The hook refers to a local flag, and the fixture's thread may run a last pass after this
    // body has returned.
    counting.world.tessStageWork.tessSections = nullptr;
}

TEST(VisualTessThreadTiming, TheSwitchesDecideWhichCostsAreWritten)
{
    const struct
    {
        bool timing;
        bool detail;
        bool stage1Written;
        bool stage2Written;
    } cases[] = {{false, false, false, false}, {true, false, true, false}, {true, true, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "timing " << c.timing << " detail " << c.detail);
        QUADRON::TessTimings timings;
        // The value -1 marks a field as untouched. With timing off stage1Start keeps it, while
        // stage2Cost is still expected to be reset to 0 or more.
        timings.stage1Start = -1;
        timings.stage2Cost = -1;
        CountingWorld counting;
        VisualTessThread thread(&timings, [&] { return VisualTessThread::TimingSwitches{c.timing, c.detail}; });
        // Sleeping 2 ms gives the cost a known lower bound, the 2000 tested below, so a measured
        // cost can be told from a cleared one.
        counting.world.tessStageWork.tessSections = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
        ASSERT_EQ(thread.Start(), 1);
        triggerFrame(thread, &counting.world, 1);
        ASSERT_TRUE(thread.waitFinished(VisualTessThread::NoTimeout));
        EXPECT_EQ(timings.stage1Start != -1, c.stage1Written);
        if (c.stage1Written)
        {
            EXPECT_EQ(timings.stage1Cost, timings.stage1End - timings.stage1Start);
        }
        EXPECT_EQ(timings.stage2Cost >= 2000, c.stage2Written);
        EXPECT_GE(timings.stage2Cost, 0) << "cleared every frame";
        EXPECT_EQ(timings.stage3Cost, 0);
        EXPECT_EQ(timings.stage4Cost, 0);
    }
}

// A worker that runs until its stop event.
class PollingThread : public QUADRON::TessThread
{
public:
    explicit PollingThread(std::atomic<bool>& ended) : m_ended(ended) {}
    // Before the body's object goes, as every worker does.
    ~PollingThread() override { Stop(); }

protected:
    void Run() override
    {
        // Polls once a millisecond, so a stop is noticed after about one sleep at the latest.
        while (!isStopSet())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The last act of the body: finding it true after the destructor shows that the thread ran
        // to its end and was not just abandoned.
        m_ended = true;
    }

private:
    std::atomic<bool>& m_ended;
};

TEST(TessThread, ARunningThreadIsStoppedAndJoinedWhenItsObjectGoes)
{
    // Outside the inner scope, because the worker writes it through a reference while the thread
    // object is being destroyed.
    std::atomic<bool> ended{false};
    {
        PollingThread thread(ended);
        ASSERT_EQ(thread.Start(), 1);
        EXPECT_TRUE(thread.IsRunning());
        EXPECT_EQ(thread.Start(), 0) << "one thread at a time";
        EXPECT_STREQ(thread.GetThreadName(), "MayThread");
    }
    EXPECT_TRUE(ended);
}

TEST(VisualTessThread, ADestroyedThreadIsStoppedWhateverStageItWaitsFor)
{
    CountingWorld counting;
    std::promise<void> entered;
    counting.onStage1 = [&] { entered.set_value(); };
    auto thread = std::make_unique<VisualTessThread>();
    ASSERT_EQ(thread->Start(), 1);
    thread->activeStage1(&counting.world, 0.016f, 0.25f, 1); // stage 2 never comes
    // Makes sure stage 1 has been entered, so the destructor meets a worker whose next wait is for
    // a stage 2 that is not coming. If the stop could not end that wait, the reset would hang.
    entered.get_future().wait();
    thread.reset();
    EXPECT_EQ(counting.stage1Calls, 1);
    EXPECT_EQ(counting.stage2Calls, 0) << "stage 2 was never triggered: its flag is still 0";
}
}
