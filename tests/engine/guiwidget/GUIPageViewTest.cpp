/*
 * Drives a page view with one simulated finger and a stepped clock, and checks where its container
 * comes to rest. The helpers call the view's own touch handlers while the GUI system is told which
 * touch is being routed. A gesture takes its time from wait, a slide from UpdateSelf, so a test
 * swipes first and then calls settle to let the snap slide run out. The container has two slots,
 * and its x offset tells which is in view: 0 for the left one, -300 for the right one.
 */
#include "engine/debug/GameClock.h"
#include "engine/gui/EventArgs.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/Touch.h"
#include "engine/guiwidget/GUIPageView.h"
#include "tests/engine/guiwidget/GUIWidgetFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

// A view of 300 × 200 with three pages 200 high, on a clock of 1 ms per frame.
class GUIPageViewTest : public GUIWidgetFixture
{
protected:
    GUIPageViewTest()
    {
        // The step is in nanoseconds: 1000000 makes one advanced frame last 1 ms, which lets wait
        // count its frames as milliseconds.
        GameClock::setFixedStep(1000000);
        m_pSystem = Singleton<GUISystem>::create();
        GUIWindow* root = make("root");
        root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 960), UDim(0, 640));
        view = dynamic_cast<GUIPageView*>(makeChild(root, "view", 0, 0, 300, 200, "PageView"));
        EXPECT_NE(view, nullptr);
        for (const char* name : {"p0", "p1", "p2"})
        {
            GUIWindow* page = make(name);
            page->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 300), UDim(0, 200));
            pages.push_back(page);
        }
        view->AddPages(pages);
    }
    ~GUIPageViewTest() override
    {
        // The constructor made the singleton and set the clock step, so both are undone here;
        // otherwise the next test would start with this one's state.
        Singleton<GUISystem>::destroy();
        GameClock::setFixedStep(0);
    }

    static void wait(int milliseconds)
    {
        for (int i = 0; i < milliseconds; ++i)
            GameClock::advanceFrame();
    }
    bool down(float x, float y = 100)
    {
        // A new press replaces the previous touch; move and up work on it, so they need a down
        // before them.
        m_touch = std::make_unique<Touch>(0, 1, Vector2(x, y), view);
        // The scope object lives until the return value is computed, so TouchDown runs with this
        // touch as the routed one.
        GUISystem::RoutedTouchScope routed(*m_pSystem, m_touch.get(), GUISystem::TouchPhaseDown);
        return view->TouchDown(Vector2(x, y), 1);
    }
    bool move(float x, float y = 100)
    {
        m_touch->moveTo(Vector2(x, y));
        GUISystem::RoutedTouchScope routed(*m_pSystem, m_touch.get(), GUISystem::TouchPhaseMove);
        return view->TouchMove(Vector2(x, y), 1);
    }
    bool up(float x, float y = 100)
    {
        m_touch->moveTo(Vector2(x, y));
        GUISystem::RoutedTouchScope routed(*m_pSystem, m_touch.get(), GUISystem::TouchPhaseUp);
        return view->TouchUp(Vector2(x, y), 1);
    }
    // A horizontal drag, its first move of a pixel deciding the mode.
    void swipe(float fromX, float toX, int milliseconds)
    {
        down(fromX);
        // The time passes while the finger rests, before the first move; press to release thus
        // spans exactly the given milliseconds.
        wait(milliseconds);
        move(toX > fromX ? fromX + 1 : fromX - 1);
        move(toX);
        up(toX);
    }
    float containerX() const { return view->GetContainer()->GetXPosition().offset; }
    // Runs the snap slide to its end and answers the container's positions on the way.
    std::vector<float> settle()
    {
        std::vector<float> steps;
        // The bound of 50 updates ends the loop even if a slide never finishes; the position
        // checks then fail instead of the test hanging.
        for (int i = 0; i < 50 && view->GetSlideState() != GUIPageView::SlideNone; ++i)
        {
            view->UpdateSelf(16);
            steps.push_back(containerX());
        }
        return steps;
    }
    // The page the container shows at rest.
    GUIWindow* shown() const
    {
        const GUIWindow* box = view->GetContainer();
        return box->GetChildByIndex(containerX() >= 0 ? 0 : 1);
    }

    GUISystem* m_pSystem = nullptr;
    GUIPageView* view = nullptr;
    std::vector<GUIWindow*> pages;
    std::unique_ptr<Touch> m_touch;
};

