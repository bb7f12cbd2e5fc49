/*
 * Checks the two modes of the process-wide game clock: a fixed step, where time moves by whole
 * steps when advanceFrame is called, and wall time, where it moves by itself and frames add
 * nothing. A positive value passed to setFixedStep selects the first mode, zero or a negative one
 * the second.
 */
#include "engine/debug/GameClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace ZEPH
{
namespace
{
// Every test leaves the clock on wall time, as the other tests of the binary expect it.
class GameClockTest : public ::testing::Test
{
protected:
    void TearDown() override { GameClock::setFixedStep(0); }
};
}

TEST_F(GameClockTest, AFixedStepStandsStillWithinAFrameAndStepsExactlyBetweenFrames)
{
    // Integer division gives 16666666 ns, so sixty frames make 999999960 ns: 40 ns short of a
    // second, which truncates to 999 ms and not 1000.
    constexpr std::int64_t step = 1000000000 / 60;
    GameClock::setFixedStep(step);
    EXPECT_TRUE(GameClock::isFixedStep());
    EXPECT_EQ(GameClock::nanoseconds(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(GameClock::nanoseconds(), 0) << "real time passing must not move a fixed clock";
    for (int frame = 0; frame < 60; ++frame)
        GameClock::advanceFrame();
    EXPECT_EQ(GameClock::nanoseconds(), 60 * step);
    EXPECT_EQ(GameClock::milliseconds(), 999);
    EXPECT_EQ(GameClock::microseconds(), 60 * step / 1000);
}

TEST_F(GameClockTest, WallTimeMovesByItselfAndIgnoresFrames)
{
    for (const std::int64_t off : {std::int64_t{0}, std::int64_t{-5}})
    {
        SCOPED_TRACE(off);
        GameClock::setFixedStep(off);
        EXPECT_FALSE(GameClock::isFixedStep());
        const std::int64_t before = GameClock::nanoseconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // sleep_for blocks for at least the time asked, so a lower bound holds even on a slow
        // machine.
        EXPECT_GE(GameClock::nanoseconds() - before, 5000000);
        const std::int64_t beforeFrame = GameClock::nanoseconds();
        GameClock::advanceFrame();
        EXPECT_LT(GameClock::nanoseconds() - beforeFrame, 1000000000) << "a frame adds no step on wall time";
    }
}
}
