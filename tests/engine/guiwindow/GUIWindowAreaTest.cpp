/*
 * Checks how windows turn areas, made of a scale of the parent's size plus an offset in pixels,
 * into screen rectangles, and how those rectangles stay right through resizes, moves and
 * reparenting. Many tests read a rectangle before changing something, so that a cached value
 * exists which the change must invalidate. Subclasses of the window count or suppress the layout
 * hooks, and subscribed handlers change the tree in the middle of a resize. Windows from make go
 * through the fixture, while those created with new are detached and deleted by the test itself.
 */
#include "GUIWindowFixture.h"

#include "engine/gui/EventArgs.h"
#include "engine/guiwindow/CoordConverter.h"
#include "engine/guiwindow/GUIWindowFactory.h"

#include <cmath>
#include <utility>
#include <vector>

using namespace ZEPH;

namespace
{
class GUIWindowArea : public GUIWindowFixture
{
protected:
    // Counts the notices of one window's area changes.
    struct Counting : GUIWindow
    {
        using GUIWindow::GUIWindow;
        // Passes the call on to the base after counting, so a counted window is still laid out
        // like any other.
        void OnMoved() override
        {
            ++moved;
            GUIWindow::OnMoved();
        }
        void OnSized() override
        {
            ++sized;
            GUIWindow::OnSized();
        }
        int moved = 0;
        int sized = 0;
    };
};

// The floats are compared exactly, edge by edge, so a failure names the edge. It is reported at a
// line in here, which is why loops that call this add a trace of their step.
void expectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}
}

TEST_F(GUIWindowArea, RootAreaIsTakenOverTheScreen)
{
    GUIWindow* root = make("root");
    // The left edge is half of the 960-pixel screen, 480, and the right edge is 480 + 100. The
    // width is right minus left in both parts: the scales cancel and 100 pixels remain.
    root->SetArea2(URect(UDim(0.5f, 0), UDim(0, 10), UDim(0.5f, 100), UDim(0, 30)));
    EXPECT_EQ(root->GetPixelSize().x, 100.0f);
    EXPECT_EQ(root->GetPixelSize().y, 20.0f);
    expectRect(root->GetUnclippedOuterRect(), Rect(480, 10, 580, 30));
    EXPECT_EQ(root->GetWidth(), UDim(0, 100));
    EXPECT_EQ(root->GetXPosition(), UDim(0.5f, 0));
}

TEST_F(GUIWindowArea, ARootThatBecomesASceneRootIsPlacedInItsExtentAtOnce)
{
    GUIWindow* root = make("root");
    root->SetArea2(URect(UDim(0.5f, 0), UDim(0, 10), UDim(0.5f, 100), UDim(0, 30)));
    expectRect(root->GetUnclippedOuterRect(), Rect(480, 10, 580, 30));
    // A scene-window root's recorded size is not kept yet: its extent is empty.
    root->SetSceneRootKind(1);
    // Half of an empty extent is 0, so only the offsets count: 0 to 100. No new area is set, so
    // the rectangle read above must be dropped by the change of kind itself.
    expectRect(root->GetUnclippedOuterRect(), Rect(0, 10, 100, 30));
}

