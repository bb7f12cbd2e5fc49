/*
 * Checks how GUIIrregular places, turns and limits the points of its triangle fan. A test sets
 * points, calls DrawSelf, then reads the transformed points or the centre from the widget and the
 * triangle count from the renderer singleton. Nothing here renders the queue, so triangles add up
 * from one draw to the next within a test. The fixture makes a new renderer for each test, which
 * starts the count at zero.
 */
#include "engine/guiimage/GUIRenderIrregular.h"
#include "engine/guiwidget/GUIIrregular.h"
#include "tests/engine/guiwidget/GUIWidgetFixture.h"
#include "tests/engine/system/LogCapture.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

class GUIIrregularTest : public GUIWidgetFixture
{
protected:
    GUIIrregularTest()
    {
        LogCapture::install();
        Singleton<GUIRenderIrregular>::create();
    }
    ~GUIIrregularTest() override
    {
        // The front list can still hold what DrawSelf queued, so it is emptied while the renderer
        // it was queued for exists.
        GUIRenderManager::Instance()->GetFrontList().clear();
        Singleton<GUIRenderIrregular>::destroy();
    }

    // 100 × 50 at (200, 100): its centre is (250, 125).
    GUIIrregular* window(const char* name = "shape")
    {
        auto* made = makeWidget<GUIIrregular>(name, "Irregular");
        made->SetArea(UDim(0, 200), UDim(0, 100), UDim(0, 100), UDim(0, 50));
        return made;
    }
    static void setDiamond(GUIIrregular& shape)
    {
        shape.SetRatioPoints({{1, 0}, {0, 1}, {-1, 0}, {0, -1}});
    }
    // Rounds to whole pixels, because the sine and cosine of a quarter turn are not exact in
    // floating point. The conversion to int also keeps a tiny negative value from printing as
    // "-0".
    static std::string drawn(const GUIIrregular& shape)
    {
        std::string text;
        for (const Vector3& point : shape.GetTransformedPoints())
            text += (text.empty() ? "" : " ") + std::to_string(int(std::lround(point.x))) + "," +
                    std::to_string(int(std::lround(point.y)));
        return text;
    }
    static std::int32_t queuedTriangles() { return GUIRenderIrregular::Instance()->GetStore().getTriangleCount(); }
};

TEST_F(GUIIrregularTest, RatioPointsMakeADiamondTouchingEachEdgeTurnedAboutItsCentre)
{
    GUIIrregular* shape = window();
    setDiamond(*shape);
    shape->DrawSelf();
    EXPECT_EQ(drawn(*shape), "300,125 250,150 200,125 250,100");
    // One triangle for each edge of the diamond, all sharing the centre.
    EXPECT_EQ(queuedTriangles(), 4);

    // A quarter turn: right goes down, as the screen's y runs.
    shape->SetRotateAngle(90.0f);
    shape->DrawSelf();
    // The turn takes an offset (x, y) from the centre to (-y, x): (50, 0) becomes (0, 50), which
    // is 250,175, and (0, 25) becomes (-25, 0), which is 225,125.
    EXPECT_EQ(drawn(*shape), "250,175 225,125 250,75 275,125");

    // Ratio points add to the list; an empty list clears it.
    setDiamond(*shape);
    EXPECT_EQ(shape->GetPoints().size(), 8u);
    shape->SetPoints({});
    EXPECT_TRUE(shape->GetPoints().empty());
}

TEST_F(GUIIrregularTest, CustomPointsTurnAboutTheScreenOriginAndTheCustomCentreAnchorsTheFan)
{
    GUIIrregular* shape = window();
    shape->SetUseCustomPoint(true);
    shape->SetUseCustomCenter(true);
    shape->SetCenter(Vector3(5, 5, 0));
    shape->SetPoints({Vector3(10, 0, 0), Vector3(0, 10, 0), Vector3(10, 10, 0)});
    shape->SetRotateAngle(90.0f);
    shape->DrawSelf();
    // The window's place at (200, 100) plays no part: (10, 0) turns to (0, 10) and (10, 10) to
    // (-10, 10).
    EXPECT_EQ(drawn(*shape), "0,10 -10,0 -10,10");
    // The custom centre is not turned with the points; a quarter turn would have made its x -5.
    EXPECT_EQ(shape->GetCenter().x, 5.0f);

    // Without a custom centre the window's centre replaces it at each draw.
    shape->SetUseCustomCenter(false);
    shape->DrawSelf();
    EXPECT_EQ(shape->GetCenter().x, 250.0f);
    EXPECT_EQ(shape->GetCenter().y, 125.0f);
}

