/*
 * Checks how a grid view places its items, counts its columns, hides what is out of view and
 * scrolls by call, by finger and by inertia. The grid is 400 × 300 and the items 100 × 50 with
 * gaps of 10, so a column step is 110 and a row step 60, and every expected position can be worked
 * out by hand. Items are read back through their pixel offsets. The touch tests add the GUI
 * system, send a finger down, along and up through it, and call UpdateSelf to run single frames of
 * inertia or spring-back.
 */
#include "engine/gui/GUISystem.h"
#include "engine/gui/Touch.h"
#include "engine/guiwidget/GUIGridView.h"
#include "tests/engine/guiwidget/GUIWidgetFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

// A grid of 400 × 300 under a root; items of 100 × 50.
class GUIGridViewTest : public GUIWidgetFixture
{
protected:
    GUIGridViewTest()
    {
        root = make("root");
        root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 960), UDim(0, 640));
        grid = dynamic_cast<GUIGridView*>(makeChild(root, "grid", 0, 0, 400, 300, "GridView"));
        EXPECT_NE(grid, nullptr);
    }

    GUIWindow* item(int i)
    {
        GUIWindow* made = make(("item" + std::to_string(i)).c_str());
        made->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 50));
        return made;
    }
    // Full layouts of count items in 3 columns with gaps of 10.
    std::vector<GUIWindow*> fill(int count)
    {
        // With this off, every added item causes a full layout. Left at its default, as in the
        // direct placement test, an appended item is placed alone.
        grid->HasItemHidden(false);
        // The gap between columns, the gap between rows and the column count, in that order.
        grid->InitConfig(10, 10, 3);
        std::vector<GUIWindow*> items;
        for (int i = 0; i < count; ++i)
        {
            items.push_back(item(i));
            grid->AddItem(items.back());
        }
        return items;
    }
    // Reads only the pixel part of the position, which is the part that the grid sets.
    static Vector2 at(const GUIWindow* window)
    {
        return Vector2(window->GetPosition().x.offset, window->GetPosition().y.offset);
    }

    GUIWindow* root = nullptr;
    GUIGridView* grid = nullptr;
};

TEST_F(GUIGridViewTest, TheContainerIsAMutualNonoverlappingGroupFillingTheGrid)
{
    GUIWindow* box = grid->getContainerWindow();
    EXPECT_EQ(box->GetName(), GUIString("grid-Container"));
    EXPECT_STREQ(box->GetType().name, "MutualNonoverlappingGroup");
    EXPECT_EQ(box->GetPixelSize(), Vector2(400, 300));
    // A second call returns the same container and does not make another.
    EXPECT_EQ(grid->getContainerWindow(), box);
    EXPECT_TRUE(grid->IsClipChild());
}

TEST_F(GUIGridViewTest, RowsShiftByTheSmallestLeftoverOfTheAlignment)
{
    struct Case
    {
        const char* alignment;
        // Decides what "Left" does with the 80 left over: with automatic columns the rows are
        // centred, 80 / 2 = 40, and without them they stay at 0. "Right" takes all 80.
        bool autoColumns;
        float gridWidth;
        float firstX;
        // An unknown word such as "Sideways" reads back as "Left" and is laid out as such.
        const char* readBack;
    };
    // 3 columns of 100 with gaps of 10 leave 400 - 300 - 20 = 80.
    const Case cases[] = {
        {"Left", true, 400, 40, "Left"},    {"Left", false, 400, 0, "Left"},  {"Centre", true, 400, 40, "Centre"},
        {"Right", false, 400, 80, "Right"}, {"Sideways", true, 400, 40, "Left"},
        // A negative leftover shifts nothing.
        {"Centre", true, 250, 0, "Centre"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.alignment) + " " + std::to_string(c.gridWidth));
        grid->SetAutoColumnCount(c.autoColumns);
        // Puts the alignment back so that no row starts from the one before it. The items are then
        // laid out to the left, and setting the property must lay them out again for the checks to
        // hold.
        grid->SetItemAlignment(GUIGridView::ItemLeft);
        grid->RemoveAllItems();
        // A new width can recount automatic columns, so it is set before fill, which puts the
        // count back to 3.
        grid->SetWidth(UDim(0, c.gridWidth));
        const std::vector<GUIWindow*> items = fill(5);
        grid->SetProperty("ItemAlignment", c.alignment);
        EXPECT_EQ(grid->GetPropertyString("ItemAlignment"), GUIString(c.readBack));
        EXPECT_EQ(at(items[0]), Vector2(c.firstX, 0));
        // The third item stands two column steps on, 2 × 110 = 220; the fifth is second in the
        // second row, so 110 across and 60 down.
        EXPECT_EQ(at(items[2]), Vector2(c.firstX + 220, 0));
        // The second row, one short, shifts as the first.
        EXPECT_EQ(at(items[4]), Vector2(c.firstX + 110, 60));
    }
    // The grid is still 250 wide from the last case, narrower than a row, so the items stay at 0.
    grid->SetItemAlignment(7);
    EXPECT_EQ(at(grid->GetItem(0)), Vector2(0, 0));
    // Two rows and one gap: 50 + 10 + 50 = 110. The width is the span of the two items in the last
    // row, 100 + 10 + 100 = 210.
    EXPECT_EQ(grid->GetContentHeight(), 110.0f);
    EXPECT_EQ(grid->GetContentWidth(), 210.0f);
}

