#include "client/part/CSGShapeClient.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using QUADRON::CSGShapeClient;
using ZEPH::Transform;
using ZEPH::Vector3;

// The smoothing clock the test moves by hand.
struct HandClock
{
    HandClock()
    {
        CSGShapeClient::setClock({[this] { return tick; }, [this] { return partial; }});
    }
    ~HandClock() { CSGShapeClient::setClock({}); }
    void at(std::int32_t t, float p)
    {
        tick = t;
        partial = p;
    }

    std::int32_t tick = 0;
    float partial = 0.0f;
};

Transform placed(float x, float yaw, float scale)
{
    return Transform::build(Vector3(x, 0.0f, 0.0f), Vector3(0.0f, yaw, 0.0f), Vector3(scale, scale, scale));
}

void expectNear(const Transform& actual, const Transform& expected)
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(actual.basis[i][j], expected.basis[i][j], 1e-4f) << "basis " << i << "," << j;
        EXPECT_NEAR(actual.origin[i], expected.origin[i], 1e-4f) << "origin " << i;
    }
}

const Transform From = placed(0.0f, 350.0f, 1.0f);
const Transform To = placed(10.0f, 10.0f, 2.0f);

// The first update, From, at tick 10, and the next at tick 11 from the partial tick 0.
void firstThenNext(HandClock& clock, CSGShapeClient& shape, const Transform& next, std::int32_t duration)
{
    clock.at(10, 0.0f);
    shape.startSmoothing(From, 1, 0.0f);
    clock.at(11, 0.0f);
    shape.startSmoothing(next, duration, 0.0f);
}

TEST(CSGShapeClientSmoothing, UpdatesAreShownAtOnceFirstAndThenOverTheirDuration)
{
    // The first update, From, at tick 10; then, unless first only, To at tick 11 at the partial
    // tick given, over the duration, starting a tick earlier for a part simulated here.
    struct Case
    {
        const char* label;
        bool firstOnly;
        std::int32_t duration;
        bool simulatedHere;
        float startPartial;
        std::int32_t queryTick;
        float queryPartial;
        Transform expected;
    };
    const Case cases[] = {
        {"the first update is shown at once", true, 2, false, 0.0f, 10, 0.5f, From},
        {"the second starts at the first, scaled as the target", false, 2, false, 0.0f, 11, 0.0f,
         placed(0.0f, 350.0f, 2.0f)},
        {"half-way it turns the short way from 350 to 10 degrees", false, 2, false, 0.0f, 12, 0.0f,
         placed(5.0f, 0.0f, 2.0f)},
        {"at its end it shows the target", false, 2, false, 0.0f, 13, 0.0f, To},
        {"past its end it stays at the target", false, 2, false, 0.0f, 20, 0.5f, To},
        {"one tick simulated here reaches the target in the same frame", false, 1, true, 0.3f, 11, 0.3f, To},
        {"a part of another peer is a tick behind", false, 1, false, 0.3f, 11, 0.3f, placed(0.0f, 350.0f, 2.0f)},
        {"duration 0 shows the target at once", false, 0, false, 0.0f, 11, 0.0f, To},
        {"duration -3 shows the target at once", false, -3, false, 0.0f, 11, 0.0f, To},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        HandClock clock;
        CSGShapeClient shape;
        clock.at(10, 0.0f);
        shape.startSmoothing(From, 2, clock.partial);
        if (!c.firstOnly)
        {
            clock.at(11, c.startPartial);
            shape.startSmoothing(To, c.duration, c.simulatedHere ? c.startPartial - 1.0f : c.startPartial);
        }
        clock.at(c.queryTick, c.queryPartial);
        Transform out;
        shape.getInterpolatedTransform(out, placed(99.0f, 0.0f, 1.0f), true);
        expectNear(out, c.expected);
    }
}

TEST(CSGShapeClientSmoothing, AShapeNeverSmoothedIsDrawnWhereItIs)
{
    HandClock clock;
    CSGShapeClient shape;
    Transform out;
    shape.getInterpolatedTransform(out, To, true);
    expectNear(out, To);
    EXPECT_FALSE(shape.isSmoothing());
}

TEST(CSGShapeClientSmoothing, AStartEqualToTheRunningOneReplacesOnlyTheTarget)
{
    HandClock clock;
    CSGShapeClient shape;
    firstThenNext(clock, shape, placed(4.0f, 0.0f, 1.0f), 2);
    // A tick later with one tick less of offset: the same start, so the first target stays the
    // previous transform instead of the second.
    clock.at(12, 0.0f);
    shape.startSmoothing(To, 2, -1.0f);
    expectNear(shape.getPrevTransform(), From);
    expectNear(shape.getTargetTransform(), To);
    EXPECT_TRUE(shape.isSmoothing());
}

TEST(CSGShapeClientSmoothing, OnlyTheDrawingPassEndsASmoothingPastItsEnd)
{
    HandClock clock;
    CSGShapeClient shape;
    firstThenNext(clock, shape, To, 1);
    clock.at(15, 0.0f);
    Transform out;
    shape.getInterpolatedTransform(out, From, false);
    expectNear(out, To);
    EXPECT_TRUE(shape.isSmoothing());
    shape.getInterpolatedTransform(out, From, true);
    EXPECT_FALSE(shape.isSmoothing());
}

TEST(CSGShapeClientSmoothing, ASetTargetMovesTheTargetWithoutRestartingTheSmoothing)
{
    HandClock clock;
    CSGShapeClient shape;
    // Before any smoothing the set transform is both ends.
    clock.at(10, 0.0f);
    shape.setTargetTransform(From);
    expectNear(shape.getPrevTransform(), From);
    shape.startSmoothing(From, 1, 0.0f);
    clock.at(11, 0.0f);
    shape.startSmoothing(To, 2, 0.0f);
    const float start = shape.getSmoothStart();
    clock.at(12, 0.0f);
    shape.setTargetTransform(placed(20.0f, 10.0f, 2.0f));
    EXPECT_EQ(shape.getSmoothStart(), start);
    // The previous end moved to the last target in the new tick.
    expectNear(shape.getPrevTransform(), To);
}

TEST(CSGShapeClientSmoothing, TheScreenSizeCullNeedsAPositiveSizeAndComparesTheSmallestSide)
{
    CSGShapeClient shape;
    EXPECT_FALSE(shape.isScreenCulled(Vector3(1.0f, 1.0f, 1.0f), 1e12f));
    shape.setScreenCullSize(10.0f);
    // 10 x the smallest side 2: culled beyond a squared distance of 400.
    EXPECT_FALSE(shape.isScreenCulled(Vector3(5.0f, 2.0f, 3.0f), 400.0f));
    EXPECT_TRUE(shape.isScreenCulled(Vector3(5.0f, 2.0f, 3.0f), 401.0f));
}
}
