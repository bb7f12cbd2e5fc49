/*
 * Drives a drag scroller by hand through touch down, move, up and per-frame updates, and checks
 * its position, its capture and the events its owner fires. The helpers down, move and up wrap
 * each call in a routed-touch scope, because the scroller depends on which touch the GUI system is
 * routing and in what phase. Positions run from 0 at the top to the negative Limit at the end of
 * the content. The owner's ScrollMoveChange handler collects the offsets in one vector that the
 * tests read.
 */
#include "engine/gui/EventArgs.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/Touch.h"
#include "engine/guiwindow/GUIDragScroller.h"

#include "tests/engine/guiwindow/GUIWindowFixture.h"

#include <vector>

namespace
{
using namespace ZEPH;

// A vertical scroller on a 100 × 1000 owner, with content 2000 high.
class GUIDragScrollerTest : public GUIWindowFixture
{
protected:
    GUIDragScrollerTest()
    {
        // The touches are routed through this instance, and the tests read the drag capture back
        // from it.
        m_pSystem = Singleton<GUISystem>::create();
        owner = makeChild(make("root"), "owner", 0, 0, 100, 1000);
        owner->subscribeEvent("ScrollMoveChange", [this](EventArgs& args) {
            fired.push_back(static_cast<ScrollEventArgs&>(args).offset);
            return true;
        });
    }
    // A derived destructor runs before its base's, so the GUI system is already gone when the
    // window fixture tears itself down.
    ~GUIDragScrollerTest() override { Singleton<GUISystem>::destroy(); }

    // The scroller's handler as the owner calls it while the GUI system routes the touch.
    void down(GUIDragScroller& scroller, Touch& touch, std::int32_t phase = GUISystem::TouchPhaseDown)
    {
        // The scope needs a name: an unnamed temporary would end at its semicolon, before the
        // scroller is called. The phase can be changed to imitate a finger that slid onto the
        // owner.
        GUISystem::RoutedTouchScope routed(*m_pSystem, &touch, phase);
        scroller.OnTouchDown(touch.getTouchPoint());
    }
    float move(GUIDragScroller& scroller, Touch& touch, float y)
    {
        // The touch moves before it is routed, so the scroller sees the new point. Only y varies,
        // as the scroller is vertical.
        touch.moveTo(Vector2(50, y));
        GUISystem::RoutedTouchScope routed(*m_pSystem, &touch, GUISystem::TouchPhaseMove);
        return scroller.OnTouchMove(touch.getTouchPoint(), Limit);
    }
    void up(GUIDragScroller& scroller, Touch& touch)
    {
        GUISystem::RoutedTouchScope routed(*m_pSystem, &touch, GUISystem::TouchPhaseUp);
        scroller.OnTouchUp();
    }