TEST_F(GUIGridViewTest, DirectPlacementPutsANewItemAfterTheGapsWithoutTheShift)
{
    grid->InitConfig(10, 10, 3);
    std::vector<GUIWindow*> items;
    for (int i = 0; i < 5; ++i)
    {
        items.push_back(item(i));
        grid->AddItem(items.back());
    }
    // Direct placement leaves one gap before the first column and row, so the fifth item lands at
    // 10 + 110 = 120 and 10 + 60 = 70.
    EXPECT_EQ(at(items[0]), Vector2(10, 10));
    EXPECT_EQ(at(items[4]), Vector2(120, 70));
    // A full layout places the rows from the offsets, shifted.
    grid->Layout();
    // The full layout drops the leading gap and adds the centring shift: 40 + 110 = 150 across, 60
    // down.
    EXPECT_EQ(at(items[4]), Vector2(150, 60));
    // An insertion always lays out.
    GUIWindow* inserted = item(9);
    grid->AddItem1(inserted, 0);
    EXPECT_EQ(grid->GetItem(0), inserted);
    // The old first item now has index 1, so it moves one column on, to 40 + 110 = 150.
    EXPECT_EQ(at(items[0]), Vector2(150, 0));
    // Neither null nor the window that holds the grid becomes an item: the count stays at five
    // plus the inserted one, and the root is not moved.
    grid->AddItem(nullptr);
    grid->AddItem(root);
    EXPECT_EQ(grid->GetItemCount(), 6);
    EXPECT_EQ(at(root), Vector2(0, 0));
}

TEST_F(GUIGridViewTest, ScrollDirectionWordsSwitchExactlyOneAxis)
{
    struct Case
    {
        const char* name;
        const char* value;
        // Turning one axis off turns the other on, so "HoriScrollEnable" set to "false" makes the
        // grid vertical. "yes" and "maybe" are accepted as values, but the grid stays horizontal
        // through both.
        bool vertical;
    };
    // From vertical scrolling, in this order.
    const Case cases[] = {
        {"HoriScrollEnable", "true", false}, {"HoriScrollEnable", "yes", false}, {"VertScrollEnable", "maybe", false},
        {"HoriScrollEnable", "false", true}, {"VertScrollEnable", "false", false}, {"VertScrollEnable", "true", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        EXPECT_TRUE(grid->SetProperty(c.name, c.value));
        EXPECT_EQ(grid->IsVertScroll(), c.vertical);
        EXPECT_EQ(grid->IsHoriScroll(), !c.vertical);
    }
    // Neither is listed nor read back.
    std::vector<GUIString> names;
    grid->GetPropertyList(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), GUIString("HoriScrollEnable")), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), GUIString("ItemAlignment")), 1);
    std::int32_t code = -1;
    EXPECT_TRUE(grid->GetPropertyType("ItemAlignment", code));
    EXPECT_EQ(code, 7);
}

TEST_F(GUIGridViewTest, InitConfigWithoutColumnsChangesNothing)
{
    const std::vector<GUIWindow*> items = fill(4);
    for (const std::int64_t columns : {0, -2})
    {
        // The gaps are ignored along with the bad count: with a row gap of 70 the fourth item
        // would stand at 50 + 70 = 120, not at 60.
        grid->InitConfig(50, 70, columns);
        EXPECT_EQ(grid->GetRowSize(), 3);
        EXPECT_EQ(grid->GetVInterval(), 10.0f);
        EXPECT_EQ(at(items[3]), Vector2(40, 60));
    }
}

