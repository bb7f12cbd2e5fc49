/*
 * Steps effect layers through time and pins down how their clock, repeats and copies behave. The
 * timing tests put key frames on a RecordingLayer with addKeyFrame, call restart, then feed
 * millisecond steps to update and read back flags, ended plays, positions or the time a
 * StubController last saw. The step that activates a play adds 1 ms of its own, so many expected
 * numbers are one above the sum of the steps. The copy tests call copyAttributesTo instead and
 * check that the target holds new key frames that point back to it.
 */
#include "engine/effect/EffectLayer.h"

#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectSystemManager.h"
#include "tests/engine/effect/EffectTestKinds.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

using namespace ZEPH;

namespace
{
// Both values are milliseconds and the table fills them by position, so swapping the fields would
// turn {500, 1000} into a start at 1000.
struct KeyFrameTimes
{
    std::int32_t beginTime;
    std::int32_t duration;
};

// One update call and what the layer must report right after it. The result is 1 while the layer
// still has something to do, also before its begin time and during a wait, and 0 in the rows where
// it is finished. Active and waiting can both be false on an unfinished layer: before a begin
// time, and on the step where a wait runs out.
struct Step
{
    std::int32_t delta;
    std::int32_t result;
    bool active;
    bool waiting;
    bool finished;
    // What the first key frame's controller last saw; -1: not checked.
    std::int32_t keyFrameTime = -1;
};

// Repeat count and interval are text because they go in through setPropertyValue. Key frame times
// are in milliseconds, but timeLength is in seconds.
struct TimelineCase
{
    const char* name;
    const char* repeatCount;
    const char* repeatInterval;
    std::vector<KeyFrameTimes> keyFrames;
    float timeLength;
    std::vector<Step> steps;
};
}

TEST(EffectLayer, TimelinePlaysWaitsRepeatsAndEnds)
{
    // The expected length is the repeat count times begin times, durations and interval: 3 * (100
    // + 200) ms = 0.9 s, so the wait after the last play counts too. A count of 0 gives 0, while a
    // negative count or duration gives exactly -1, not the product. In the waiting case the first
    // step plays 101 ms: 100 end the play and 1 goes into the wait, 198 more make 199, and the
    // next 1 ends it. The replay begins only with the step after that.
    const TimelineCase cases[] = {
        // Inactive for the first 500 ms; then the excess, plus the activation's own 1 ms.
        {"begin time 500", "1", "0", {{500, 1000}}, 1.5f,
         {{300, 1, false, false, false}, {199, 1, false, false, false}, {1, 1, false, false, false},
          {100, 1, true, false, false, 101}}},
        {"one play", "1", "0", {{0, 100}}, 0.1f,
         {{50, 1, true, false, false, 51}, {60, 0, false, false, true, 100}, {10, 0, false, false, true}}},
        // The 1 ms left over past the key frame counts towards each 200 ms wait.
        {"three plays with waits", "3", "200", {{0, 100}}, 0.9f,
         {{100, 1, false, true, false, 100}, {198, 1, false, true, false}, {1, 1, false, false, false},
          {100, 1, false, true, false}, {199, 1, false, false, false},
          {100, 1, false, true, false}, {199, 0, false, false, true}}},
        {"repeat count 0 plays for ever", "0", "0", {{0, 100}}, 0.0f,
         {{100, 1, true, false, false}, {5000, 1, true, false, false}}},
        {"repeat count -1 plays for ever", "-1", "0", {{0, 100}}, -1.0f,
         {{100, 1, true, false, false}, {5000, 1, true, false, false}}},
        {"duration 0 never ends", "1", "0", {{0, 0}}, 0.0f, {{100000, 1, true, false, false, 100001}}},
        {"negative duration never ends", "1", "0", {{0, -5}}, -1.0f, {{1000, 1, true, false, false, 1001}}},
        {"no key frames", "1", "0", {}, 0.0f, {{10, 0, false, false, true}, {10, 0, false, false, true}}},
    };
    for (const TimelineCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingLayer layer;
        // Stops the test if the layer refuses the property, since the steps would otherwise run
        // against default repeats.
        ASSERT_TRUE(layer.setPropertyValue("layer_repeatcount", c.repeatCount));
        ASSERT_TRUE(layer.setPropertyValue("layer_repeattime", c.repeatInterval));
        StubController* controller = nullptr;
        for (const KeyFrameTimes& times : c.keyFrames)
        {
            EffectKeyFrame* keyFrame = addKeyFrame(layer, EffectKeyFrame::IM_CONTROLLER, times.beginTime, times.duration);
            // Only the first key frame gets a controller, because a Step has room for one observed
            // time.
            if (controller == nullptr)
            {
                controller = new StubController(1, false);
                keyFrame->addController(controller);
            }
        }
        // Asked before restart and before the first update, so the length has to come from the
        // settings alone, not from the state of play.
        EXPECT_FLOAT_EQ(layer.getTimeLength(), c.timeLength);
        layer.restart();
        for (std::size_t i = 0; i < c.steps.size(); ++i)
        {
            const Step& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            EXPECT_EQ(layer.update(step.delta), step.result);
            EXPECT_EQ(layer.isActive(), step.active);
            EXPECT_EQ(layer.isWaiting(), step.waiting);
            EXPECT_EQ(layer.isFinished(), step.finished);
            // Also guards the pointer: the case without key frames leaves controller null, so its
            // steps must keep keyFrameTime at -1.
            if (step.keyFrameTime >= 0)
            {
                EXPECT_EQ(controller->lastTime, step.keyFrameTime);
            }
        }
    }
}

