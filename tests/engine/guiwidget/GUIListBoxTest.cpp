/*
 * Drives GUIListBox and GUILayout with simulated touches and frames and checks where their
 * children end up. The list keeps its items in a container window: layout stacks the items inside
 * it, and scrolling moves the container as a whole. Touches change the selection and the drag
 * offset at once, while coasting and springing back advance with UpdateSelf, so those tests step
 * through frames. The layout tests call LayoutChild themselves and compare the children's offsets
 * and the panel's size.
 */
#include "engine/guiwidget/GUILayout.h"
#include "engine/guiwidget/GUIListBox.h"
#include "engine/guiwidget/GUIStaticImage.h"

#include "tests/engine/guiwidget/GUIScrollFixture.h"

#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

// A list 100 wide and 200 high at the screen's corner.
class GUIListBoxTest : public GUIScrollFixture
{
protected:
    // With the list at the corner, a touch's y is also its y in the unscrolled content.
    GUIListBoxTest()
    {
        list = makeWidget<GUIListBox>("list", "List");
        root->AddChildWindow(list, "", -1);
        list->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 200));
    }
    GUIWindow* item(const char* name, float height, const char* type = "DefaultWindow")
    {
        GUIWindow* window = make(name, type);
        window->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, height));
        return window;
    }
    // Three static images 50 high showing "normal" or "select".
    void addImages()
    {
        list->SetItemNormalImage("normal");
        list->SetItemSelectImage("select");
        for (const char* name : {"a", "b", "c"})
            list->AddItem(item(name, 50, "StaticImage"));
        // Leaves nothing selected, so a test starts with the normal image on all three.
        list->UnSelectAll();
    }
    // Needs a list filled by addImages, since each item is used as a static image.
    std::string images() const
    {
        std::string shown;
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i)
            shown += std::string(i == 0 ? "" : " ") + dynamic_cast<GUIStaticImage*>(list->GetItem(i))->GetImageName().c_str();
        return shown;
    }
    // Where the container really stands. This differs from GetScrollOffset when a virtual list
    // offset is set.
    float containerY() const { return list->getContainerWindow()->GetYPosition().offset; }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            list->UpdateSelf(16);
    }

    GUIListBox* list = nullptr;
};

TEST_F(GUIListBoxTest, ItemsStackWithTheGapBetweenThem)
{
    list->SetInterval(5);
    for (auto [name, height] : {std::pair{"a", 20.0f}, {"b", 30.0f}, {"c", 40.0f}})
        list->AddItem(item(name, height));
    GUIWindow* container = list->getContainerWindow();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetName(), GUIString("list_Container"));
    EXPECT_FALSE(container->IsTouchable());
    // Each item starts where the one before ends, plus the gap: 0 + 20 + 5 = 25, then 25 + 30 + 5
    // = 60.
    const float expected[] = {0, 25, 60};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->GetItem(i)->GetYPosition(), UDim(0, expected[i]));
        EXPECT_EQ(list->GetItem(i)->GetXPosition(), UDim(0, 0));
    }
    // The last item starts at 60 and is 40 high; no gap follows it. At 100 the content is shorter
    // than the list's 200, so there is nothing to scroll and the lowest offset is 0.
    EXPECT_EQ(container->GetPixelSize().y, 100.0f);
    EXPECT_EQ(list->GetMinScrollOffset(), 0.0f);

    // Inserted first, the others move down by its height and a gap.
    list->AddItem1(item("first", 10), 0);
    const float inserted[] = {0, 15, 40, 75};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list->GetItem(i)->GetYPosition().offset, inserted[i]) << i;
    EXPECT_EQ(container->GetPixelSize().y, 115.0f);
}

TEST_F(GUIListBoxTest, ATapSelectsAndADragClears)
{
    addImages();
    // y 75 falls in the second item, which spans 50 to 100.
    tap(*list, 50, 75);
    EXPECT_EQ(list->GetSelectItem(), 1);
    EXPECT_EQ(images(), "normal select normal");

    down(*list, 50, 125);
    EXPECT_EQ(list->GetSelectItem(), 2);
    move(*list, 50, 110);
    // The first move of 15 counts in full and takes the container to -15. This one of 20 counts 5,
    // which gives the -20 below.
    move(*list, 50, 90);
    EXPECT_EQ(list->GetSelectItem(), -1);
    EXPECT_EQ(images(), "normal normal normal");
    // Content shorter than the list: past the top edge the second move counts a quarter.
    EXPECT_EQ(containerY(), -20.0f);
    up(*list);
}

TEST_F(GUIListBoxTest, BlinkSelectHoldsTheSelectionWhileTheFingerIsDown)
{
    addImages();
    list->SetProperty("ListBlinkSelect", "true");
    down(*list, 50, 25);
    EXPECT_EQ(list->GetSelectItem(), 0);
    EXPECT_EQ(images(), "select normal normal");
    // With blink on, the release itself drops the selection; after a plain tap it stays.
    up(*list);
    EXPECT_EQ(list->GetSelectItem(), -1);
    EXPECT_EQ(images(), "normal normal normal");
}