TEST_F(GUIGridViewTest, AutoColumnsFollowTheWidthButNeverDropBelowTwo)
{
    fill(4);
    struct Case
    {
        float width;
        // n columns need 100n + 10(n - 1) pixels, so the count is (width + 10) / 110 rounded down:
        // 649 gives 5, 650 gives exactly 6, and 150 gives 1, which is raised to 2.
        std::int64_t columns;
    };
    const Case cases[] = {{150, 2}, {50, 2}, {600, 5}, {649, 5}, {650, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        grid->SetWidth(UDim(0, c.width));
        EXPECT_EQ(grid->GetRowSize(), c.columns);
    }
    // Once the automatic count is off, the 6 columns of the last case stay whatever the width.
    grid->SetAutoColumnCount(false);
    grid->SetWidth(UDim(0, 150));
    EXPECT_EQ(grid->GetRowSize(), 6);
}

// InitConfig takes any gap: an endless one gives no count, and the columns stay.
TEST_F(GUIGridViewTest, AnEndlessGapLeavesTheAutoColumnsAsTheyAre)
{
    fill(4);
    // 4 differs from the 3 that fill sets, so the check shows which count stayed. With an infinite
    // gap the division for the count is infinity over infinity, which is not a number.
    grid->InitConfig(INFINITY, 10, 4);
    grid->SetWidth(UDim(0, 650));
    EXPECT_EQ(grid->GetRowSize(), 4);
}

TEST_F(GUIGridViewTest, OffsetsMoveTheEnabledDirectionAndTheLastScrollStopsAtTheEnd)
{
    fill(6);
    // Content of 110 in a grid 300 high: nothing to scroll.
    grid->SetScrollOffset(-25);
    // The end lies at view height less content height, but never above 0: 300 - 110 is positive,
    // so the offset returns to 0 from -25.
    grid->GoLastScroll();
    EXPECT_EQ(grid->GetScrollOffset(), 0.0f);
    EXPECT_EQ(grid->GetMinScrollOffset(), 0.0f);
    // The names go on from item6, since fill has already made item0 to item5.
    for (int i = 6; i < 30; ++i)
        grid->AddItem(item(i));
    // Ten rows: 9 × 60 + 50 = 590.
    EXPECT_EQ(grid->GetContentHeight(), 590.0f);
    grid->GoLastScroll();
    // 300 - 590 = -290 puts the last row at the bottom edge of the view.
    EXPECT_EQ(grid->GetScrollOffset(), -290.0f);
    EXPECT_EQ(grid->GetVScrollOffset(), -290.0f);
    EXPECT_EQ(at(grid->GetItem(0)).y, -290.0f);
    grid->AddPosOffset(40);
    EXPECT_EQ(grid->GetScrollOffset(), -250.0f);
    // The horizontal pair moves the columns; the vertical one stays.
    grid->SethScorllMoveAble(true);
    grid->SetvScorllMoveAble(false);
    grid->SetScrollOffset(-30);
    // Only the columns move: the shift of 40 less 30 gives 10, while the rows keep the -250 from
    // before.
    EXPECT_EQ(at(grid->GetItem(0)), Vector2(10, -250));
    EXPECT_EQ(grid->GetHScrollOffset(), -30.0f);
    // Clears both offsets, even the vertical one whose scrolling is off. That sets it apart from
    // ResetScroll, which leaves a disabled direction alone.
    grid->ResetPos();
    EXPECT_EQ(at(grid->GetItem(0)), Vector2(40, 0));
    EXPECT_EQ(grid->GetVScrollOffset(), 0.0f);
}

TEST_F(GUIGridViewTest, EachOffsetOperationMovesEveryEnabledDirectionAndOnlyThose)
{
    // Unshifted rows in a grid 250 wide: content of 320 × 590 ends at -70 across and -290 down.
    grid->SetAutoColumnCount(false);
    grid->SetWidth(UDim(0, 250));
    fill(30);
    struct Operation
    {
        const char* name;
        void (*apply)(GUIGridView&);
        // The offset expected when that direction is enabled. A disabled one keeps its starting -5
        // or -15.
        float horizontal;
        float vertical;
    };
    // From offsets of -5 across and -15 down.
    const Operation operations[] = {
        {"SetScrollOffset", [](GUIGridView& g) { g.SetScrollOffset(-40); }, -40, -40},
        {"AddPosOffset", [](GUIGridView& g) { g.AddPosOffset(-40); }, -45, -55},
        {"ResetScroll", [](GUIGridView& g) { g.ResetScroll(); }, 0, 0},
        {"GoLastScroll", [](GUIGridView& g) { g.GoLastScroll(); }, -70, -290},
    };
    for (const Operation& op : operations)
        for (const bool vertical : {false, true})
            for (const bool horizontal : {false, true})
            {
                SCOPED_TRACE(std::string(op.name) + (vertical ? " vertical" : "") + (horizontal ? " horizontal" : ""));
                // Sets both directions whatever the switches say, so every combination starts from
                // the same offsets even though the previous turn's switches are still in force.
                grid->SetOffset(-5, -15);
                grid->SetvScorllMoveAble(vertical);
                grid->SethScorllMoveAble(horizontal);
                // Misplaced so that the layout each operation ends with shows.
                GUIWindow* first = grid->GetItem(0);
                first->SetPosition(UVector2(UDim(0, 77), UDim(0, 77)));
                op.apply(*grid);
                const float across = horizontal ? op.horizontal : -5.0f;
                const float down = vertical ? op.vertical : -15.0f;
                EXPECT_EQ(grid->GetHScrollOffset(), across);
                EXPECT_EQ(grid->GetVScrollOffset(), down);
                EXPECT_EQ(at(first), Vector2(across, down));
                // The fifth item is one column and one row on. No shift is added, because
                // automatic columns are off and the alignment is left.
                EXPECT_EQ(at(grid->GetItem(4)), Vector2(across + 110, down + 60));
            }
}

TEST_F(GUIGridViewTest, ItemsOutsideTheViewAreHiddenUntilScrolledBack)
{
    const std::vector<GUIWindow*> items = fill(21);
    // Rows at 0, 60, ... 360; the view is 300 high: a top at 300 still shows.
    EXPECT_TRUE(items[15]->IsVisible());
    EXPECT_FALSE(items[18]->IsVisible());
    grid->SetScrollOffset(-60);
    // The first row now spans -60 to -10, wholly above the view, while item 18 has come up to 300.
    EXPECT_FALSE(items[0]->IsVisible());
    EXPECT_TRUE(items[3]->IsVisible());
    EXPECT_TRUE(items[18]->IsVisible());
    // At -50 the first row's bottom edge lies exactly on the view's top, which still counts as
    // inside.
    grid->SetScrollOffset(-50);
    EXPECT_TRUE(items[0]->IsVisible());
    grid->SetScrollOffset(-60);
    grid->ResetScroll();
    EXPECT_TRUE(items[0]->IsVisible());
    // A virtual list leaves the items as they are.
    grid->EnableVirtualList();
    grid->SetScrollOffset(-200);
    // The row spans -200 to -150, so outside a virtual list it would be hidden.
    EXPECT_TRUE(items[0]->IsVisible());
    grid->SetVirtualListOffset(5);
    grid->Layout();
    // The virtual list's offset is added to the scroll offset: -200 + 5 = -195.
    EXPECT_EQ(at(items[0]).y, -195.0f);
}

// Adds the GUI system, which knows the touch being routed and the window that holds the drag
// capture. The helpers make a touch known to it only for the length of one call, through a scope
// object that ends with the block.
class GUIGridViewTouchTest : public GUIGridViewTest
{
protected:
    GUIGridViewTouchTest() { m_pSystem = Singleton<GUISystem>::create(); }
    ~GUIGridViewTouchTest() override { Singleton<GUISystem>::destroy(); }

    void drag(float fromY, float toY)
    {
        // The finger goes in steps of 10 towards toY, so 200 to 160 makes four moves of -10. The
        // distance should be a multiple of 10, as the count drops a remainder.
        const float step = toY > fromY ? 10.0f : -10.0f;
        Touch touch(0, 1, Vector2(50, fromY), grid);
        press(touch);
        moves(touch, Vector2(0, step), static_cast<int>((toY - fromY) / step));
        lift(touch);
    }
    void press(Touch& touch)
    {
        GUISystem::RoutedTouchScope routed(*m_pSystem, &touch, GUISystem::TouchPhaseDown);
        grid->TouchDown(touch.getTouchPoint(), 1);
    }
    // The finger moves by step, count times.
    void moves(Touch& touch, Vector2 step, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The touch moves before it is routed, so it already holds the new point when the grid
            // handles the move.
            touch.moveTo(touch.getTouchPoint() + step);
            GUISystem::RoutedTouchScope routed(*m_pSystem, &touch, GUISystem::TouchPhaseMove);
            grid->TouchMove(touch.getTouchPoint(), 1);
        }
    }
    void lift(Touch& touch)
    {
        GUISystem::RoutedTouchScope routed(*m_pSystem, &touch, GUISystem::TouchPhaseUp);
        grid->TouchUp(touch.getTouchPoint(), 1);
    }
    // Unshifted rows in a grid 250 wide: content of 320 × 590, room to scroll both ways.
    void fillBothWays()
    {
        grid->SetAutoColumnCount(false);
        grid->SetWidth(UDim(0, 250));
        fill(30);
    }
    void enable(bool vertical, bool horizontal)
    {
        grid->SetvScorllMoveAble(vertical);
        grid->SethScorllMoveAble(horizontal);
    }

    GUISystem* m_pSystem = nullptr;
};