TEST_F(GUIPageViewTest, TheContainerHoldsTheFirstTwoPagesSideBySide)
{
    GUIWindow* box = view->GetContainer();
    EXPECT_EQ(box->GetName(), GUIString("view_Container"));
    EXPECT_FALSE(box->IsTouchable());
    ASSERT_EQ(box->GetChildCount(), 2);
    EXPECT_EQ(box->GetChildByIndex(1), pages[1]);
    EXPECT_EQ(pages[1]->GetXPosition().offset, 300.0f);
    EXPECT_EQ(box->GetPixelSize(), Vector2(600, 200));
    EXPECT_FALSE(pages[2]->IsVisible());
    EXPECT_EQ(view->GetPagesCount(), 3);
    EXPECT_EQ(view->GetPageByIndex(2), pages[2]);
    EXPECT_EQ(view->GetPageByIndex(3), nullptr);
    EXPECT_EQ(view->GetPageByIndex(-1), nullptr);
    view->AddNewPage(nullptr);
    view->AddPages({});
    EXPECT_EQ(view->GetPagesCount(), 3);
}

TEST_F(GUIPageViewTest, AReleaseTurnsPastHalfTheWidthOrAfterAQuickFlick)
{
    struct Case
    {
        float fromX;
        float toX;
        int milliseconds;
        std::int32_t state;
        float restX;
        const char* page;
    };
    // Half of the width is 150 pixels: 280 to 120 covers 160 and turns although it is slow, while
    // 50 pixels in 400 ms slide back.
    const Case cases[] = {
        {150, 100, 400, GUIPageView::SlideBackRight, 0, "p0"}, // slow and short: back
        {150, 120, 100, GUIPageView::SlideToNext, -300, "p1"}, // 30 pixels within 300 ms
        {150, 135, 100, GUIPageView::SlideBackRight, 0, "p0"}, // a flick of 15 is no flick
        {150, 120, 300, GUIPageView::SlideBackRight, 0, "p0"}, // 300 ms is too late
        {280, 120, 400, GUIPageView::SlideToNext, -300, "p1"}, // slow past half the width
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.fromX - c.toX) + " in " + std::to_string(c.milliseconds));
        view->JumpToPage(0);
        swipe(c.fromX, c.toX, c.milliseconds);
        EXPECT_EQ(view->GetSlideState(), c.state);
        settle();
        EXPECT_EQ(containerX(), c.restX);
        EXPECT_EQ(shown()->GetName(), GUIString(c.page));
        EXPECT_EQ(view->GetMode(), GUIPageView::ModeUndecided);
    }
}

TEST_F(GUIPageViewTest, ASnapSlideMovesFortyPixelsAnUpdateAndTheRemainderLast)
{
    // The drag leaves the container at -130, short of half the width, and 400 ms is no flick, so
    // it slides back: -130 + 40 = -90, then -50, -10, and the last 10 pixels instead of 40.
    swipe(150, 20, 400);
    EXPECT_EQ(view->GetRemaining(), 130.0f);
    EXPECT_EQ(settle(), (std::vector<float>{-90, -50, -10, 0}));
}

TEST_F(GUIPageViewTest, DraggingRightOnTheFirstPageAttachesTheLastOnlyWithLoopTurning)
{
    // The third switch is the loop turning; with it off, the left slot keeps page 0 and a drag to
    // the right springs back.
    view->SetConfigInfo(true, false, false);
    swipe(150, 200, 400);
    EXPECT_EQ(view->GetSlideState(), GUIPageView::SlideBackFromFirst);
    EXPECT_EQ(view->GetContainer()->GetChildByIndex(0), pages[0]);
    settle();
    EXPECT_EQ(containerX(), 0.0f);
    EXPECT_EQ(shown(), pages[0]);

    view->SetConfigInfo(true, false, true);
    down(150);
    wait(400);
    move(151);
    move(200);
    // The last page now stands left of the first, and the container moved by its width.
    EXPECT_EQ(view->GetContainer()->GetChildByIndex(0), pages[2]);
    EXPECT_EQ(view->GetSlot(), 1);
    // -300 for the attached page's width plus the 50 pixels dragged from 150 to 200 gives -250.
    EXPECT_EQ(containerX(), -250.0f);
    EXPECT_TRUE(pages[2]->IsVisible());
    EXPECT_FALSE(pages[1]->IsVisible());
    up(200);
    settle();
    EXPECT_EQ(shown(), pages[0]);
}

