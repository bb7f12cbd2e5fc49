/*
 * Steps GUIAnimateController and GUIFlyAnimateController by hand with chosen millisecond amounts
 * and checks where the window stands after each one. A test puts a window on an area, sets a
 * controller up on it, calls Start and then feeds Update. Elapsed time adds up inside the
 * controller, so an expectation depends on the sum of the updates before it. Several cases pin the
 * same end rule: at exactly the full time the controller is still started, and one more
 * millisecond ends it. The fly fixture derives from the plain one and gives its tests a window and
 * a configured controller.
 */
#include "tests/engine/guiwindow/GUIWindowFixture.h"

#include "engine/guiwidget/GUIAnimateController.h"
#include "engine/math/Math.h"

#include <cmath>
#include <cstdint>

using namespace ZEPH;

namespace
{
class GUIAnimateControllerTest : public GUIWindowFixture
{
protected:
    GUIWindow* windowAt(const URect& area)
    {
        GUIWindow* window = make("animated");
        window->SetArea2(area);
        return window;
    }
};

// Compares the pixel offsets but not the scales, so it suits windows placed by offset alone. The
// tolerance absorbs the rounding of interpolated positions.
void expectPosition(const GUIWindow* window, float x, float y)
{
    EXPECT_NEAR(window->GetXPosition().offset, x, 1e-3f);
    EXPECT_NEAR(window->GetYPosition().offset, y, 1e-3f);
}

// Gives no tolerance, unlike expectPosition: an ended animation has to leave the window on the
// area itself, not merely close to it.
void expectArea(const GUIWindow* window, const URect& area)
{
    EXPECT_EQ(window->GetArea().min, area.min);
    EXPECT_EQ(window->GetArea().max, area.max);
}

// Both parts of each UDim are set, so an animation that moved only the scale or only the offset
// would show. The window is 50 pixels wide with no width scale, and its height is scale 0.2 plus
// 40 pixels.
const URect kArea(UDim(0.1f, 40), UDim(0.2f, 100), UDim(0.1f, 90), UDim(0.4f, 140));
}

TEST_F(GUIAnimateControllerTest, DropInStartsHalfTheFarCornerAboveAtHalfTimeAndEndsOnItsArea)
{
    GUIWindow* window = windowAt(kArea);
    // A start value other than 1 shows that the alpha of 1 checked at the end was set by the
    // animation.
    window->SetAlpha(0.25f);
    GUIAnimateController controller(window);
    controller.SetAnimateType(2);
    controller.SetWholeTime(300);
    controller.Start();
    EXPECT_TRUE(controller.IsStarted());

    // Half of 300 ms: y has scale 0.2 - 0.2 = 0 and offset 100 - 70 = 30, half the far corner's y
    // short of its resting place.
    controller.Update(150);
    EXPECT_FLOAT_EQ(window->GetYPosition().scale, 0.2f - 0.4f * 0.5f);
    EXPECT_FLOAT_EQ(window->GetYPosition().offset, 100.0f - 140.0f * 0.5f);
    // Only the y part moves, and the size stays.
    EXPECT_EQ(window->GetXPosition(), kArea.min.x);
    EXPECT_EQ(window->GetHeight(), kArea.getHeight());

    controller.Update(150);
    EXPECT_TRUE(controller.IsStarted());
    // The clock now reads 301, past the whole time of 300.
    controller.Update(1);
    EXPECT_FALSE(controller.IsStarted());
    expectArea(window, kArea);
    EXPECT_EQ(window->GetAlpha(), 1.0f);
}

// A whole time at the end of the int range, as a client left running some 25 days reaches it:
// the clock runs past it and the animation ends on the window's area, for either controller.
TEST_F(GUIAnimateControllerTest, AClockPastTheIntRangeStillEndsTheAnimation)
{
    GUIWindow* window = windowAt(kArea);
    GUIAnimateController controller(window);
    controller.SetAnimateType(2);
    controller.SetWholeTime(INT32_MAX);
    controller.Start();
    controller.Update(INT32_MAX - 1);
    EXPECT_TRUE(controller.IsStarted());
    // The sum, 4294967293, no longer fits a signed 32-bit integer. A clock that wrapped to a
    // negative value would leave the animation started.
    controller.Update(INT32_MAX);
    EXPECT_FALSE(controller.IsStarted());
    expectArea(window, kArea);

    GUIFlyAnimateController fly(window);
    fly.SetEndArea1(kArea);
    fly.Start();
    fly.SetFlyTime(INT32_MAX);
    fly.Update(INT32_MAX);
    EXPECT_TRUE(fly.IsStarted());
    fly.Update(INT32_MAX);
    EXPECT_FALSE(fly.IsStarted());
    expectArea(window, kArea);
}