TEST(EffectLayer, PlaysOfOneMillisecondRepeatingForEverEndTheStep)
{
    // The activation's extra 1 ms covers the whole play, so each replay would get the same time.
    RecordingLayer layer;
    layer.setRepeatCount(0);
    addKeyFrame(layer, EffectKeyFrame::IM_CONTROLLER, 0, 1);
    layer.restart();
    // 16 ms plus the activation's 1 make 17; the play uses 1 and leaves 16, which the next
    // activation turns into 17 again. The layer has to break off by itself after some plays, or
    // this call would never return.
    EXPECT_EQ(layer.update(16), 1);
    EXPECT_GT(layer.playsEnded, 1);
    EXPECT_FALSE(layer.isFinished());
    // Breaking off must not end the layer: the next step still reports it as running.
    EXPECT_EQ(layer.update(16), 1);
}

TEST(EffectLayer, ARestatedRepeatStartsAgainFromTheKeyFrame)
{
    RecordingLayer layer;
    layer.setRepeatCount(0);
    layer.setRestate(true);
    EffectKeyFrame* keyFrame = addKeyFrame(layer, EffectKeyFrame::IM_CONTROLLER, 0, 100);
    keyFrame->m_vPosition = {10, 0, 0};
    keyFrame->addController(new StubController(1, true));
    layer.restart();

    layer.update(50);
    // 50 ms plus 1 for the activation move the layer 51 from the key frame's 10.
    EXPECT_FLOAT_EQ(layer.m_vPosition.x, 61.0f);
    // Play 2 begins with 11 ms of the step: the mover starts again at the key frame's 10.
    layer.update(60);
    EXPECT_EQ(layer.playsEnded, 1);
    // The clock stood at 51, so 60 more make 111 and leave 11 past the 100 ms play. The replay's
    // activation adds its own 1, hence 12. Landing on 22, below the earlier 61, shows that the
    // start is taken from the key frame and not from where the layer stood.
    EXPECT_FLOAT_EQ(layer.m_vPosition.x, 10.0f + 12.0f);
}