TEST_F(GUIWindowArea, AlignmentRoundingAndLimits)
{
    GUIWindow* root = make("root");
    GUIWindow* parent = makeChild(root, "parent", 100, 0, 300, 200);
    // The parent starts at 100 and is 300 wide. Centring the 100-pixel child leaves (300 - 100) /
    // 2 = 100 on its left, so it starts at 200; aligned right it starts at 100 + 200 = 300.
    GUIWindow* centred = makeChild(parent, "centred", 0, 0, 100, 10);
    centred->SetHorizontalAlignment(GUIWindow::HA_CENTRE);
    EXPECT_EQ(centred->GetUnclippedOuterRect().left, 200.0f);
    centred->SetHorizontalAlignment(GUIWindow::HA_RIGHT);
    EXPECT_EQ(centred->GetUnclippedOuterRect().left, 300.0f);

    struct Case
    {
        const char* label;
        float parentWidth;
        UDim width;
        // A maximum of 0 means no limit.
        int minWidth, maxWidth;
        float pixels;
    };
    // The scaled part is rounded before the offset is added: -0.5 of 101 is -50.5, which rounds to
    // -51, and with the offset of 100 gives 49. Rounding the sum of 49.5 would give 50. Where the
    // limits contradict each other, as 50 and 40 do, the minimum has the last word.
    const Case cases[] = {
        {"half of 101 rounds away from zero", 101, UDim(0.5f, 0), 0, 0, 51},
        {"minus half of 101", 101, UDim(-0.5f, 100), 0, 0, 49},
        {"the minimum wins over the maximum", 300, UDim(0, 45), 50, 40, 50},
        {"maximum", 300, UDim(0, 45), 0, 40, 40},
        {"maximum 0 is none", 300, UDim(0, 5000), 0, 0, 5000},
    };
    for (const Case& each : cases)
    {
        // Windows of earlier rows stay under this parent and are resized along with it; only the
        // new one is read.
        parent->SetWidth(UDim(0, each.parentWidth));
        GUIWindow* window = make(each.label);
        parent->AddChildWindow(window, "", -1);
        window->SetMinSize(each.minWidth, 0);
        window->SetMaxSize(each.maxWidth, 0);
        window->SetWidth(each.width);
        EXPECT_EQ(window->GetPixelSize().x, each.pixels) << each.label;
    }
}

TEST_F(GUIWindowArea, TheSameAreaAgainFiresNothing)
{
    auto* window = new Counting(GUIWindowTypes::DefaultWindow, "w");
    int sizeChanged = 0;
    // The comparison after the increment is true each time, so the handler reports the event as
    // handled.
    window->subscribeEvent("SizeChanged", [&sizeChanged](EventArgs&) { return ++sizeChanged > 0; });
    const URect area(UDim(0, 5), UDim(0, 5), UDim(0, 50), UDim(0, 50));
    window->SetArea2(area);
    EXPECT_EQ(sizeChanged, 1);
    EXPECT_EQ(window->moved, 1);
    EXPECT_EQ(window->sized, 1);
    window->SetArea2(area);
    EXPECT_EQ(sizeChanged, 1);
    EXPECT_EQ(window->moved, 1);
    EXPECT_EQ(window->sized, 1);
    // Moving x shifts both edges and keeps the width, so only the move is noticed.
    window->SetXPosition(UDim(0, 6));
    EXPECT_EQ(window->moved, 2);
    EXPECT_EQ(window->sized, 1);
    delete window;
}

TEST_F(GUIWindowArea, SizeChangedReachesListenersThatCameAfterUnheardResizes)
{
    GUIWindow* window = make("w");
    // Nobody listens to this first resize. The test guards against a window that decides here that
    // SizeChanged has no audience and keeps to that decision.
    window->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 10), UDim(0, 10));
    int sizeChanged = 0;
    window->subscribeEvent("SizeChanged", [&sizeChanged](EventArgs&) { return ++sizeChanged > 0; });
    window->SetWidth(UDim(0, 20));
    EXPECT_EQ(sizeChanged, 1);

    GUIWindow* other = make("other");
    other->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 10), UDim(0, 10));
    // Static, so that the hook's lambda can reach it without a capture. It is set to 0 separately
    // because the initialiser runs only once in the process.
    static int hooked = 0;
    hooked = 0;
    // The other window has no subscriber of its own, so the global hook alone has to be enough for
    // the event to fire.
    EventSet::GlobalEventCallback = [](EventSet*, const GUIString& name, EventArgs&) {
        hooked += name == "SizeChanged" ? 1 : 0;
    };
    other->SetWidth(UDim(0, 20));
    // The hook is shared by all windows, so it comes out before the test ends.
    EventSet::GlobalEventCallback = nullptr;
    EXPECT_EQ(hooked, 1);
}