TEST_F(GUIPageViewTest, NextAndPreviousWrapAroundAndJumpPlacesNoSlide)
{
    // With page 2 in the left slot, the slot to its right already holds page 0, which is how
    // NextPage can wrap round.
    view->JumpToPage(2);
    EXPECT_EQ(view->GetContainer()->GetChildByIndex(1), pages[0]);
    EXPECT_EQ(view->GetSlideState(), GUIPageView::SlideNone);
    view->NextPage();
    EXPECT_EQ(view->GetSlideState(), GUIPageView::SlideToNext);
    settle();
    EXPECT_EQ(containerX(), -300.0f);
    EXPECT_EQ(shown(), pages[0]);
    // Page 0 rests in the right slot at -300. PreviousPage puts page 2 into the left slot without
    // moving the container, and the slide then runs from -300 to 0.
    view->PreviousPage();
    EXPECT_EQ(containerX(), -300.0f);
    EXPECT_EQ(view->GetContainer()->GetChildByIndex(0), pages[2]);
    settle();
    EXPECT_EQ(shown(), pages[2]);
    view->JumpToPage(3);
    EXPECT_EQ(shown(), pages[2]);
}

TEST_F(GUIPageViewTest, TouchesDuringASnapSlideAreRefused)
{
    view->NextPage();
    EXPECT_FALSE(down(150));
    EXPECT_FALSE(view->TouchMove(Vector2(100, 100), 1));
    EXPECT_FALSE(view->TouchUp(Vector2(100, 100), 1));
    settle();
    EXPECT_TRUE(down(150));
}

TEST_F(GUIPageViewTest, AnInnerSlideMovesOnlyTheCurrentPageAndReportsEveryUpdate)
{
    view->SetConfigInfo(true, true, true);
    // Pages twice as high as the view of 200 give the inner slide 200 pixels to travel.
    for (GUIWindow* page : pages)
        page->SetHeight(UDim(0, 400));
    std::vector<float> offsets;
    view->subscribeEvent("ScrollMoveChange", [&offsets](EventArgs& args) {
        offsets.push_back(static_cast<ScrollEventArgs&>(args).offset);
        return true;
    });
    down(150, 150);
    // One pixel upwards with x unchanged settles the mode as an inner slide; the next move then
    // shows 110 - 150 = -40 on page 0.
    move(150, 149);
    EXPECT_EQ(view->GetMode(), GUIPageView::ModeInnerSlide);
    move(150, 110);
    EXPECT_EQ(pages[0]->GetYPosition().offset, -40.0f);
    EXPECT_EQ(pages[1]->GetYPosition().offset, 0.0f);
    EXPECT_EQ(containerX(), 0.0f);
    up(150, 110);
    // Lets the motion left over from the release die down before the resting reports are counted.
    for (int i = 0; i < 100; ++i)
        view->UpdateSelf(16);
    // At rest the view still reports once an update.
    offsets.clear();
    view->UpdateSelf(16);
    view->UpdateSelf(16);
    EXPECT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets.back(), pages[0]->GetYPosition().offset);
    // A finger on the view silences the reports: the count stays at two after another update.
    down(150, 150);
    view->UpdateSelf(16);
    EXPECT_EQ(offsets.size(), 2u);
}

TEST_F(GUIPageViewTest, PagesAreDestroyedWithTheViewAndAPageDestroyedAloneLeavesTheList)
{
    m_pManager->DestroyGUIWindow(pages[1]);
    EXPECT_EQ(view->GetPagesCount(), 2);
    // The list closes up, so the former page 2 now answers to index 1.
    EXPECT_EQ(view->GetPageByIndex(1), pages[2]);
    m_pManager->DestroyGUIWindow(view);
    EXPECT_FALSE(m_pManager->IsLive(pages[0]));
    EXPECT_FALSE(m_pManager->IsLive(pages[2]));
    m_pManager->CleanDeadPool();
}

TEST_F(GUIPageViewTest, TheThreeSwitchesAreBoolProperties)
{
    EXPECT_TRUE(view->SetProperty("LoopTurning", "false"));
    EXPECT_TRUE(view->SetProperty("PageInnerSlid", "yes"));
    EXPECT_EQ(view->GetPropertyString("LoopTurning"), GUIString("false"));
    EXPECT_EQ(view->GetPropertyString("PageInnerSlid"), GUIString("true"));
    EXPECT_EQ(view->GetPropertyString("PageTurning"), GUIString("true"));
    std::int32_t code = -1;
    EXPECT_TRUE(view->GetPropertyType("PageTurning", code));
    EXPECT_EQ(code, 0);
}
}
