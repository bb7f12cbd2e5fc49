/*
 * Drives a window's touch, drag and long-touch handlers directly and compares the fired events,
 * joined as "window:event" words, with an expected sequence. The clock moves only when a test
 * advances it, so the length of a press is exact. Taking the events also empties the recorder, so
 * tests take once to drop the noise of their setup and again to check what followed. The later
 * tests fire nothing and ask which window lies under a point, with overlapping, pierced, hidden
 * and clipped windows.
 */
#include "engine/debug/GameClock.h"
#include "engine/gui/EventArgs.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/Touch.h"
#include "engine/guiwindow/GUIWindowManager.h"

#include "tests/engine/guiwindow/GUIEventRecorder.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"

#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

// Every fired event recorded; the game clock in steps of 1 ms.
class GUIWindowInput : public GUIWindowFixture
{
protected:
    GUIWindowInput()
    {
        // The step counts nanoseconds, so one advanceFrame is 1 ms and advance(100) takes 100
        // frames.
        GameClock::setFixedStep(1000000);
        Singleton<GUISystem>::create();
        root = make("root");
        // Left, top, right and bottom edges, each a share of the parent plus pixels: the root
        // spans 0 to 960 by 0 to 640.
        root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 960), UDim(0, 640));
    }
    ~GUIWindowInput() override
    {
        // This body runs before the recorder and the base fixture are torn down, so their cleanup
        // finds no GUISystem.
        Singleton<GUISystem>::destroy();
        // The clock setting is static and outlives the fixture; left at 1 ms it would carry over
        // into later tests of the process.
        GameClock::setFixedStep(0);
    }

    static void advance(int milliseconds)
    {
        for (int i = 0; i < milliseconds; ++i)
            GameClock::advanceFrame();
    }
    static std::string events() { return GUIEventRecorder::take(); }

    // Constructed before the constructor's body runs, so it is already in place when the root is
    // made.
    GUIEventRecorder recorder;
    GUIWindow* root = nullptr;
};

// Waits of 100 ms pass at each stage, while 500 ms is too long both for the gap before a second
// press and for holding that press. A second press that comes too late counts as a new first
// click.
TEST_F(GUIWindowInput, ClicksFollowThePressTimes)
{
    struct Step
    {
        bool down;
        // Time that passes before this step, not after it: {false, 100} releases 100 ms after the
        // press.
        int afterMs;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        const char* lastEvents;
        // 2 after a click that a second one may still turn into a double click, 0 after a double
        // click or a press held too long.
        std::int32_t state;
    };
    const Case cases[] = {
        {"click", {{true, 0}, {false, 100}}, "w:WindowClick w:WindowTouchUp", 2},
        {"double click", {{true, 0}, {false, 100}, {true, 100}, {false, 100}},
         "w:WindowClick w:WindowDoubleClick w:WindowTouchUp", 0},
        {"held", {{true, 0}, {false, 600}}, "w:WindowTouchUp", 0},
        {"second press too late", {{true, 0}, {false, 100}, {true, 500}, {false, 100}},
         "w:WindowClick w:WindowTouchUp", 2},
        {"second release too late", {{true, 0}, {false, 100}, {true, 100}, {false, 500}}, "w:WindowTouchUp", 0},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        // A new window for each case, so that no click state is left from the one before.
        GUIWindow* w = makeChild(root, "w", 0, 0, 10, 10);
        w->SetParentTouch(false);
        for (const Step& step : each.steps)
        {
            advance(step.afterMs);
            // Drops what earlier steps fired, so the string compared below holds the last step's
            // events only.
            events();
            if (step.down)
                w->TouchDown(Vector2(1, 1), 7);
            else
                w->TouchUp(Vector2(1, 1), 7);
        }
        EXPECT_EQ(events(), each.lastEvents);
        EXPECT_EQ(w->GetClickState(), each.state);
        m_pManager->DestroyGUIWindow(w);
    }
}