TEST_F(GUIGridViewTouchTest, ADragScrollsTheItemsAndTheInertiaGoesOnAfterTheRelease)
{
    const std::vector<GUIWindow*> items = fill(30);
    events();
    drag(200, 160);
    EXPECT_EQ(grid->GetScrollOffset(), -40.0f);
    EXPECT_EQ(at(items[0]).y, -40.0f);
    const std::string dragged = events();
    // Finding the text at 0 checks only how the log begins: the touch down, then a scroll report
    // after the first move.
    EXPECT_EQ(dragged.find("grid:WindowTouchDown grid:WindowTouchMove grid:ScrollMoveChange grid:WindowTouchMove "), 0u)
        << dragged;
    grid->UpdateSelf(16);
    // The finger's last step was -10, and the first frame after the release repeats it: -40 - 10 =
    // -50.
    EXPECT_EQ(grid->GetScrollOffset(), -50.0f);
    EXPECT_EQ(at(items[0]).y, -50.0f);
    EXPECT_EQ(events(), "grid:ScrollMoveChange grid:ScrollMoveChange");
}

TEST_F(GUIGridViewTouchTest, WithMovesByTheParentTheParentGetsTheTouchesAndNothingScrolls)
{
    fill(30);
    grid->SetMoveByParent(true);
    events();
    drag(200, 180);
    EXPECT_EQ(grid->GetScrollOffset(), 0.0f);
    const std::string seen = events();
    // Searched for anywhere in the log, because only the parent's share matters here and not what
    // stands around it.
    EXPECT_NE(seen.find("root:WindowTouchDown"), std::string::npos) << seen;
    EXPECT_NE(seen.find("root:WindowTouchMove"), std::string::npos) << seen;
    EXPECT_NE(seen.find("root:WindowTouchUp"), std::string::npos) << seen;
    // Dragging switched off: the move is not handled.
    grid->SetMoveAble(false);
    EXPECT_FALSE(grid->TouchMove(Vector2(50, 100), 1));
}