TEST_F(GUIWindowArea, ChildrenFollowAResizedParentAndItsCachedRectangles)
{
    GUIWindow* root = make("root");
    root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 400), UDim(0, 400));
    GUIWindow* half = make("half");
    root->AddChildWindow(half, "", -1);
    // SetArea takes a position and a size, where SetArea2 takes the edges: this starts at half the
    // parent and is half as wide, 200 to 400.
    half->SetArea(UDim(0.5f, 0), UDim(0, 0), UDim(0.5f, 0), UDim(1, 0));
    GUIWindow* inner = makeChild(half, "inner", 10, 10, 20, 20);
    // This read fills the caches two levels below the window that is resized next; without it a
    // stale rectangle could not show up.
    expectRect(inner->GetUnclippedOuterRect(), Rect(210, 10, 230, 30));
    root->SetWidth(UDim(0, 200));
    expectRect(half->GetUnclippedOuterRect(), Rect(100, 0, 200, 400));
    expectRect(inner->GetUnclippedOuterRect(), Rect(110, 10, 130, 30));
}

// Leaves lay out their rectangles during the resize; a tree built at the final size directly
// must read the same rectangles, clipped ones too, whatever the leaves' areas and alignments.
TEST_F(GUIWindowArea, ATreeResizedReadsAsOneBuiltAtItsFinalSize)
{
    struct Leaf
    {
        URect area;
        std::int32_t horzAlign;
        std::int32_t vertAlign;
    };
    // The leaves mix fixed pixels, scales, centring, right and bottom alignment and an area that
    // ends past its parent, since each takes a different path from the parent's size to an edge.
    const Leaf leaves[] = {
        {URect(UDim(0, 3), UDim(0, 4), UDim(0, 30), UDim(0, 20)), GUIWindow::HA_LEFT, GUIWindow::VA_TOP},
        {URect(UDim(0.25f, 1), UDim(0.5f, 0), UDim(0.75f, -1), UDim(1, 0)), GUIWindow::HA_LEFT, GUIWindow::VA_TOP},
        {URect(UDim(0, 0), UDim(0, 0), UDim(0.5f, 3), UDim(0, 40)), GUIWindow::HA_CENTRE, GUIWindow::VA_CENTRE},
        {URect(UDim(0, -5), UDim(0, 2), UDim(0, 25), UDim(0.3f, 0)), GUIWindow::HA_RIGHT, GUIWindow::VA_BOTTOM},
        {URect(UDim(0.9f, 0), UDim(0, 0), UDim(1.2f, 0), UDim(0, 15)), GUIWindow::HA_LEFT, GUIWindow::VA_TOP},
    };
    // A root of the given width, a clipping branch over its right two thirds and the leaves in it.
    const auto build = [&](const char* name, float width) {
        GUIWindow* root = make(name);
        root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, width), UDim(0, 300));
        GUIWindow* branch = make("branch");
        root->AddChildWindow(branch, "", -1);
        // The offsets of the position and the width cancel, so the branch ends at about the root's
        // right edge: at 900 wide it runs from 307 to 900. A third of 613 is not whole, so the
        // second size brings rounding in.
        branch->SetArea(UDim(1.0f / 3, 7), UDim(0, 10), UDim(2.0f / 3, -7), UDim(1, -20));
        branch->SetClipChild(true);
        // The branch comes first and the leaves follow in order, in both trees, so one index pairs
        // the windows that must agree.
        std::vector<GUIWindow*> made{branch};
        for (const Leaf& leaf : leaves)
        {
            GUIWindow* window = make("leaf");
            branch->AddChildWindow(window, "", -1);
            window->SetArea2(leaf.area);
            window->SetHorizontalAlignment(leaf.horzAlign);
            window->SetVerticalAlignment(leaf.vertAlign);
            made.push_back(window);
        }
        return std::make_pair(root, made);
    };
    auto [resized, resizedWindows] = build("resized", 900);
    // Computes the rectangles at 900 for their caches' sake; the result isn't used.
    for (GUIWindow* window : resizedWindows)
        window->GetClippedOuterRect();
    resized->SetWidth(UDim(0, 613));
    const auto [direct, directWindows] = build("direct", 613);
    for (std::size_t i = 0; i < directWindows.size(); ++i)
    {
        SCOPED_TRACE(i);
        expectRect(resizedWindows[i]->GetUnclippedOuterRect(), directWindows[i]->GetUnclippedOuterRect());
        expectRect(resizedWindows[i]->GetClippedOuterRect(), directWindows[i]->GetClippedOuterRect());
    }
}

