/*
 * Runs a CalcThread with the test in the role of the main thread and checks that the two take
 * strict turns. The test waits on frameEvent for the worker, calls RespondEvents, then sets the
 * step event to let the next round begin. CountingCalcEvent counts both halves of each round, and
 * a counter owned by the test records deletions, since the events themselves are gone by then. The
 * remaining tests check that shutdown and destruction delete the events still registered.
 */
#include "engine/thread/CalcThread.h"
#include "engine/thread/ThreadEvent.h"

#include <gtest/gtest.h>

#include <atomic>

namespace ZEPH
{
namespace
{
// Counts its halves and fails the test when the worker's round and the main thread's answer
// ever overlap.
class CountingCalcEvent : public ThreadEvent
{
public:
    // processLimit is the round in which ProcessEvent first answers false: with 3 it answers true,
    // true, false. A negative limit never ends the event.
    CountingCalcEvent(std::atomic<int>& destroyed, int processLimit = -1)
        : m_destroyed(destroyed)
        , m_nProcessLimit(processLimit)
    {
    }
    ~CountingCalcEvent() override { ++m_destroyed; }

    bool ProcessEvent() override
    {
        // exchange returns the old value, so true means the other half has not cleared the flag
        // yet. EXPECT is needed because ASSERT cannot be used in a method that returns a bool.
        EXPECT_FALSE(m_bBusy.exchange(true));
        ++processed;
        m_bBusy = false;
        return m_nProcessLimit < 0 || processed < m_nProcessLimit;
    }
    bool RespondEvent() override
    {
        EXPECT_FALSE(m_bBusy.exchange(true));
        ++responded;
        m_bBusy = false;
        return true;
    }

    std::atomic<int> processed{0};
    std::atomic<int> responded{0};

private:
    // Belongs to the test and must outlive the event, whose destructor writes to it.
    std::atomic<int>& m_destroyed;
    int m_nProcessLimit;
    std::atomic<bool> m_bBusy{false};
};

// The root's side of one frame: wait for the worker's round, answer, then (when the renderer
// begins) start the next round.
void frameUpdate(Event& frameEvent, CalcThread& calc)
{
    // The event is a manual-reset one, so without the reset the next frame would pass on the old
    // signal and answer while the worker is still in its round.
    frameEvent.waitAndReset();
    calc.RespondEvents();
}

TEST(CalcThread, RunsOneRoundPerFrameInLockStepWithTheMainThread)
{
    std::atomic<int> destroyed{0};
    Event frameEvent(true);
    {
        CalcThread calc(&frameEvent);
        auto* steady = new CountingCalcEvent(destroyed);
        auto* shortLived = new CountingCalcEvent(destroyed, 3);
        EXPECT_EQ(calc.AddEvent(steady), 1);
        EXPECT_EQ(calc.AddEvent(shortLived), 2);
        calc.Startup();
        EXPECT_TRUE(calc.IsRunning());
        constexpr int Frames = 500;
        for (int frame = 0; frame < Frames; ++frame)
        {
            frameUpdate(frameEvent, calc);
            // Every round so far has finished, and none has begun since.
            ASSERT_EQ(steady->processed.load(), frame);
            // The first wait returns before any round has run, so answers stay one ahead: frame 0
            // sees 0 rounds and 1 answer, frame 499 sees 499 and 500.
            ASSERT_EQ(steady->responded.load(), frame + 1);
            // The step set in frame 2 starts the third round, in which shortLived answers false.
            // From frame 3 on the pointer is dangling, so only the counters may be read.
            if (frame >= 3)
            {
                // Removed and deleted in the round whose ProcessEvent answered false.
                ASSERT_EQ(calc.GetEventCount(), 1);
                ASSERT_EQ(destroyed.load(), 1);
            }
            else
            {
                ASSERT_EQ(shortLived->responded.load(), frame + 1);
            }
            calc.GetStepEvent()->set();
        }
        // Shut down while a round runs.
        calc.Shutdown();
        EXPECT_FALSE(calc.IsRunning());
        EXPECT_EQ(calc.GetEventCount(), 0);
        EXPECT_EQ(destroyed.load(), 2);
        // No step event is left after Shutdown, so it has to be fetched anew in each run.
        EXPECT_EQ(calc.GetStepEvent(), nullptr);
    }
}

TEST(CalcThread, ShutsDownCleanlyWhereverTheWorkerWaits)
{
    struct Case
    {
        const char* where;
        bool stepBeforeShutdown;
    };
    const Case cases[] = {{"waiting for the step", false}, {"inside or after a round", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        std::atomic<int> destroyed{0};
        Event frameEvent(true);
        CalcThread calc(&frameEvent);
        calc.AddEvent(new CountingCalcEvent(destroyed));
        for (int run = 0; run < 20; ++run)
        {
            calc.Startup();
            calc.AddEvent(new CountingCalcEvent(destroyed));
            for (int frame = 0; frame < 5; ++frame)
            {
                frameUpdate(frameEvent, calc);
                calc.GetStepEvent()->set();
            }
            // This answer leaves the worker waiting for a step; setting the step afterwards makes
            // Shutdown meet it in or after a round instead.
            frameUpdate(frameEvent, calc);
            if (c.stepBeforeShutdown)
                calc.GetStepEvent()->set();
            calc.Shutdown();
            calc.Shutdown(); // idempotent
        }
        // One event added before the runs and one in each of the 20 runs make 21. calc is still
        // alive here, so Shutdown itself deleted them.
        EXPECT_EQ(destroyed.load(), 21);
    }
}

TEST(CalcThread, DestructionDeletesEventsOfAThreadThatNeverRan)
{
    std::atomic<int> destroyed{0};
    Event frameEvent(true);
    {
        CalcThread calc(&frameEvent);
        auto* event = new CountingCalcEvent(destroyed);
        EXPECT_EQ(calc.AddEvent(event), 1);
        EXPECT_EQ(calc.AddEvent(event), 2); // counted again, kept once
        EXPECT_EQ(calc.GetEventCount(), 1);
    }
    // The pointer was added twice but must be deleted once, and here by CalcThread's destructor,
    // as neither Startup nor Shutdown was called.
    EXPECT_EQ(destroyed.load(), 1);
}
}
}
