/*
 * Checks a scrollable pane of 100 × 100 through the container that carries its items. The
 * container's area follows its children, and how far it exceeds the pane bounds the scroll
 * offsets. Touches reach the pane through the fixture's finger helpers and move the container,
 * while an offset set by a call is compared with the container's position after an UpdateSelf.
 */
#include "engine/guiwidget/GUIScrollablePane.h"
#include "engine/guiwidget/GUIScrolledContainer.h"

#include "tests/engine/guiwidget/GUIScrollFixture.h"

#include <vector>

namespace
{
using namespace ZEPH;

// A pane 100 × 100 at the screen's corner with its container made.
class GUIScrollablePaneTest : public GUIScrollFixture
{
protected:
    GUIScrollablePaneTest()
    {
        pane = makeWidget<GUIScrollablePane>("pane", "ScrollablePane");
        root->AddChildWindow(pane, "", -1);
        pane->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 100));
        pane->InitializeContainer();
        container = dynamic_cast<GUIScrolledContainer*>(pane->GetContainer());
    }
    GUIWindow* content(float width, float height)
    {
        GUIWindow* window = make("content");
        window->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, width), UDim(0, height));
        pane->AddItem(window);
        return window;
    }

    GUIScrollablePane* pane = nullptr;
    GUIScrolledContainer* container = nullptr;
};

TEST_F(GUIScrollablePaneTest, TheContainerSpansItsChildrenAndItsOrigin)
{
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetName(), GUIString("pane_auto_container"));
    EXPECT_FALSE(container->IsTouchable());

    GUIWindow* away = make("away");
    away->SetArea(UDim(0, 20), UDim(0, 20), UDim(0, 10), UDim(0, 10));
    // The child covers 20 to 30, yet the area starts at 0, since the origin counts as well.
    pane->AddItem(away);
    EXPECT_EQ(container->GetArea(), URect(UVector2(UDim(0, 0), UDim(0, 0)), UVector2(UDim(0, 30), UDim(0, 30))));

    GUIWindow* before = make("before");
    before->SetArea(UDim(0, -10), UDim(0, -10), UDim(0, 50), UDim(0, 50));
    // This child covers -10 to 40, which pulls the near corner out to -10 and the far one to 40.
    pane->AddItem(before);
    EXPECT_EQ(container->GetArea(), URect(UVector2(UDim(0, -10), UDim(0, -10)), UVector2(UDim(0, 40), UDim(0, 40))));

    // The remaining child covers the whole span by itself, so the area does not change; with the
    // last child gone it falls back to an empty rectangle.
    container->RemoveChildWindow1(away);
    EXPECT_EQ(container->GetArea(), URect(UVector2(UDim(0, -10), UDim(0, -10)), UVector2(UDim(0, 40), UDim(0, 40))));
    container->RemoveChildWindow1(before);
    EXPECT_EQ(container->GetArea(), URect());
    m_pManager->DestroyGUIWindow(away);
    m_pManager->DestroyGUIWindow(before);
}

TEST_F(GUIScrollablePaneTest, ScaledEdgesRoundHalfAwayFromZero)
{
    container->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 101), UDim(0, 101));
    GUIWindow* scaled = make("scaled");
    // 101 × 0.5 = 50.5 and 101 × -0.5 = -50.5: 51 and -51, not 50 and -50.
    scaled->SetArea(UDim(0.5f, 0), UDim(-0.5f, 0), UDim(0, 10), UDim(0, 10));
    container->AddChildWindow(scaled, "", -1);
    // Across, 51 + 10 = 61. Down, the child ends at -51 + 10 = -41, above the origin, so the
    // bottom edge stays at 0.
    EXPECT_EQ(container->GetArea(), URect(UVector2(UDim(0, 0), UDim(0, -51)), UVector2(UDim(0, 61), UDim(0, 0))));
}

TEST_F(GUIScrollablePaneTest, OffsetsStayWithinTheScrollRange)
{
    // Content of 300 in 100 can move by 200, so its offsets lie within -200 to 0; content of 60
    // fits and is held at 0 both ways.
    struct Case
    {
        float contentWidth;
        float requested;
        float expected;
    } cases[] = {
        {300, -500, -200}, {300, 20, 0}, {300, -120, -120}, {300, -200, -200}, {60, -50, 0}, {60, 10, 0},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.contentWidth);
        SCOPED_TRACE(each.requested);
        pane->ClearAllItem();
        content(each.contentWidth, 50);
        pane->SetHoriScrollOffset(each.requested);
        EXPECT_EQ(pane->GetHoriScrollOffset(), each.expected);
        pane->SetVertScrollOffset(each.requested);
        EXPECT_EQ(pane->GetVertScrollOffset(), 0.0f) << "50 high in 100 cannot scroll";
        pane->UpdateSelf(16);
        EXPECT_EQ(container->GetXPosition().offset, each.expected);
    }
}

TEST_F(GUIScrollablePaneTest, WithOnlyVerticalScrollingADiagonalDragMovesVertically)
{
    content(300, 300);
    pane->SetProperty("HoriScrollEnable", "false");
    EXPECT_EQ(pane->GetPropertyString("HoriScrollEnable"), GUIString("false"));
    recordScroll(*pane);
    down(*pane, 80, 80);
    // Of the diagonal just the vertical part counts: 50 - 80 = -30, then 20 - 80 = -60.
    move(*pane, 60, 50);
    move(*pane, 40, 20);
    EXPECT_EQ(container->GetXPosition().offset, 0.0f);
    EXPECT_EQ(container->GetYPosition().offset, -60.0f);
    EXPECT_EQ(scrolled, (std::vector<float>{-30, -60}));
    up(*pane);
    scrolled.clear();
    // The release leaves the container moving: one update carries it on by another 30 pixels, from
    // -60 to -90.
    pane->UpdateSelf(16);
    // Only the vertical axis updates: its scroller's move and the pane's own report of it.
    EXPECT_EQ(scrolled, (std::vector<float>{-90, -90}));
    EXPECT_EQ(pane->GetHoriScrollOffset(), 0.0f);
    EXPECT_EQ(container->GetXPosition().offset, 0.0f);
    EXPECT_EQ(container->GetYPosition().offset, -90.0f);
}

TEST_F(GUIScrollablePaneTest, BothAxesFollowTheFingerAndItemsTakeThePanesActionMatrixUse)
{
    content(300, 300);
    down(*pane, 80, 80);
    move(*pane, 60, 50);
    EXPECT_EQ(container->GetXPosition().offset, -20.0f);
    EXPECT_EQ(container->GetYPosition().offset, -30.0f);
    up(*pane);

    // Set before the item is added, so that AddItem has a value to hand down; the child below the
    // item takes it too.
    pane->SetUseActionMatrix(false);
    GUIWindow* item = make("item");
    GUIWindow* below = makeChild(item, "below", 0, 0, 5, 5);
    pane->AddItem(item);
    EXPECT_FALSE(item->IsUseActionMatrix());
    EXPECT_FALSE(below->IsUseActionMatrix());
}
}