// Windows of the base class are laid out without their hooks' table; a widget class among them
// keeps its hooks, and a plain window below such a widget follows it, resize after resize.
TEST_F(GUIWindowArea, WidgetHooksRunAmongPlainWindowsThroughRepeatedResizes)
{
    GUIWindow* root = make("root");
    root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 400), UDim(0, 300));
    GUIWindow* branch = make("branch");
    root->AddChildWindow(branch, "", -1);
    branch->SetArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0));
    // These are edges, from a half to three quarters of the branch's width, so the window both
    // moves and changes its width whenever the branch does.
    const URect quarter(UDim(0.5f, 0), UDim(0, 0), UDim(0.75f, 0), UDim(1, 0));
    GUIWindow* plain = make("plain");
    branch->AddChildWindow(plain, "", -1);
    plain->SetArea2(quarter);
    // It carries the same type name as the plain windows but overrides their hooks, so the type
    // name can't tell the layout which windows may skip them.
    auto* widget = new Counting(GUIWindowTypes::DefaultWindow, "widget");
    branch->AddChildWindow(widget, "", -1);
    widget->SetArea2(quarter);
    auto* holder = new Counting(GUIWindowTypes::DefaultWindow, "holder");
    branch->AddChildWindow(holder, "", -1);
    holder->SetArea(UDim(0, 0), UDim(0, 0), UDim(0.5f, 0), UDim(1, 0));
    GUIWindow* inner = make("inner");
    holder->AddChildWindow(inner, "", -1);
    // One pixel in from each edge: the offset of -2 on the size takes off both margins, giving 1
    // to 99 in a holder 100 wide.
    inner->SetArea(UDim(0, 1), UDim(0, 1), UDim(1, -2), UDim(1, -2));

    struct Step
    {
        float width;
        // How many calls of each counted hook this resize must cause. The holder stays at x 0, so
        // only its size is checked.
        int notices;
        Rect quarter;
        Rect holder;
        Rect inner;
    };
    // The same width again tells no one; an odd width rounds the half away from zero.
    const Step steps[] = {
        {200, 1, Rect(100, 0, 150, 300), Rect(0, 0, 100, 300), Rect(1, 1, 99, 299)},
        {200, 0, Rect(100, 0, 150, 300), Rect(0, 0, 100, 300), Rect(1, 1, 99, 299)},
        {333, 1, Rect(167, 0, 250, 300), Rect(0, 0, 167, 300), Rect(1, 1, 166, 299)},
        {400, 1, Rect(200, 0, 300, 300), Rect(0, 0, 200, 300), Rect(1, 1, 199, 299)},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.width);
        // The setup has already raised the counts, so each step compares differences.
        const int widgetSized = widget->sized;
        const int widgetMoved = widget->moved;
        const int holderSized = holder->sized;
        // At 333 the edges are 166.5 and 249.75, which round to 167 and 250; the holder's width
        // also rounds to 167, so its child ends at 166.
        root->SetWidth(UDim(0, step.width));
        EXPECT_EQ(widget->sized - widgetSized, step.notices);
        EXPECT_EQ(widget->moved - widgetMoved, step.notices);
        EXPECT_EQ(holder->sized - holderSized, step.notices);
        expectRect(plain->GetUnclippedOuterRect(), step.quarter);
        expectRect(widget->GetUnclippedOuterRect(), step.quarter);
        expectRect(holder->GetUnclippedOuterRect(), step.holder);
        expectRect(inner->GetUnclippedOuterRect(), step.inner);
    }
    // A plain window that gains a child lays the child out as a branch does.
    GUIWindow* below = make("below");
    plain->AddChildWindow(below, "", -1);
    below->SetArea(UDim(0, 2), UDim(0, 0), UDim(1, -4), UDim(0, 10));
    // At 200 the plain window runs from 100 to 150, so its child starts at 102 and is 50 - 4 = 46
    // wide.
    root->SetWidth(UDim(0, 200));
    expectRect(plain->GetUnclippedOuterRect(), Rect(100, 0, 150, 300));
    expectRect(below->GetUnclippedOuterRect(), Rect(102, 0, 148, 10));
    // The counted windows belong to the test, so they leave their parents before they are deleted
    // and no parent keeps a pointer to them. The inner window leaves the holder first, as it was
    // not created with new here.
    holder->RemoveChildWindow1(inner);
    branch->RemoveChildWindow1(holder);
    branch->RemoveChildWindow1(widget);
    delete holder;
    delete widget;
}