    // The owner's height less the content's: 1000 - 2000.
    static constexpr float Limit = -1000.0f;
    GUISystem* m_pSystem = nullptr;
    GUIWindow* owner = nullptr;
    std::vector<float> fired;
};

TEST_F(GUIDragScrollerTest, SmallMovesAccumulateUntilAPixel)
{
    GUIDragScroller scroller(owner);
    Touch touch(0, 1, Vector2(50, 50), owner);
    down(scroller, touch);
    // Half a pixel neither scrolls nor captures, but it isn't lost: the next half makes a whole
    // pixel, and the position goes straight to -1.
    EXPECT_EQ(move(scroller, touch, 49.5f), 0.0f);
    EXPECT_FALSE(scroller.isCaptured());
    EXPECT_EQ(move(scroller, touch, 49.0f), -1.0f);
    EXPECT_TRUE(scroller.isCaptured());
    EXPECT_EQ(m_pSystem->GetDragCapture(), owner);
    EXPECT_EQ(fired, std::vector<float>{-1.0f});
    // Captured, every move applies.
    EXPECT_EQ(move(scroller, touch, 48.5f), -1.5f);
}

TEST_F(GUIDragScrollerTest, PastTheTopTheContentFollowsAQuarter)
{
    GUIDragScroller scroller(owner);
    Touch touch(0, 1, Vector2(50, 10), owner);
    down(scroller, touch);
    // The drag starts in range, so its 40 pixels count in full. The next 40 start past the top and
    // count a quarter: 40 + 10 = 50.
    EXPECT_EQ(move(scroller, touch, 50.0f), 40.0f);
    EXPECT_EQ(move(scroller, touch, 90.0f), 50.0f);
    up(scroller, touch);
    EXPECT_FALSE(scroller.isCaptured());
    EXPECT_EQ(m_pSystem->GetDragCapture(), nullptr);
}

TEST_F(GUIDragScrollerTest, AReleaseCoastsAtTheLastSpeed)
{
    GUIDragScroller scroller(owner);
    Touch touch(0, 1, Vector2(50, 900), owner);
    down(scroller, touch);
    // This move takes the position to -250 and the next back to -150, so the release has a last
    // movement of +100 and room to coast upwards.
    move(scroller, touch, 650.0f);
    EXPECT_EQ(move(scroller, touch, 750.0f), -150.0f);
    up(scroller, touch);
    // Clamped to 50, then × 0.92 a frame.
    const float steps[] = {50.0f, 46.0f, 42.32f, 38.9344f};
    float last = scroller.getPosition();
    // The position runs -100, -54, -11.68 and 27.2544: the fourth step is still taken whole
    // although it crosses the top.
    for (float step : steps)
    {
        const float now = scroller.Update(16.0f, Limit);
        EXPECT_FLOAT_EQ(now - last, step);
        last = now;
    }
    // Coasting stops once the speed falls below 2, and the position is back in range at rest.
    for (int frame = 0; frame < 200 && scroller.getVelocity() != 0.0f; ++frame)
        scroller.Update(16.0f, Limit);
    EXPECT_EQ(scroller.getVelocity(), 0.0f);
    // The speed can reach 0 while the content is still past the top, so these frames let the
    // spring finish.
    for (int frame = 0; frame < 200; ++frame)
        scroller.Update(16.0f, Limit);
    EXPECT_EQ(scroller.getPosition(), 0.0f);
}

TEST_F(GUIDragScrollerTest, LeftPastTheEndItSpringsBack)
{
    GUIDragScroller scroller(owner);
    Touch touch(0, 1, Vector2(50, 500), owner);
    down(scroller, touch);
    move(scroller, touch, 510.0f);
    // A still finger: the last movement, and so the speed, is 0.
    move(scroller, touch, 510.0f);
    up(scroller, touch);
    // Drops the events of the drag, so the count at the end covers the spring alone.
    fired.clear();
    // The drag leaves the position at 10, and each frame keeps 0.7 of it. After 1.6807 the next
    // would be 1.17649, but the scroller lands on 0 instead of creeping on.
    const float expected[] = {7.0f, 4.9f, 3.43f, 2.401f, 1.6807f, 0.0f};
    for (float position : expected)
        EXPECT_FLOAT_EQ(scroller.Update(16.0f, Limit), position);
    // At rest nothing more fires.
    scroller.Update(16.0f, Limit);
    EXPECT_EQ(fired.size(), 6u);
}

TEST_F(GUIDragScrollerTest, OnlyATouchDownOnTheOwnerDragsAndOnlyOneScrollerAtATime)
{
    GUIDragScroller slid(owner);
    Touch sliding(0, 1, Vector2(50, 50), owner);
    // Routed as a move and not as a down, this starts no drag, so the 40 pixels that follow leave
    // the position at 0.
    down(slid, sliding, GUISystem::TouchPhaseMove);
    EXPECT_EQ(move(slid, sliding, 10.0f), 0.0f);
    EXPECT_FALSE(slid.isCaptured());

    GUIDragScroller first(owner);
    GUIWindow* other = makeChild(owner->GetParent(), "other", 0, 0, 100, 100);
    GUIDragScroller second(other);
    Touch one(0, 1, Vector2(50, 50), owner);
    Touch two(1, 2, Vector2(50, 50), other);
    down(first, one);
    down(second, two);
    move(first, one, 60.0f);
    // Twenty pixels would be enough to capture, but the first scroller's owner already holds the
    // system's single drag capture.
    EXPECT_EQ(move(second, two, 70.0f), 0.0f);
    EXPECT_FALSE(second.isCaptured());
    EXPECT_EQ(m_pSystem->GetDragCapture(), owner);
}

TEST_F(GUIDragScrollerTest, ATouchDownWhileCoastingHoldsTheContentAtOnce)
{
    GUIDragScroller scroller(owner);
    Touch touch(0, 1, Vector2(50, 900), owner);
    down(scroller, touch);
    move(scroller, touch, 700.0f);
    up(scroller, touch);
    scroller.Update(16.0f, Limit);
    // Without a speed left here, the check after the second touch would prove nothing.
    ASSERT_NE(scroller.getVelocity(), 0.0f);

    Touch again(0, 2, Vector2(50, 500), owner);
    down(scroller, again);
    // No pixel of movement is needed this time, unlike a drag that starts at rest.
    EXPECT_TRUE(scroller.isCaptured());
    EXPECT_EQ(scroller.getVelocity(), 0.0f);
    const float held = scroller.getPosition();
    EXPECT_EQ(scroller.Update(16.0f, Limit), held);
}
}