TEST(EffectLayer, LaterKeyFramesBeginWithTheLeftoverAndTheNextKeyFrame)
{
    RecordingLayer layer;
    EffectKeyFrame* first = addKeyFrame(layer, EffectKeyFrame::IM_CONTROLLER, 0, 100);
    EffectKeyFrame* second = addKeyFrame(layer, EffectKeyFrame::IM_CONTROLLER, 0, 100);
    first->addController(new StubController(1, true));
    auto* secondController = new StubController(1, true);
    second->addController(secondController);
    first->m_vPosition = {5, 0, 0};
    layer.restart();

    // With the activation's 1 ms this is 150: the first key frame uses 100 and the second gets 50.
    // Moving on to the next key frame is no new activation, so no further millisecond is added.
    layer.update(149);
    // The second key frame continues where the first left the layer: 5 + 100, then 50 more.
    EXPECT_EQ(secondController->lastTime, 50);
    EXPECT_FLOAT_EQ(layer.m_vPosition.x, 155.0f);
    // The test never sets this position, so the 105 was written at the hand-over between the key
    // frames.
    EXPECT_FLOAT_EQ(second->m_vPosition.x, 105.0f);
}

TEST(EffectLayer, ACopyOwnsClonesOfTheKeyFramesAndTheMaterial)
{
    RecordingLayer source;
    source.setPropertyValue("layer_repeatcount", "4");
    source.setPropertyValue("layer_rendergroup", "3");
    EffectKeyFrame* keyFrame = addKeyFrame(source, EffectKeyFrame::IM_SLERP, 250, 800);
    const Vector3 path[] = {{0, 0, 0}, {1, 2, 3}};
    keyFrame->setSplinePoints(path, 2);
    addKeyFrame(source, EffectKeyFrame::IM_CONTROLLER, 0, 300);
    RecordingLayer target;
    // Gives the target a key frame of its own, so that a size of 2 after the copy proves the old
    // one was dropped rather than kept as a third.
    addKeyFrame(target, EffectKeyFrame::IM_SPLINE, 0, 1);

    source.copyAttributesTo(&target);
    ASSERT_EQ(target.getKeyFrames().size(), 2u);
    for (const EffectKeyFrame* copy : target.getKeyFrames())
        EXPECT_EQ(copy->getLayer(), &target);
    EXPECT_NE(target.getKeyFrames()[0], keyFrame);
    EXPECT_EQ(target.getKeyFrames()[0]->m_nBeginTime, 250);
    EXPECT_EQ(target.getKeyFrames()[0]->getSpline()->getPointCount(), 2u);
    // The source was never given a material, and the copy must carry that over as null.
    EXPECT_EQ(target.getMaterial(), nullptr);
    // 1350 ms played 4 times is 5.4 s, which comes out right only if the repeat count was copied
    // along with both key frames.
    EXPECT_FLOAT_EQ(target.getTimeLength(), (250 + 800 + 300) * 4 * 0.001f);
    EXPECT_EQ(target.getRenderGroup(), 3u);
}

TEST(EffectLayer, CopiesOfShortAndLongKeyFrameListsStayWholeWhenRecopiedOrExtended)
{
    for (std::int32_t count : {1, 2, 3, 6})
    {
        SCOPED_TRACE(count);
        RecordingLayer source;
        // A different duration for each key frame lets the checks below notice a wrong order as
        // well as a missing copy.
        for (std::int32_t i = 0; i < count; ++i)
            addKeyFrame(source, EffectKeyFrame::IM_SLERP, 0, 100 + i);
        RecordingLayer target;
        // A second copy replaces the first; a key frame added afterwards is owned beside them.
        for (int pass = 0; pass < 2; ++pass)
            source.copyAttributesTo(&target);
        addKeyFrame(target, EffectKeyFrame::IM_CONTROLLER, 0, 7);

        const EffectKeyFrame::KeyFrameList& copies = target.getKeyFrames();
        // For a count of 3 this expects 4. If the second copy were appended to the first, there
        // would be 7.
        ASSERT_EQ(copies.size(), std::size_t(count) + 1);
        for (std::int32_t i = 0; i < count; ++i)
        {
            EXPECT_NE(copies[std::size_t(i)], source.getKeyFrames()[std::size_t(i)]);
            EXPECT_EQ(copies[std::size_t(i)]->m_nDuration, 100 + i);
            EXPECT_EQ(copies[std::size_t(i)]->getLayer(), &target);
        }
        EXPECT_EQ(copies.back()->m_nDuration, 7);
    }
}