TEST_F(GUIWindowArea, AResizeReachesTheRectanglesBelowAWidgetThatIgnoresItsParentsSize)
{
    struct Ignoring : GUIWindow
    {
        using GUIWindow::GUIWindow;
        // Suppresses the window's own reaction to its parent's new size, so the rectangles below
        // it have to be refreshed by some other way than this hook.
        void OnParentSized() override {}
    };
    GUIWindow* root = make("root");
    root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 400), UDim(0, 400));
    auto* centred = new Ignoring(GUIWindowTypes::DefaultWindow, "centred");
    root->AddChildWindow(centred, "", -1);
    centred->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 100));
    centred->SetHorizontalAlignment(GUIWindow::HA_CENTRE);
    GUIWindow* inner = makeChild(centred, "inner", 10, 10, 20, 20);
    // Fills the cached rectangles while the root is 400 wide: (400 - 100) / 2 puts the centred
    // window at 150 and its child at 160.
    expectRect(inner->GetUnclippedOuterRect(), Rect(160, 10, 180, 30));
    // The fixed width of 100 stays, but centring depends on the root: (200 - 100) / 2 is 50, so
    // both windows move although the hook does nothing.
    root->SetWidth(UDim(0, 200));
    expectRect(centred->GetUnclippedOuterRect(), Rect(50, 0, 150, 100));
    expectRect(inner->GetUnclippedOuterRect(), Rect(60, 10, 80, 30));
    centred->RemoveChildWindow1(inner);
    root->RemoveChildWindow1(centred);
    delete centred;
}

TEST_F(GUIWindowArea, ClippingTakesOnlyTheNearestClippingAncestor)
{
    GUIWindow* root = make("root");
    root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 960), UDim(0, 640));
    GUIWindow* grandparent = makeChild(root, "grandparent", 100, 100, 200, 200);
    GUIWindow* parent = makeChild(grandparent, "parent", 150, 150, 400, 400);
    GUIWindow* window = makeChild(parent, "window", 0, 0, 50, 50);
    // The window itself lies at 250 to 300, so the result is the region it is clipped to and not
    // its own visible part. With no clipping ancestor that is the whole 960 by 640.
    expectRect(window->GetClippedOuterRect(), Rect(0, 0, 960, 640));
    grandparent->SetClipChild(true);
    // The read above was made without clipping; the notice has the rectangle worked out again with
    // the grandparent's clipping on. The parent between them doesn't clip and is passed over,
    // although it reaches far beyond the grandparent.
    window->NotifyScreenAreaChanged(false);
    expectRect(window->GetClippedOuterRect(), Rect(100, 100, 300, 300));
}

TEST_F(GUIWindowArea, ScrolledOutChildOfAListHasAnEmptyHitTestRect)
{
    GUIWindow* root = make("root");
    // The type has to be known before makeChild asks for "List" below.
    registerStandIn(GUIWindowTypes::List);
    GUIWindow* list = makeChild(root, "list", 0, 0, 100, 100, "List");
    GUIWindow* cell = makeChild(list, "cell", 0, 0, 100, 20);
    GUIWindow* inCell = makeChild(cell, "inCell", 0, 0, 10, 10);
    EXPECT_EQ(cell->GetInScroll(), list);
    EXPECT_EQ(inCell->GetInScroll(), list);
    // A list counts as its own scroll container, so the search starts at the window itself and not
    // at its parent.
    EXPECT_EQ(list->GetInScroll(), list);
    EXPECT_EQ(root->GetInScroll(), nullptr);
    expectRect(cell->GetHitTestRect(), Rect(0, 0, 100, 20));
    // At 150 to 170 the cell lies wholly below the list's 100 pixels, so nothing of it can be hit.
    cell->SetYPosition(UDim(0, 150));
    expectRect(cell->GetHitTestRect(), Rect());

    // Moved out of the list, the cell and what lies in it are in no scroll container; back in,
    // they are again, whatever was asked between.
    GUIWindow* plain = makeChild(root, "plain", 0, 0, 100, 100);
    plain->AddChildWindow(cell, "", -1);
    // These reads also give a cache the chance to keep "no container", which the return to the
    // list must then undo for the cell's child as well.
    EXPECT_EQ(cell->GetInScroll(), nullptr);
    EXPECT_EQ(inCell->GetInScroll(), nullptr);
    list->AddChildWindow(cell, "", -1);
    EXPECT_EQ(inCell->GetInScroll(), list);
    // Once it is outside the tree, the list no longer even answers with itself.
    root->RemoveChildWindow1(list);
    EXPECT_EQ(list->GetInScroll(), nullptr);
}

