/*
 * Checks GUIListHorizontalBox, which sets its items side by side in a container window and scrolls
 * by moving that container. When a normal image is set, an added window may be wrapped in a
 * background, and GetItem then returns the background, not the window that was passed in. The
 * tests follow items through adding, wrapping, moving and refusal, then touch the row and read the
 * selection, the images and the container's offset.
 */
#include "engine/guiwidget/GUIListHorizontalBox.h"
#include "engine/guiwidget/GUIStaticImage.h"

#include "tests/engine/guiwidget/GUIScrollFixture.h"
#include "tests/engine/system/LogCapture.h"

#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

// A box 100 wide and 40 high at 10, 10.
class GUIListHorizontalBoxTest : public GUIScrollFixture
{
protected:
    GUIListHorizontalBoxTest()
    {
        LogCapture::install();
        box = makeWidget<GUIListHorizontalBox>("box", "ListHorizontal");
        root->AddChildWindow(box, "", -1);
        box->SetArea(UDim(0, 10), UDim(0, 10), UDim(0, 100), UDim(0, 40));
    }
    GUIWindow* item(const std::string& name, float width)
    {
        GUIWindow* window = make(name.c_str());
        window->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, width), UDim(0, 40));
        return window;
    }
    std::vector<float> positions() const
    {
        std::vector<float> xs;
        for (std::int32_t i = 0; i < box->GetItemCount(); ++i)
            xs.push_back(box->GetItem(i)->GetXPosition().offset);
        return xs;
    }

    GUIListHorizontalBox* box = nullptr;
};

TEST_F(GUIListHorizontalBoxTest, ItemsStandSideBySideWithTheGap)
{
    box->SetInterval(5);
    for (int width : {10, 20, 30, 40, 50})
        box->AddItem(item("w" + std::to_string(width), float(width)), false);
    // Each start is the one before plus its width and the gap: 10 + 5 = 15, then 15 + 20 + 5 = 40,
    // up to 75 + 40 + 5 = 120.
    EXPECT_EQ(positions(), (std::vector<float>{0, 15, 40, 75, 120}));
    GUIWindow* container = box->getContainerWindow();
    EXPECT_EQ(container->GetName(), GUIString("box_Container"));
    EXPECT_EQ(container->GetPixelSize().x, 170.0f);
    EXPECT_EQ(container->GetPixelSize().y, 40.0f);
    // The row ends at 120 + 50 = 170, which is 70 more than the box shows.
    EXPECT_EQ(box->GetMinScrollOffset(), -70.0f);
    EXPECT_EQ(container->GetParent(), box);
}

TEST_F(GUIListHorizontalBoxTest, TheGapOfThePropertyWaitsForTheNextLayout)
{
    for (int i = 0; i < 3; ++i)
        box->AddItem(item("i" + std::to_string(i), 20), false);
    // The property only stores the gap, so the items stay put until LayoutChild; SetInterval below
    // lays them out at once.
    box->SetProperty("BetweenDistance", "10");
    EXPECT_EQ(positions(), (std::vector<float>{0, 20, 40}));
    box->LayoutChild();
    EXPECT_EQ(positions(), (std::vector<float>{0, 30, 60}));
    box->SetInterval(2);
    EXPECT_EQ(positions(), (std::vector<float>{0, 22, 44}));
    // Three items of 20 and two gaps of 2.
    EXPECT_EQ(box->getContainerWindow()->GetPixelSize().x, 64.0f);
}

TEST_F(GUIListHorizontalBoxTest, ANormalImageWrapsEachItemInANineGridBackground)
{
    GUIWindow* plain = item("plain", 20);
    box->AddItem(plain, false);
    // Added before any image was set, this window is the item itself, and setting an image later
    // does not wrap it.
    EXPECT_EQ(box->GetItem(0), plain);

    box->SetItemNormalImage("back");
    box->SetItemWidth(44);
    GUIWindow* wrapped = item("wrapped", 20);
    // With true the slot takes the item width of 44, although the window is only 20 wide.
    box->AddItem(wrapped, true);
    GUIWindow* back = box->GetItem(1);
    ASSERT_NE(back, wrapped);
    EXPECT_EQ(wrapped->GetParent(), back);
    // Numbering starts at 0, as the plain item used up no number.
    EXPECT_EQ(back->GetName(), GUIString("box_Item_Back_0"));
    EXPECT_EQ(back->GetTypeString(), GUIString("StaticImage"));
    EXPECT_FALSE(back->IsTouchable());
    EXPECT_EQ(back->GetPixelSize(), Vector2(44, 40));
    EXPECT_EQ(dynamic_cast<GUIStaticImage*>(back)->GetImageName(), GUIString("back"));
    EXPECT_EQ(back->GetPropertyString("StretchType"), GUIString("NineGrid"));
    EXPECT_EQ(back->GetPropertyString("StretchOffset"), GUIString("4 4 4 4"));

    // The slot of an insert is the window's own width; its backgrounds count apart.
    box->AddItem1(item("inserted", 25), 0);
    // The same name as the background made by AddItem, because inserts keep a number of their own.
    // A background therefore can't be told apart by name alone.
    EXPECT_EQ(box->GetItem(0)->GetName(), GUIString("box_Item_Back_0"));
    EXPECT_EQ(box->GetItem(0)->GetPixelSize().x, 25.0f);
    box->AddItem(item("third", 20), false);
    EXPECT_EQ(box->GetItem(3)->GetName(), GUIString("box_Item_Back_1"));
    // The inserted slot is 25 wide, the plain item 20 and the wrapped one 44, so the starts are
    // 25, 45 and 89.
    EXPECT_EQ(positions(), (std::vector<float>{0, 25, 45, 89}));
}