// A resize skips its size event when nothing would hear it; the rectangle the draw centres on
// must follow the window all the same, whoever listens.
TEST_F(GUIIrregularTest, TheDrawnCentreFollowsEveryResizeWhateverListensToTheWindow)
{
    // The ways a size event can find or miss a listener: no event object, one that nobody
    // subscribed to, one whose subscriber has left, a live subscriber, and just the global hook
    // that was already in place.
    enum Listener { Nobody, EventWithoutSubscriber, SubscriberGone, Subscriber, GlobalHookOnly };
    for (Listener listener : {Nobody, EventWithoutSubscriber, SubscriberGone, Subscriber, GlobalHookOnly})
    {
        SCOPED_TRACE(int(listener));
        // The hook is static and shared by all event sets, so each pass saves it and puts it back
        // at the end. The checks in between are EXPECTs, which don't leave the test early and skip
        // the restore.
        const EventSet::GlobalEventFunction hook = EventSet::GlobalEventCallback;
        if (listener != GlobalHookOnly)
            EventSet::GlobalEventCallback = nullptr;
        // The windows of earlier passes still exist, so each pass uses names of its own.
        GUIIrregular* shape = window(("shape" + std::to_string(int(listener))).c_str());
        int heard = 0;
        GUIEvent::Connection connection;
        if (listener == EventWithoutSubscriber)
            shape->getEventObject("SizeChanged", true);
        if (listener == SubscriberGone || listener == Subscriber)
            connection = shape->subscribeEvent("SizeChanged", [&heard](EventArgs&) { return ++heard > 0; });
        if (listener == SubscriberGone)
            connection->disconnect();

        const auto drawnCentre = [shape] {
            // The centre is brought up to date by the draw, so it is read only afterwards.
            shape->DrawSelf();
            return std::to_string(int(shape->GetCenter().x)) + "," + std::to_string(int(shape->GetCenter().y));
        };
        EXPECT_EQ(drawnCentre(), "250,125");
        // Its own resizes, then relative to a parent whose resize lays the shape out again.
        GUIWindow* parent = make(("parent" + std::to_string(int(listener))).c_str());
        parent->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 200), UDim(0, 100));
        // Without a parent the centre is the middle of the area: 20 to 120 and 30 to 40 give
        // 70,35. In the 200 by 100 parent the relative area covers 50 to 150 and 50 to 100, so
        // 100,75. With the parent at x 40 and 400 by 40 in size, it covers 140 to 340 and 20 to
        // 40, so 240,30.
        const struct
        {
            // Whether the shape first joins the parent, and whether the parent is the one resized.
            bool joins;
            bool parentResized;
            URect area;
            const char* centre;
        } steps[] = {
            {false, false, URect(UDim(0, 20), UDim(0, 30), UDim(0, 80), UDim(0, 70)), "50,50"},
            {false, false, URect(UDim(0, 20), UDim(0, 30), UDim(0, 120), UDim(0, 40)), "70,35"},
            {true, false, URect(UDim(0.25f, 0), UDim(0.5f, 0), UDim(0.75f, 0), UDim(1, 0)), "100,75"},
            {false, true, URect(UDim(0, 40), UDim(0, 0), UDim(0, 440), UDim(0, 40)), "240,30"},
        };
        for (const auto& step : steps)
        {
            if (step.joins)
                parent->AddChildWindow(shape, "", -1);
            (step.parentResized ? parent : shape)->SetArea2(step.area);
            EXPECT_EQ(drawnCentre(), step.centre);
        }
        // Every step changes the shape's size, from 100 × 50 to 60 × 40, 100 × 10, 100 × 50 and
        // 200 × 20. The first SetArea came before the subscription and is not counted.
        EXPECT_EQ(heard, listener == Subscriber ? 4 : 0);
        EventSet::GlobalEventCallback = hook;
    }
}

TEST_F(GUIIrregularTest, FansOutsideThreeToThirtyPointsAndThosePastTheFramesRoomDrawNothing)
{
    GUIIrregular* shape = window();
    for (std::size_t count : {std::size_t(2), std::size_t(31)})
    {
        SCOPED_TRACE(count);
        // All points are the same, as only their number matters here; 2 and 31 lie just outside
        // the accepted range.
        shape->SetPoints(GUIIrregular::Points(count, Vector3(1, 0, 0)));
        shape->DrawSelf();
        EXPECT_EQ(queuedTriangles(), 0);
    }

    // 30 triangles a frame: seven diamonds fit, the eighth is refused with the message.
    shape->SetPoints({});
    setDiamond(*shape);
    // The captured log may already hold this message from another test, so only the increase is
    // checked.
    const std::size_t before = LogCapture::countContaining("triangle renderable num is full!");
    for (int i = 0; i < 8; ++i)
        shape->DrawSelf();
    // A fan goes in whole or not at all: the eighth would need 32 triangles, and the two free
    // places stay unused.
    EXPECT_EQ(queuedTriangles(), 28);
    EXPECT_EQ(LogCapture::countContaining("triangle renderable num is full!"), before + 1);
}
}