TEST_F(GUIWindowArea, RelativeAndAbsoluteConversions)
{
    GUIWindow* root = make("root");
    GUIWindow* parent = makeChild(root, "parent", 0, 0, 200, 100);
    GUIWindow* window = makeChild(parent, "window", 50, 10, 100, 50);
    // Each edge is divided by the parent's size: 50 / 200 = 0.25 and 150 / 200 = 0.75 across, 10 /
    // 100 = 0.1 and 60 / 100 = 0.6 down. The pixels on screen must not change.
    window->ToReletive();
    EXPECT_EQ(window->GetArea(), URect(UDim(0.25f, 0), UDim(0.1f, 0), UDim(0.75f, 0), UDim(0.6f, 0)));
    expectRect(window->GetUnclippedOuterRect(), Rect(50, 10, 150, 60));
    window->ToAbsolute();
    EXPECT_EQ(window->GetArea(), URect(UDim(0, 50), UDim(0, 10), UDim(0, 150), UDim(0, 60)));

    // A width of 0 leaves nothing to divide by, so both x edges become zero. The axes are
    // independent: the height is still 100, and the y edge converts as before.
    parent->SetWidth(UDim(0, 0));
    window->ToReletive();
    EXPECT_EQ(window->GetArea().min.x, UDim());
    EXPECT_EQ(window->GetArea().max.x, UDim());
    EXPECT_EQ(window->GetArea().max.y, UDim(0.6f, 0));
}

TEST_F(GUIWindowArea, MiddleLayoutCentresTheVisibleChildren)
{
    GUIWindow* root = make("root");
    GUIWindow* row = makeChild(root, "row", 0, 0, 300, 50);
    GUIWindow* a = makeChild(row, "a", 0, 0, 50, 10);
    GUIWindow* b = makeChild(row, "b", 0, 0, 100, 10);
    GUIWindow* c = makeChild(row, "c", 0, 0, 50, 10);
    row->SetMiddleLayoutChild(true);
    // The visible widths add up to 200 of the row's 300 pixels, which leaves 50 on each side: the
    // children start at 50, 100 and 200.
    row->LayoutMiddleChildren();
    EXPECT_EQ(a->GetXPosition(), UDim(0, 50));
    EXPECT_EQ(b->GetXPosition(), UDim(0, 100));
    EXPECT_EQ(c->GetXPosition(), UDim(0, 200));
    // Hiding one redoes the row; the hidden one keeps its place.
    b->SetVisible(false);
    // Without b the widths add up to 100, so a starts at 100 and c follows at 150. No layout call
    // is needed after hiding a child.
    EXPECT_EQ(a->GetXPosition(), UDim(0, 100));
    EXPECT_EQ(b->GetXPosition(), UDim(0, 100));
    EXPECT_EQ(c->GetXPosition(), UDim(0, 150));
}