TEST_F(GUIWindowInput, APressAndReleaseFireDownClickUpWithThePositionAndTouch)
{
    GUIWindow* w = makeChild(root, "w", 0, 0, 10, 10);
    w->SetParentTouch(false);
    std::vector<std::uint64_t> ids;
    w->subscribeEvent("WindowClick", [&ids](EventArgs& args) {
        const auto& mouse = static_cast<MouseEventArgs&>(args);
        ids.push_back(mouse.value);
        EXPECT_EQ(mouse.x, 3.0f);
        EXPECT_EQ(mouse.y, 4.0f);
        EXPECT_EQ(mouse.first, 0.0f);
        return true;
    });
    events();
    w->TouchDown(Vector2(3, 4), 9);
    advance(100);
    w->TouchUp(Vector2(3, 4), 9);
    EXPECT_EQ(events(), "w:WindowTouchDown w:WindowClick w:WindowTouchUp");
    // The expectations in the handler count only if it runs; a single 9 shows that it ran exactly
    // once and got the touch's id.
    EXPECT_EQ(ids, std::vector<std::uint64_t>{9});
}

TEST_F(GUIWindowInput, NotificationsClimbByTheParentRules)
{
    GUIWindow* middle = makeChild(root, "middle", 0, 0, 100, 100);
    GUIWindow* child = makeChild(middle, "child", 0, 0, 10, 10);
    // The root still hears its children below: the flag governs what a window passes on to its
    // parent, not what it receives.
    root->SetParentTouch(false);
    Touch touch(0, 1, Vector2(1, 1), child);
    events();

    child->TouchMove(Vector2(1, 1), 1);
    child->onDragging(&touch);
    child->onDragging(&touch);
    // The first onDragging fires a start and a move on each window before its parent's turn; the
    // second finds the drag begun and fires only the moves.
    EXPECT_EQ(events(), "child:WindowTouchMove middle:WindowTouchMove root:WindowTouchMove "
                        "child:WindowDragStart child:WindowDragging middle:WindowDragStart middle:WindowDragging "
                        "root:WindowDragStart root:WindowDragging "
                        "child:WindowDragging middle:WindowDragging root:WindowDragging");
    EXPECT_TRUE(child->isDragging());
    child->onDragEnd(&touch);
    EXPECT_FALSE(child->isDragging());
    events();

    // Cleared on the child: only long touches and releases still reach the parents.
    child->SetParentTouch(false);
    child->TouchDown(Vector2(1, 1), 1);
    child->TouchMove(Vector2(1, 1), 1);
    child->TouchUp(Vector2(1, 1), 1);
    child->onDragging(&touch);
    child->onDragEnd(&touch);
    // WindowDragStart comes again because the onDragEnd above ended the earlier drag.
    EXPECT_EQ(events(), "child:WindowTouchDown child:WindowTouchMove child:WindowClick child:WindowTouchUp "
                        "child:WindowDragStart "
                        "child:WindowDragging child:WindowDragEnd");
    child->onLongTouchStart(&touch);
    EXPECT_TRUE(middle->IsLongTouching());
    child->onLongTouchEnd(&touch);
    child->MotionRelease(1);
    EXPECT_EQ(events(), "child:WindowLongTouchStart middle:WindowLongTouchStart root:WindowLongTouchStart "
                        "child:WindowLongTouchEnd middle:WindowLongTouchEnd root:WindowLongTouchEnd "
                        "child:MotionRelease middle:MotionRelease root:MotionRelease");
    EXPECT_FALSE(middle->IsLongTouching());
}

TEST_F(GUIWindowInput, AWindowDestroyedInALongTouchEndsItFirst)
{
    GUIWindow* child = makeChild(root, "child", 0, 0, 10, 10);
    Touch touch(0, 1, Vector2(1, 1), child);
    child->onLongTouchStart(&touch);
    events();
    m_pManager->DestroyGUIWindow(child);
    // The root was told of the long touch when it began; without this end it would stay in one
    // that nobody could finish.
    EXPECT_EQ(events(), "child:WindowDestroy child:WindowLongTouchEnd root:WindowLongTouchEnd");
    EXPECT_FALSE(root->IsLongTouching());
}