TEST_F(GUIListHorizontalBoxTest, AWindowInAnotherWindowBringsThatWindowAlong)
{
    GUIWindow* holder = makeChild(root, "holder", 300, 300, 30, 40);
    GUIWindow* inner = makeChild(holder, "inner", 0, 0, 10, 10);
    box->SetItemNormalImage("back");
    box->AddItem(inner, false);
    // The holder goes straight into the container, without a background, although a normal image
    // is set.
    EXPECT_EQ(holder->GetParent(), box->getContainerWindow());
    EXPECT_EQ(inner->GetParent(), holder);
    EXPECT_EQ(box->GetItemCount(), 1);

    // An item of the container added again moves to the end.
    GUIWindow* second = item("second", 20);
    box->SetItemNormalImage("");
    box->AddItem(second, false);
    // The holder's parent is now the container itself. That parent is not brought along as the
    // holder was; the holder just changes its place in the row.
    box->AddItem(holder, false);
    EXPECT_EQ(box->GetItem(0), second);
    EXPECT_EQ(box->GetItem(1), holder);
}

TEST_F(GUIListHorizontalBoxTest, AWindowWhoseParentHoldsTheListIsRefused)
{
    // Both windows have a parent that would normally come along, but here it is the box or the
    // window holding the box. Moving it into the container would make a window its own ancestor.
    GUIWindow* besideBox = makeChild(root, "beside", 0, 0, 10, 10);
    GUIWindow* onBox = makeChild(box, "onBox", 0, 0, 10, 10);
    const char* const refusals[] = {"the parent root of beside holds the list", "the parent box of onBox holds the list"};
    // Counted beforehand, since the captured log may hold the same texts from earlier tests.
    std::vector<std::size_t> before;
    for (const char* text : refusals)
        before.push_back(LogCapture::countContaining(text));
    box->AddItem(besideBox, false);
    box->AddItem1(onBox, 0);
    EXPECT_EQ(box->GetParent(), root);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(besideBox->GetParent(), root);
    EXPECT_EQ(onBox->GetParent(), box);
    EXPECT_EQ(box->GetItemCount(), 0);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(LogCapture::countContaining(refusals[i]), before[i] + 1) << refusals[i];
}

TEST_F(GUIListHorizontalBoxTest, ScrollMoveChangeComesEveryFrameWithAContainer)
{
    recordScroll(*box);
    box->UpdateSelf(16);
    EXPECT_TRUE(scrolled.empty()) << "no container yet";
    box->AddItem(item("a", 20), false);
    for (int i = 0; i < 3; ++i)
        box->UpdateSelf(16);
    // Three updates give three events although the offset stays at 0. GUIListBox, in contrast,
    // fires nothing at rest.
    EXPECT_EQ(scrolled, (std::vector<float>{0, 0, 0}));
}

TEST_F(GUIListHorizontalBoxTest, ATapSelectsADragClearsAndBlinkEndsAtTouchUp)
{
    // The images are set before the items are added, so that each item gets a background; image()
    // below reads the name from it.
    box->SetItemNormalImage("n");
    box->SetItemSelectImage("s");
    for (int i = 0; i < 6; ++i)
        box->AddItem(item("i" + std::to_string(i), 30), true);
    const auto image = [this](std::int32_t i) {
        return std::string(dynamic_cast<GUIStaticImage*>(box->GetItem(i))->GetImageName().c_str());
    };
    // The box starts at x 10, so this touch is at 40 in the row, within the second item's 30 to
    // 60.
    tap(*box, 50, 20);
    EXPECT_EQ(box->GetSelectItem(), 1);
    EXPECT_EQ(image(1), "s");
    EXPECT_EQ(image(0), "n");
    EXPECT_EQ(events().find("box:WindowTouchDown") != std::string::npos, true);

    // At 70 in the row, inside the third item's 60 to 90. The selection comes with the touch, and
    // the drag then takes it away.
    down(*box, 80, 20);
    EXPECT_EQ(box->GetSelectItem(), 2);
    move(*box, 60, 20);
    EXPECT_EQ(box->GetSelectItem(), -1);
    EXPECT_EQ(image(2), "n");
    EXPECT_EQ(box->getContainerWindow()->GetXPosition().offset, -20.0f);
    up(*box);

    box->SetBlinkSelect(true);
    down(*box, 15, 20);
    // The drag has shifted the row, so the test asks only that some item is selected.
    EXPECT_GE(box->GetSelectItem(), 0);
    up(*box);
    EXPECT_EQ(box->GetSelectItem(), -1);
}

TEST_F(GUIListHorizontalBoxTest, FarItemsAreHiddenAndACentredNarrowRow)
{
    for (int i = 0; i < 10; ++i)
        box->AddItem(item("i" + std::to_string(i), 30), false);
    // Items reaching within an item width (30) of the box's 100 stay shown.
    for (std::int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(box->GetItem(i)->IsVisible(), i * 30 <= 130) << i;

    box->ClearAllItem();
    box->AddItem(item("only", 30), false);
    box->SetContainerAlignment();
    GUIWindow* container = box->getContainerWindow();
    EXPECT_EQ(container->GetHorizontalAlignment(), GUIWindow::HA_CENTRE);
    EXPECT_EQ(container->GetVerticalAlignment(), GUIWindow::VA_CENTRE);
    // The free space of 100 - 30 is split evenly, which puts the container at 35 in the box, and
    // the box itself starts at 10.
    EXPECT_EQ(container->GetUnclippedOuterRect().left, 45.0f);
}
}