TEST_F(GUIWindowArea, CoordConverterTable)
{
    GUIWindow* root = make("root");
    GUIWindow* window = makeChild(root, "window", 100, 40, 200, 100);
    using C = CoordConverter;
    struct Case
    {
        const char* label;
        float actual;
        float expected;
    };
    // Going to the window, scales refer to the 960 by 640 screen: 0.5 × 960 + 1 - 100 = 381.
    // Coming from it, they refer to the window's own 200 by 100: 0.5 × 200 + 1 + 100 = 201. The
    // calls that take plain pixels only add or subtract the window's corner at 100, 40. The
    // conversions run while the table is being built, so the window must be in place before it.
    const Case cases[] = {
        {"screenToWindow x", C::screenToWindow(*window, UVector2(UDim(0.5f, 1), UDim(0, 50))).x, 381},
        {"screenToWindow y", C::screenToWindow(*window, UVector2(UDim(0.5f, 1), UDim(0, 50))).y, 10},
        {"screenToWindow1", C::screenToWindow1(*window, Vector2(110, 45)).y, 5},
        {"screenToWindow2", C::screenToWindow2(*window, URect(UDim(0.5f, 0), UDim(0, 40), UDim(1, 0), UDim(1, 0))).right, 860},
        {"screenToWindow3", C::screenToWindow3(*window, Rect(100, 40, 300, 140)).bottom, 100},
        {"screenToWindowX", C::screenToWindowX(*window, UDim(0.25f, 0)), 140},
        {"screenToWindowX1", C::screenToWindowX1(*window, 0), -100},
        {"screenToWindowY", C::screenToWindowY(*window, UDim(0.5f, 0)), 280},
        {"screenToWindowY1", C::screenToWindowY1(*window, 40), 0},
        {"windowToScreen x", C::windowToScreen(*window, UVector2(UDim(0.5f, 1), UDim(1, 0))).x, 201},
        {"windowToScreen y", C::windowToScreen(*window, UVector2(UDim(0.5f, 1), UDim(1, 0))).y, 140},
        {"windowToScreen1", C::windowToScreen1(*window, Vector2(1, 2)).x, 101},
        {"windowToScreen2", C::windowToScreen2(*window, URect(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(0.5f, 0))).bottom, 90},
        {"windowToScreen3", C::windowToScreen3(*window, Rect(0, 0, 10, 10)).left, 100},
        {"windowToScreenX", C::windowToScreenX(*window, UDim(0.25f, 0)), 150},
        {"windowToScreenX1", C::windowToScreenX1(*window, 5), 105},
        {"windowToScreenY", C::windowToScreenY(*window, UDim(0.5f, 0)), 90},
        {"windowToScreenY1", C::windowToScreenY1(*window, 5), 45},
    };
    for (const Case& each : cases)
        EXPECT_EQ(each.actual, each.expected) << each.label;
}

TEST_F(GUIWindowArea, CachedRectanglesFollowMovesWhateverWasReadBetween)
{
    GUIWindow* root = make("root");
    GUIWindow* middle = makeChild(root, "middle", 10, 10, 300, 300);
    GUIWindow* leaf = makeChild(middle, "leaf", 5, 5, 20, 20);
    // Each step moves one window and computes one rectangle; the leaf is checked only now and
    // then, so that moves pile up over caches read at other levels.
    struct Step
    {
        GUIWindow* moved;
        float x;
        // The window whose rectangle is computed after the move; null computes none, so the moves
        // pile up.
        GUIWindow* read;
        float leafLeft; // 0: not checked
    };
    // An expected left edge is the sum of the three positions at that step. The first 146 is root
    // 100 + middle 40 + leaf 6, and the last 76 is 7 + 60 + 9, after two moves with no read
    // between them.
    const Step steps[] = {
        {middle, 20, middle, 0}, {middle, 30, middle, 35}, {root, 100, middle, 0}, {middle, 40, root, 0},
        {leaf, 6, middle, 146},  {root, 0, root, 0},       {middle, 50, middle, 0}, {root, 7, middle, 63},
        {middle, 60, nullptr, 0}, {leaf, 9, nullptr, 76},
    };
    for (const Step& step : steps)
    {
        step.moved->SetXPosition(UDim(0, step.x));
        // Called only to fill caches at this level, leaving the leaf's own possibly out of date.
        if (step.read != nullptr)
            step.read->GetClippedOuterRect();
        if (step.leafLeft != 0)
        {
            // Reading the leaf fills its cache too, so the next moves have to invalidate it again.
            EXPECT_EQ(leaf->GetUnclippedOuterRect().left, step.leafLeft)
                << step.moved->GetName().c_str() << " to " << step.x;
        }
    }
}