TEST_F(GUIWindowInput, HitTestsHonourEnablingSizeMarginAndPierceArea)
{
    GUIWindow* w = makeChild(root, "w", 100, 100, 50, 50);
    GUIWindow* flat = makeChild(root, "flat", 300, 100, 0, 50);
    GUISystem::Instance()->setHitTestOffset(10);
    // The margin of 10 grows 100..150 to 90..160 with the far edge left out, so 95 hits and 160
    // does not. A window of no width stays unhittable, though the margin alone would give it
    // 290..310.
    EXPECT_TRUE(w->IsHit(Vector2(95, 95)));
    EXPECT_FALSE(w->IsHit(Vector2(160, 120)));
    EXPECT_FALSE(flat->IsHit(Vector2(300, 120)));
    w->setEnabled(false);
    EXPECT_FALSE(w->IsHit(Vector2(120, 120)));
    w->setEnabled(true);

    // The pierce area is not grown by the margin.
    w->setPierceArea(Rect(110, 110, 130, 130));
    // The near edges belong to the pierce area and the far ones do not. Grown by 10 it would span
    // 100..140 and swallow the two points below.
    EXPECT_FALSE(w->IsHit(Vector2(110, 110)));
    EXPECT_TRUE(w->IsHit(Vector2(130, 130)));
    EXPECT_TRUE(w->IsHit(Vector2(109, 120)));
}

TEST_F(GUIWindowInput, TheTargetSearchSkipsWhatCannotBeTouched)
{
    GUIWindow* behind = makeChild(root, "behind", 0, 0, 200, 200);
    GUIWindow* front = makeChild(root, "front", 0, 0, 100, 100);
    const Vector2 point(50, 50);
    // Both windows hold the point; the one added later lies in front and is found first.
    EXPECT_EQ(root->GetTargetChildAtPosition(point), front);

    // A point in the pierce area falls through to the window behind.
    front->setPierceArea(Rect(40, 40, 60, 60));
    EXPECT_EQ(root->GetTargetChildAtPosition(point), behind);
    front->setPierceArea(Rect());

    // Not touchable: its touchable child under the point, else the windows behind.
    front->SetTouchable(false);
    EXPECT_EQ(root->GetTargetChildAtPosition(point), behind);
    GUIWindow* inner = makeChild(front, "inner", 40, 40, 20, 20);
    EXPECT_EQ(root->GetTargetChildAtPosition(point), inner);
    // This search asks only what lies there, so it finds a window that is not touchable.
    EXPECT_EQ(root->GetChildAtPosition(Vector2(10, 10)), front);

    // Piercing and invisible windows hide their whole subtree.
    front->SetTouchPierce(true);
    EXPECT_EQ(root->GetTargetChildAtPosition(point), behind);
    front->SetTouchPierce(false);
    front->SetVisible(false);
    EXPECT_EQ(root->GetTargetChildAtPosition(point), behind);
    EXPECT_EQ(root->GetChildAtPosition(point), behind);
    front->SetVisible(true);

    // A clipping window that is not hit hides descendants drawn outside it.
    GUIWindow* outside = makeChild(front, "outside", 150, 150, 20, 20);
    const Vector2 there(160, 160);
    // The point is in outside (150..170) and in behind (0..200), but beyond front's 0..100.
    EXPECT_EQ(root->GetTargetChildAtPosition(there), outside);
    front->SetClipChild(true);
    EXPECT_EQ(root->GetTargetChildAtPosition(there), behind);
    // Clipping limits the search for touch targets only, not this one.
    EXPECT_EQ(root->GetChildAtPosition(there), outside);
}

TEST_F(GUIWindowInput, AChildScrolledOutOfItsListIsNeverHit)
{
    registerStandIn(GUIWindowTypes::List);
    GUIWindow* list = makeChild(root, "list", 0, 0, 100, 100, "List");
    GUIWindow* row = makeChild(list, "row", 0, 150, 100, 20);
    GUISystem::Instance()->setHitTestOffset(100);
    // The row spans 150..170 in a list 100 high, so its own area holds the point; being outside
    // the list is what rules it out.
    EXPECT_FALSE(row->IsHit(Vector2(50, 160)));
    // The margin still grows the list itself.
    EXPECT_EQ(root->GetTargetChildAtPosition(Vector2(50, 160)), list);
}
}