TEST_F(GUIGridViewTouchTest, AFingerScrollsEveryEnabledDirectionAndOnlyThose)
{
    struct Case
    {
        bool vertical;
        bool horizontal;
        Vector2 step;
        // Four times the step in the enabled directions and 0 in the others: (-5, -10) gives (-20,
        // -40). The fifth step, from inertia, then makes it (-25, -50).
        Vector2 dragged;
        Vector2 coasted;
    };
    // Four moves; one frame of inertia then adds the last step again.
    const Case cases[] = {
        {false, false, Vector2(-5, -10), Vector2(0, 0), Vector2(0, 0)},
        {true, false, Vector2(-5, -10), Vector2(0, -40), Vector2(0, -50)},
        {false, true, Vector2(-5, -10), Vector2(-20, 0), Vector2(-25, 0)},
        {true, true, Vector2(-5, -10), Vector2(-20, -40), Vector2(-25, -50)},
        // Both on: a sideways finger pans across alone, an upright one down alone.
        {true, true, Vector2(-10, 0), Vector2(-40, 0), Vector2(-50, 0)},
        {true, true, Vector2(0, -10), Vector2(0, -40), Vector2(0, -50)},
    };
    fillBothWays();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.vertical ? "vertical " : "") + (c.horizontal ? "horizontal " : "") +
                     std::to_string(c.step.x) + "," + std::to_string(c.step.y));
        enable(true, true);
        grid->ResetPos();
        enable(c.vertical, c.horizontal);
        // Emptied after the reset, so a ScrollMoveChange in the log comes from this case's finger
        // or inertia.
        events();
        Touch touch(0, 1, Vector2(200, 200), grid);
        press(touch);
        moves(touch, c.step, 4);
        // Whatever moves, the grid alone holds the capture for the drag.
        const bool moving = c.dragged != Vector2(0, 0);
        // With both directions off the grid has nothing to drag and must not take the capture.
        EXPECT_EQ(m_pSystem->GetDragCapture(), moving ? grid : nullptr);
        lift(touch);
        EXPECT_EQ(m_pSystem->GetDragCapture(), nullptr);
        EXPECT_EQ(Vector2(grid->GetHScrollOffset(), grid->GetVScrollOffset()), c.dragged);
        EXPECT_EQ(at(grid->GetItem(0)), c.dragged);
        EXPECT_EQ(at(grid->GetItem(4)), c.dragged + Vector2(110, 60));
        grid->UpdateSelf(16);
        EXPECT_EQ(Vector2(grid->GetHScrollOffset(), grid->GetVScrollOffset()), c.coasted);
        EXPECT_EQ(at(grid->GetItem(0)), c.coasted);
        const std::string seen = events();
        EXPECT_EQ(seen.find("ScrollMoveChange") != std::string::npos, moving) << seen;
    }
}