// A script's SizeChanged handler, heard as its parent's resize walks the children, changes the
// parent's children: the walk reads no freed list and still sizes every child that stays.
TEST_F(GUIWindowArea, AResizeWalksOnWhenAChildsHandlerChangesItsSiblings)
{
    enum class Change
    {
        AddsSiblings,
        FreesAnEarlierSibling,
        MovesAnEarlierSiblingAway,
    };
    // Each kind of change gets a fresh tree, since each leaves the parent with different children.
    for (const Change change : {Change::AddsSiblings, Change::FreesAnEarlierSibling, Change::MovesAnEarlierSiblingAway})
    {
        SCOPED_TRACE(static_cast<int>(change));
        GUIWindow* other = make("other");
        GUIWindow* parent = make("parent");
        parent->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 200), UDim(0, 200));
        std::vector<GUIWindow*> children;
        for (const char* name : {"first", "second", "third"})
        {
            children.push_back(make(name));
            parent->AddChildWindow(children.back(), "", -1);
            children.back()->SetArea(UDim(0, 0), UDim(0, 0), UDim(0.5f, 0), UDim(0.5f, 0));
        }
        // Subscribed after the children have their first areas, so the setup doesn't set it off.
        // It sits on the second child, so that when it runs the first has been walked and the
        // third has not.
        children[1]->subscribeEvent("SizeChanged", [&, done = false](EventArgs&) mutable {
            // Changes the tree on the first event only; later ones, including any raised by the
            // change itself, just return.
            if (std::exchange(done, true))
                return true;
            if (change == Change::AddsSiblings)
                for (int i = 0; i < 64; ++i)
                    parent->AddChildWindow(make("added"), "", -1);
            else if (change == Change::FreesAnEarlierSibling)
            {
                m_pManager->DestroyGUIWindow(children[0]);
                // Destroying the child only hands it to the dead pool; cleaning the pool here
                // frees it while the parent's walk is still running.
                m_pManager->CleanDeadPool();
            }
            else
                other->AddChildWindow(children[0], "", -1);
            return true;
        });
        parent->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 300), UDim(0, 300));
        // Starts at the second child, because the first may have been freed and its pointer must
        // not be used. Half of 300 is 150, so a child that the walk missed would still have its
        // old 100.
        for (std::size_t i = 1; i < children.size(); ++i)
            EXPECT_EQ(children[i]->GetPixelSize().x, 150.0f) << children[i]->GetName().c_str();
        m_pManager->DestroyGUIWindow(parent);
        m_pManager->DestroyGUIWindow(other);
        m_pManager->CleanDeadPool();
    }
}

// A window joining a parent of another size lays out its children outside any resize of the
// parent's: a grandchild's handler that destroys the window and cleans the dead pool leaves it
// readable until its children are walked.
TEST_F(GUIWindowArea, AWindowJoiningAParentStaysReadableWhileItsChildrenAreSized)
{
    GUIWindow* parent = make("parent");
    parent->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 300), UDim(0, 300));
    GUIWindow* branch = make("branch");
    // Sized by halves, so that joining the 300-pixel parent changes the branch's size and in turn
    // its children's.
    branch->SetArea(UDim(0, 0), UDim(0, 0), UDim(0.5f, 0), UDim(0.5f, 0));
    GUIWindow* first = makeChild(branch, "first", 0, 0, 10, 10);
    first->SetArea(UDim(0, 0), UDim(0, 0), UDim(0.5f, 0), UDim(0.5f, 0));
    // The second child gives the walk something left to do after the first one's handler has
    // destroyed their parent.
    makeChild(branch, "second", 0, 0, 10, 10)->SetArea(UDim(0, 0), UDim(0, 0), UDim(0.5f, 0), UDim(0.5f, 0));
    // Set up after the first child has its area; earlier, that call could have fired the event and
    // freed the branch before the join.
    freeOn(*first, "SizeChanged", *branch);
    parent->AddChildWindow(branch, "", -1);
    // Together these show that the destruction was complete: the branch has left its parent and
    // nothing is still waiting in the pool.
    EXPECT_EQ(parent->GetChildCount(), 0);
    EXPECT_TRUE(m_pManager->GetDeadPool().empty());
    m_pManager->DestroyGUIWindow(parent);
    m_pManager->CleanDeadPool();
}