TEST_F(GUIListBoxTest, WithScrollingOffATouchSelectsAndNothingMoves)
{
    addImages();
    list->SetAllowScroll(false);
    down(*list, 50, 25);
    EXPECT_EQ(list->GetSelectItem(), 0);
    // With scrolling on, a drag of this length would move the container and clear the selection.
    move(*list, 50, 5);
    frames(3);
    up(*list);
    EXPECT_EQ(list->GetScrollOffset(), 0.0f);
    EXPECT_EQ(containerY(), 0.0f);
    EXPECT_EQ(list->GetSelectItem(), 0);

    // Not movable, the touch is not taken at all.
    list->SetMoveAble(false);
    // Called directly for its return value, which tells whether the list took the touch. The point
    // lies on the second item, so a touch that was taken would have changed the selection from 0
    // to 1.
    EXPECT_FALSE(list->TouchDown(Vector2(50, 75), 1));
    EXPECT_EQ(list->GetSelectItem(), 0);
}

TEST_F(GUIListBoxTest, DeleteAndRemoveTakeOnlyTheirOwnItems)
{
    addImages();
    list->SetSelectItem(2);
    // One past the last index and one below the first: both are ignored and leave the selection
    // alone.
    list->DeleteItem(3);
    list->DeleteItem(-1);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetSelectItem(), 2);

    GUIWindow* b = list->GetItem(1);
    list->DeleteItem(1);
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_FALSE(m_pManager->IsLive(b));
    // Deleting an item clears the selection even when another item was selected. The old index 2
    // would now lie past the end.
    EXPECT_EQ(list->GetSelectItem(), -1);
    EXPECT_EQ(list->GetItem(1)->GetYPosition().offset, 50.0f);

    // A window of another parent is no item: it stays where it is.
    GUIWindow* stranger = makeChild(root, "stranger", 0, 0, 10, 10);
    list->RemoveItem(stranger, true);
    EXPECT_TRUE(m_pManager->IsLive(stranger));
    EXPECT_EQ(stranger->GetParent(), root);

    GUIWindow* c = list->GetItem(1);
    // With false the window is only detached. It lives on without a parent, so the test has to
    // destroy it itself.
    list->RemoveItem(c, false);
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(c->GetParent(), nullptr);
    EXPECT_TRUE(m_pManager->IsLive(c));
    m_pManager->DestroyGUIWindow(c);

    list->ClearAllItem();
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(GUIListBoxTest, AReplacedOrDestroyedContainerIsLeftAlone)
{
    addImages();
    GUIWindow* container = list->getContainerWindow();
    // Destroys the container behind the list's back. The list has to notice and work without one,
    // both before the dead pool is cleaned and after, when a kept pointer would no longer be
    // valid.
    m_pManager->DestroyGUIWindow(container);
    EXPECT_EQ(list->getContainerWindow(), nullptr);
    EXPECT_EQ(list->GetItemCount(), 0);
    frames(2);
    list->LayoutChild();
    EXPECT_TRUE(list->TouchDown(Vector2(50, 25), 1));
    m_pManager->CleanDeadPool();
    frames(1);
    // There is no item to select, so the selection stays at -1.
    list->SetSelectItem(0);
    EXPECT_EQ(list->GetSelectItem(), -1);
}

TEST_F(GUIListBoxTest, AFlickCoastsAndSlowsDown)
{
    list->SetHeight(UDim(0, 100));
    for (int i = 0; i < 20; ++i)
        list->AddItem(item(("i" + std::to_string(i)).c_str(), 30));
    // 20 items of 30 make 600, and the list shows 100 of it.
    EXPECT_EQ(list->GetMinScrollOffset(), -500.0f);
    down(*list, 50, 90);
    move(*list, 50, 60);
    move(*list, 50, 30);
    EXPECT_EQ(containerY(), -60.0f);
    up(*list);
    recordScroll(*list);
    // The last move's 30 pixels a frame, then 0.92 of the speed each frame.
    const float expected[] = {-90.0f, -117.6f, -142.992f};
    for (float position : expected)
    {
        frames(1);
        EXPECT_FLOAT_EQ(list->GetScrollOffset(), position);
        EXPECT_EQ(containerY(), list->GetScrollOffset());
    }
    frames(200);
    const float rest = list->GetScrollOffset();
    // The coast ends by slowing down, not at the edge: the steps add up to at most 30 / (1 - 0.92)
    // = 375, so the offset can't pass -435.
    EXPECT_GT(rest, -500.0f);
    // The coasting frames have filled the record, so it is emptied before the frames at rest.
    scrolled.clear();
    frames(2);
    EXPECT_EQ(list->GetScrollOffset(), rest);
    EXPECT_TRUE(scrolled.empty()) << "an update at rest fires nothing";
}