TEST_F(GUIGridViewTouchTest, ThePerFrameStepSpringsBackOnlyTheEnabledDirections)
{
    fillBothWays();
    struct Case
    {
        bool vertical;
        bool horizontal;
        Vector2 after;
    };
    // From 30 past the start both ways; a frame pulls an enabled direction back by 30%.
    const Case cases[] = {
        {false, false, Vector2(30, 30)},
        {true, false, Vector2(30, 21)},
        {false, true, Vector2(21, 30)},
        {true, true, Vector2(21, 21)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.vertical ? "vertical " : "") + (c.horizontal ? "horizontal" : ""));
        // An offset above 0 lies past the start. SetOffset takes it as it is, without holding it
        // to the scroll range, so the frame has something to pull back: 30 - 30 × 0.3 = 21.
        grid->SetOffset(30, 30);
        enable(c.vertical, c.horizontal);
        events();
        grid->UpdateSelf(16);
        EXPECT_EQ(Vector2(grid->GetHScrollOffset(), grid->GetVScrollOffset()), c.after);
        EXPECT_EQ(at(grid->GetItem(0)), c.after);
        const bool changed = c.after != Vector2(30, 30);
        EXPECT_EQ(events().find("ScrollMoveChange") != std::string::npos, changed);
    }
}

TEST_F(GUIGridViewTouchTest, WithBothDirectionsOnAReleaseEndsBothDragsAndAnotherCaptureBlocksBoth)
{
    fillBothWays();
    enable(true, true);
    Touch touch(0, 1, Vector2(200, 200), grid);
    press(touch);
    moves(touch, Vector2(-5, -10), 2);
    EXPECT_EQ(m_pSystem->GetDragCapture(), grid);
    // The motion released mid-drag: the capture goes and both axes coast on at once.
    EXPECT_TRUE(grid->MotionRelease(1));
    EXPECT_EQ(m_pSystem->GetDragCapture(), nullptr);
    grid->UpdateSelf(16);
    // Two moves made (-10, -20) and the frame adds one more step of (-5, -10), although the finger
    // is still down.
    EXPECT_EQ(Vector2(grid->GetHScrollOffset(), grid->GetVScrollOffset()), Vector2(-15, -30));
    lift(touch);

    // Another window dragging: neither axis takes the finger, and its capture stays.
    grid->ResetPos();
    // Lets the inertia left from the first drag run out. The second reset then clears what these
    // frames moved; otherwise leftover motion could spoil the check for (0, 0) below.
    for (int i = 0; i < 20; ++i)
        grid->UpdateSelf(16);
    grid->ResetPos();
    GUIWindow* other = makeChild(root, "other", 500, 0, 100, 100, "DefaultWindow");
    // The capture is taken before the second finger goes down, so the grid finds it held on every
    // move.
    ASSERT_TRUE(m_pSystem->SetDragCapture(other));
    Touch second(0, 2, Vector2(200, 200), grid);
    press(second);
    moves(second, Vector2(-5, -10), 3);
    lift(second);
    EXPECT_EQ(Vector2(grid->GetHScrollOffset(), grid->GetVScrollOffset()), Vector2(0, 0));
    // The lift ends only a capture of the grid's own; one that belongs to another window outlasts
    // it.
    EXPECT_EQ(m_pSystem->GetDragCapture(), other);
}
}