namespace
{
// A key frame of a kind of its own: a copy must ask it for its copies.
class CountedKeyFrame : public EffectKeyFrame
{
public:
    // Keeps a reference to the caller's counter, which therefore has to outlive the key frame. The
    // test declares its int before the layers for that reason.
    explicit CountedKeyFrame(int& copies) : m_copies(copies) {}
    EffectKeyFrame* copyAt(void* place) const override
    {
        // The counter is reached through a reference, so this const method can raise it. The
        // copying itself is left to the base class, with the same place passed on.
        ++m_copies;
        return EffectKeyFrame::copyAt(place);
    }

private:
    int& m_copies;
};
}

TEST(EffectLayer, ACopyAsksAKeyFrameOfAnotherKindForItsCopyAndCopiesPlainOnesItself)
{
    int copies = 0;
    RecordingLayer plainSource;
    addKeyFrame(plainSource, EffectKeyFrame::IM_SLERP, 0, 100);
    RecordingLayer mixedSource;
    addKeyFrame(mixedSource, EffectKeyFrame::IM_SLERP, 0, 100);
    auto* counted = new CountedKeyFrame(copies);
    counted->m_nDuration = 200;
    mixedSource.addKeyFrame(counted);

    RecordingLayer plainCopy;
    plainSource.copyAttributesTo(&plainCopy);
    RecordingLayer mixedCopy;
    mixedSource.copyAttributesTo(&mixedCopy);
    // Three key frames were copied, but only the one of its own kind runs the override. A 0 would
    // mean it was copied as a plain key frame, a 2 that it was asked twice.
    EXPECT_EQ(copies, 1);
    ASSERT_EQ(mixedCopy.getKeyFrames().size(), 2u);
    EXPECT_EQ(mixedCopy.getKeyFrames()[1]->m_nDuration, 200);
    EXPECT_EQ(mixedCopy.getKeyFrames()[1]->getLayer(), &mixedCopy);
    EXPECT_EQ(plainCopy.getKeyFrames()[0]->m_nDuration, 100);
}

TEST(EffectLayer, ACopyStoppedByAControllerOfAnUnbuiltKindKeepsWhatItCopied)
{
    RecordingLayer source;
    addKeyFrame(source, EffectKeyFrame::IM_SLERP, 0, 100);
    EffectKeyFrame* second = addKeyFrame(source, EffectKeyFrame::IM_CONTROLLER, 0, 200);
    second->addController(new StubController(1, false));
    // Comes after the key frame that fails, to show that the copy stops there and does not skip
    // ahead to later ones.
    addKeyFrame(source, EffectKeyFrame::IM_SLERP, 0, 300);

    RecordingLayer target;
    // The exception reaches the caller and nothing is rolled back: the key frame copied before the
    // failure stays in the target, while the failing one and those after it are absent. Code that
    // catches it must expect a partly filled layer.
    EXPECT_ANY_THROW(source.copyAttributesTo(&target));
    ASSERT_EQ(target.getKeyFrames().size(), 1u);
    EXPECT_EQ(target.getKeyFrames()[0]->m_nDuration, 100);
}

TEST(EffectLayer, AnEndlessRepeatCountIsNeverCountedDown)
{
    // Zero and negative counts alike mean endless. The smallest value is the sharpest check, as
    // taking 1 from it would overflow a signed integer.
    for (std::int32_t count : {0, -1, std::numeric_limits<std::int32_t>::min()})
    {
        SCOPED_TRACE(count);
        RecordingLayer layer;
        addKeyFrame(layer, 0, 0, 10);
        layer.setRepeatCount(count);
        layer.restart();
        for (int step = 0; step < 5; ++step)
            EXPECT_EQ(layer.update(25), 1);
        // Five steps of 25 ms are 125 ms, enough for 12 plays of 10 ms even without the extra
        // milliseconds, so 10 is a lower bound with some slack.
        EXPECT_GE(layer.playsEnded, 10);
        EXPECT_FALSE(layer.isFinished());
        EXPECT_EQ(layer.getRepeatsLeft(), count);
    }
}