TEST_F(GUIAnimateControllerTest, WholeTimeReadsSixHundredForTheFadeOnly)
{
    // There is no window here: setting the type and reading the time have to work with a null one.
    GUIAnimateController controller(nullptr);
    const struct Case
    {
        std::int32_t type;
        std::int32_t expected;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {5, 600}, {6, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        controller.SetAnimateType(c.type);
        controller.SetWholeTime(500);
        EXPECT_EQ(controller.GetWholeTime(), c.expected);
    }
}

TEST_F(GUIAnimateControllerTest, FadeFirstRestartsItsClockThenRunsSixHundredMilliseconds)
{
    GUIWindow* window = windowAt(kArea);
    window->SetAlpha(0.75f);
    GUIAnimateController controller(window);
    controller.SetAnimateType(5);
    // This value has no effect on the fade: with 100 ms it would be over at the 300 ms update
    // below instead of being half done.
    controller.SetWholeTime(100);
    controller.Start();
    EXPECT_FALSE(controller.GetNeedRT());

    // The first frame's 400 ms are not counted.
    controller.Update(400);
    EXPECT_EQ(window->GetAlpha(), 0.75f);
    EXPECT_FALSE(controller.GetNeedRT());

    // The clock was restarted by the first frame, so this is 300 of 600 ms and alpha is 0.5. The
    // start alpha of 0.75 plays no part in it.
    controller.Update(300);
    EXPECT_FLOAT_EQ(window->GetAlpha(), 0.5f);
    EXPECT_TRUE(controller.GetNeedRT());
    controller.Update(300);
    EXPECT_FLOAT_EQ(window->GetAlpha(), 1.0f);
    EXPECT_TRUE(controller.IsStarted());
    controller.Update(1);
    EXPECT_FALSE(controller.IsStarted());
}

TEST_F(GUIAnimateControllerTest, TurnInEndsOnTheTargetRotation)
{
    GUIWindow* window = windowAt(kArea);
    GUIAnimateController controller(window);
    controller.SetAnimateType(6);
    controller.SetRotateAngle(90.0f);
    controller.SetTargetRotateY(30.0f);
    controller.Start();
    // The turn starts at 30 - 90 = -60 degrees and has made half of its 90 by now, giving -15. The
    // 200 ms that follow pass the end, and the rotation must stop at 30 rather than overshoot.
    controller.Update(150);
    EXPECT_FLOAT_EQ(window->GetRotateY(), 30.0f - 90.0f + 45.0f);
    controller.Update(200);
    EXPECT_FLOAT_EQ(window->GetRotateY(), 30.0f);
}

TEST_F(GUIAnimateControllerTest, ADestroyedWindowIsLeftAlone)
{
    GUIWindow* window = windowAt(kArea);
    GUIAnimateController controller(window);
    GUIFlyAnimateController fly(window);
    controller.SetAnimateType(2);
    controller.Start();
    fly.SetBeginArea();
    fly.Start();
    // Both controllers still hold the pointer they were given. The updates below run each past its
    // time, so both the moving and the ending step meet a destroyed window.
    m_pManager->DestroyGUIWindow(window);
    controller.Update(100);
    controller.Update(300);
    fly.Update(100);
    fly.Update(1000);
    EXPECT_FALSE(controller.IsStarted());
    EXPECT_FALSE(fly.IsStarted());
}

namespace
{
class GUIFlyAnimateControllerTest : public GUIAnimateControllerTest
{
protected:
    // A 50 × 30 window flying from (10, 20) to (310, 20).
    GUIFlyAnimateControllerTest()
        : m_pWindow(windowAt(URect(UDim(0, 10), UDim(0, 20), UDim(0, 60), UDim(0, 50))))
        , m_controller(m_pWindow)
    {
        // Taken while the window still stands at (10, 20). The base fixture's manager has to be
        // ready in its constructor, since this one already makes a window.
        m_controller.SetBeginArea();
        m_controller.SetEndArea1(m_end);
    }

    const URect m_end{UDim(0, 310), UDim(0, 20), UDim(0, 360), UDim(0, 50)};
    // Declared before m_controller, because members are initialised in declaration order and the
    // controller is built from this pointer.
    GUIWindow* m_pWindow;
    GUIFlyAnimateController m_controller;
};
}

TEST_F(GUIFlyAnimateControllerTest, SideStepThenStraightToTheEnd)
{
    m_controller.GetFlyAnimatInfo().mode = 2;
    m_controller.Start();
    expectPosition(m_pWindow, 10, 20);

    // An end straight to the right puts the mid position 150 pixels above the begin.
    m_controller.Update(100);
    // The side step is complete at 100 + 180 = 280 ms: y is 20 - 150 = -130 and x has not changed.
    m_controller.Update(180);
    expectPosition(m_pWindow, 10, -130);
    EXPECT_EQ(m_pWindow->GetWidth(), UDim(0, 50));

    // Then a straight line over the flight time of 500 ms.
    m_controller.Update(250);
    // Halfway between (10, -130) and (310, 20).
    expectPosition(m_pWindow, 160, -55);
    m_controller.Update(250);
    expectPosition(m_pWindow, 310, 20);
    EXPECT_TRUE(m_controller.IsStarted());
    m_controller.Update(1);
    EXPECT_FALSE(m_controller.IsStarted());
    expectArea(m_pWindow, m_end);
}

TEST_F(GUIFlyAnimateControllerTest, ChanceSideFollowsTheSeededRandomSource)
{
    bool seen[2] = {false, false};
    // Stops as soon as both sides have turned up. The check after the loop fails if 63 seeds gave
    // only one of them.
    for (int seed = 1; seed < 64 && !(seen[0] && seen[1]); ++seed)
    {
        SCOPED_TRACE(seed);
        Math::RangeRandom(0.0f, 2.0f, seed);
        // This second value of the sequence predicts the side: above 1 the mid position lies below
        // the begin, at 20 + 150 = 170.
        const bool other = Math::RangeRandom(0.0f, 2.0f) > 1.0f;
        // The same sequence again, its first value taken: the controller draws the second.
        Math::RangeRandom(0.0f, 2.0f, seed);
        // The round before left the window on its mid position.
        m_pWindow->SetArea2(URect(UDim(0, 10), UDim(0, 20), UDim(0, 60), UDim(0, 50)));
        m_controller.GetFlyAnimatInfo().mode = 2;
        m_controller.GetFlyAnimatInfo().directionKind = 3;
        m_controller.Start();
        m_controller.Update(280);
        expectPosition(m_pWindow, 10, other ? 170 : -130);
        seen[other ? 1 : 0] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(GUIFlyAnimateControllerTest, LineAndArcArriveAtTheEndAfterTheFlightTime)
{
    const struct Case
    {
        std::int32_t mode;
        std::int32_t kind;
        // For the arc this is 20 + 100 * (3.125 - 6.25) = -292.5. With 5 in place of 2.5 the two
        // terms cancel, so the arc too comes back to the line at the end.
        float halfwayY;
    } cases[] = {{0, 1, 20}, {0, 2, 20}, // the arc bends off the line by the speed, in 10 ms units
                 {1, 1, 20 + 100.0f * (2.5f * 2.5f / 2.0f - 2.5f * 5.0f / 2.0f)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode * 10 + c.kind);
        m_pWindow->SetArea2(URect(UDim(0, 10), UDim(0, 20), UDim(0, 60), UDim(0, 50)));
        m_controller.GetFlyAnimatInfo().mode = c.mode;
        m_controller.GetFlyAnimatInfo().directionKind = c.kind;
        m_controller.Start();
        m_controller.Update(250);
        EXPECT_NEAR(m_pWindow->GetYPosition().offset, c.halfwayY, 1e-2f);
        m_controller.Update(250);
        expectPosition(m_pWindow, 310, 20);
    }
}

TEST_F(GUIFlyAnimateControllerTest, UnknownModeWaitsThenJumpsToTheEndArea)
{
    m_controller.GetFlyAnimatInfo().mode = 7;
    m_controller.Start();
    m_controller.Update(400);
    m_controller.Update(400);
    expectPosition(m_pWindow, 10, 20);
    EXPECT_TRUE(m_controller.IsStarted());
    m_controller.Update(1);
    expectArea(m_pWindow, m_end);
}

TEST_F(GUIFlyAnimateControllerTest, SideStepWithEqualBeginAndEndStaysFinite)
{
    // Begin and end now coincide, so the way between them has no length and gives no direction.
    // Dividing by that length would make the positions NaN, hence the finite checks on each frame.
    m_controller.SetEndArea();
    m_controller.GetFlyAnimatInfo().mode = 2;
    m_controller.Start();
    EXPECT_EQ(m_controller.GetMidPosition(), m_controller.GetBeginArea().min);
    // 800 ms in all, enough for the 280 ms side step and the 500 ms flight.
    for (int frame = 0; frame < 80; ++frame)
    {
        m_controller.Update(10);
        ASSERT_TRUE(std::isfinite(m_pWindow->GetXPosition().offset)) << frame;
        ASSERT_TRUE(std::isfinite(m_pWindow->GetYPosition().offset)) << frame;
    }
    expectPosition(m_pWindow, 10, 20);
}
