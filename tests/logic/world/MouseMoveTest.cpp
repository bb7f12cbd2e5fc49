/*
 * Tests the smoothing of mouse movement: during a drag, each position is stored with the time of
 * the engine clock, and the delta is an average over the last 80 ms weighted by time. Samples are
 * trimmed as new ones arrive, and reading the delta removes none. The clock is the fixture's
 * counter, so each test sets the time before it records or reads.
 */
#include "tests/logic/world/GameSettingsTestSupport.h"

namespace GameSettingsTest
{
class MouseMoveTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeSettings();
    }

    void sampleAt(std::uint32_t ms, float x, float y = 0.0f)
    {
        nowMs = ms;
        settings->setMousePos(x, y, false);
    }

    std::vector<std::uint32_t> sampleTimes() const
    {
        std::vector<std::uint32_t> times;
        for (const auto& sample : settings->mouseSamples)
            times.push_back(sample.time);
        return times;
    }
};

TEST_F(MouseMoveTest, TheWindowWeighsEachSampleUntilTheNext)
{
    nowMs = 0;
    settings->beginMouseMove(1.0f, -1.0f);
    sampleAt(30, 2.0f, -2.0f);
    sampleAt(60, 3.0f, -3.0f);
    nowMs = 100;
    // (10 x 1 + 30 x 2 + 40 x 3) / 80: the oldest counts only from 20 to 30.
    EXPECT_FLOAT_EQ(settings->getMouseMoveDelta().x, 2.375f);
    // The y values mirror those of x, so the same weights must give the same size with the sign
    // kept.
    EXPECT_FLOAT_EQ(settings->getMouseMoveDelta().y, -2.375f);

    // With every sample inside the window the oldest also fills its start:
    // (10 x 1 + 30 x 1 + 30 x 2 + 10 x 3) / 80.
    nowMs = 70;
    // At 70 the window would open at -10, before the clock's zero. Times are unsigned, so that
    // start must not wrap around to a huge value.
    EXPECT_FLOAT_EQ(settings->getMouseMoveDelta().x, 1.625f);
}

TEST_F(MouseMoveTest, ASingleSampleGivesItsValue)
{
    nowMs = 1000;
    settings->beginMouseMove(7.0f, 3.0f);
    // Covers a sample older than the window, at its edge, inside it and taken at this very
    // instant, where no time has passed to weigh it by.
    for (std::uint32_t later : {100u, 80u, 20u, 0u})
    {
        SCOPED_TRACE(later);
        nowMs = 1000 + later;
        EXPECT_FLOAT_EQ(settings->getMouseMoveDelta().x, 7.0f);
        EXPECT_FLOAT_EQ(settings->getMouseMoveDelta().y, 3.0f);
    }
}

TEST_F(MouseMoveTest, OnlyADragRecordsSamples)
{
    EXPECT_EQ(settings->getMouseMoveDelta().x, 0.0f);
    // No drag has begun, so the position is dropped.
    sampleAt(10, 5.0f);
    EXPECT_TRUE(settings->mouseSamples.empty());

    nowMs = 20;
    settings->beginMouseMove(1.0f, 1.0f);
    settings->endMouseMove();
    sampleAt(30, 5.0f);
    // Ending the drag stops the recording but keeps the sample it began with.
    EXPECT_EQ(sampleTimes(), (std::vector<std::uint32_t>{20}));
    EXPECT_FALSE(settings->isMouseMoving());

    // Turns recording on again without adding a sample or removing the one from 20.
    settings->setMouseMoveState(true);
    sampleAt(40, 6.0f);
    sampleAt(50, 7.0f);
    EXPECT_EQ(sampleTimes(), (std::vector<std::uint32_t>{20, 40, 50}));
    settings->setMousePos(8.0f, 8.0f, true);
    // Passing true drops the samples from 20 and 40 and leaves a single one, timed 50, where the
    // clock still stands.
    EXPECT_EQ(sampleTimes(), (std::vector<std::uint32_t>{50}));
    settings->clearMousePos();
    EXPECT_TRUE(settings->mouseSamples.empty());
}

TEST_F(MouseMoveTest, TrimmingKeepsOneSampleBeforeTheWindowAndNeverFewerThanTwo)
{
    nowMs = 0;
    settings->beginMouseMove(0.0f, 0.0f);
    sampleAt(10, 1.0f);
    sampleAt(500, 2.0f);
    // Both older samples lie outside the window at 500. The one from 0 goes, but the one from 10
    // stays because its value holds until the next sample.
    EXPECT_EQ(sampleTimes(), (std::vector<std::uint32_t>{10, 500}));
    sampleAt(520, 3.0f);
    sampleAt(590, 4.0f);
    // 590 - 500 is past the 80 ms, so 500 now serves as the sample before the window and 10 can
    // go. 520 is only 70 old.
    EXPECT_EQ(sampleTimes(), (std::vector<std::uint32_t>{500, 520, 590}));
    sampleAt(601, 5.0f); // 601 - 520 is beyond the window: 500 goes
    EXPECT_EQ(sampleTimes(), (std::vector<std::uint32_t>{520, 590, 601}));

    // Many samples, more than one block of the deque, go at once down to the last before the window.
    for (std::uint32_t ms = 602; ms < 702; ++ms)
        sampleAt(ms, 6.0f);
    sampleAt(5000, 7.0f);
    // Even the sample from 701 is far too old by now, but trimming stops at two.
    EXPECT_EQ(sampleTimes(), (std::vector<std::uint32_t>{701, 5000}));
}

TEST_F(MouseMoveTest, TheLastPointerPositionIsKeptApart)
{
    settings->setLastMousePos(12.0f, 34.0f);
    EXPECT_EQ(settings->getMousePos().x, 12.0f);
    EXPECT_EQ(settings->getMousePos().y, 34.0f);
    EXPECT_TRUE(settings->mouseSamples.empty());
}
}