TEST_F(GUIListBoxTest, ContentDraggedPastTheTopSpringsBack)
{
    for (int i = 0; i < 3; ++i)
        list->AddItem(item(("i" + std::to_string(i)).c_str(), 30));
    down(*list, 50, 10);
    // A move counts a quarter only when the content is already past its edge. This one starts at
    // 0, so all 40 pixels count.
    move(*list, 50, 50);
    EXPECT_EQ(containerY(), 40.0f);
    up(*list);
    float previous = 40.0f;
    float peak = 40.0f;
    for (int i = 0; i < 40; ++i)
    {
        frames(1);
        const float now = list->GetScrollOffset();
        EXPECT_GE(now, 0.0f) << "frame " << i;
        EXPECT_EQ(containerY(), now);
        // A falling offset means the frame before was a high point. The peak is taken there, and
        // the lower bound above shows that the way back doesn't overshoot the top.
        if (now < previous)
            peak = std::max(peak, previous);
        previous = now;
    }
    EXPECT_EQ(list->GetScrollOffset(), 0.0f);
    EXPECT_EQ(containerY(), 0.0f);
    EXPECT_GT(peak, 40.0f) << "the release's speed carries it further first";

    // The virtual list offset moves the container on top of the scroll.
    list->SetVirtualListOffset(12);
    // The new offset reaches the container with the next update; the scroll itself rests at 0, so
    // the container stands at 0 + 12.
    frames(1);
    EXPECT_EQ(containerY(), 12.0f);
}

TEST_F(GUIListBoxTest, ListPropertiesReadBackAsWritten)
{
    // Values are compared as text, so each must be written just as the getter prints it: 7.5 may
    // not come back as 7.500000.
    struct Case
    {
        const char* name;
        const char* value;
        std::int32_t type;
    } cases[] = {
        {"ListItemNormalImage", "set:a image:b", 8}, {"ListItemSelectImage", "sel", 8}, {"ListItemHeight", "45", 1},
        {"ListBlinkSelect", "true", 0},            {"AllowScroll", "false", 0},       {"BetweenDistance", "7.5", 1},
    };
    std::vector<GUIString> names;
    list->GetPropertyList(names);
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        list->SetProperty(each.name, each.value);
        GUIString value;
        ASSERT_TRUE(list->GetProperty(each.name, value));
        EXPECT_EQ(value, GUIString(each.value));
        // Starts at a value no case expects, so a call that leaves it unset can't pass for type 0.
        std::int32_t type = -1;
        EXPECT_TRUE(list->GetPropertyType(each.name, type));
        EXPECT_EQ(type, each.type);
        // Each property is listed exactly once.
        EXPECT_EQ(std::count(names.begin(), names.end(), GUIString(each.name)), 1);
    }
    EXPECT_EQ(list->GetItemHeight(), 45.0f);
    EXPECT_EQ(list->GetBetweenDistance(), 7.5f);
}

// A panel 100 by 90 with three children 30 high, out of order and overlapping: a spans 5 to 35, b
// 50 to 80 and c 7 to 37. A layout that stacks them is therefore easy to tell from one that leaves
// them alone.
class GUILayoutTest : public GUIScrollFixture
{
protected:
    GUILayoutTest()
    {
        panel = makeWidget<GUILayout>("panel", "Layout");
        root->AddChildWindow(panel, "", -1);
        panel->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 90));
        for (auto [name, y] : {std::pair{"a", 5.0f}, {"b", 50.0f}, {"c", 7.0f}})
            children.push_back(makeChild(panel, name, 0, y, 100, 30));
    }
    GUILayout* panel = nullptr;
    std::vector<GUIWindow*> children;
};

TEST_F(GUILayoutTest, ChildrenThatFitAreLeftWhereTheyAre)
{
    panel->LayoutChild();
    EXPECT_EQ(children[0]->GetYPosition().offset, 5.0f);
    EXPECT_EQ(children[1]->GetYPosition().offset, 50.0f);
    EXPECT_EQ(children[2]->GetYPosition().offset, 7.0f);
    EXPECT_EQ(panel->GetPixelSize(), Vector2(100, 90));
}

TEST_F(GUILayoutTest, HiddenChildrenAreSkippedAndThePanelFitsTheRest)
{
    children[1]->SetVisible(false);
    // At 140 this child is wider than the panel's 100, so the children no longer fit and get
    // stacked.
    children[2]->SetWidth(UDim(0, 140));
    panel->LayoutChild();
    EXPECT_EQ(children[0]->GetYPosition().offset, 0.0f);
    EXPECT_EQ(children[2]->GetYPosition().offset, 30.0f);
    // The hidden child keeps its old place and adds nothing to the size: 30 + 30 = 60 high, and
    // 140 wide after the widest shown child.
    EXPECT_EQ(children[1]->GetYPosition().offset, 50.0f);
    EXPECT_EQ(panel->GetPixelSize(), Vector2(140, 60));
}
}
