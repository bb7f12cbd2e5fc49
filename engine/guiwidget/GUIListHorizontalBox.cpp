/*
 * Builds a row of items in the container, wraps them in background images when a normal image is
 * set, and scrolls the row sideways. Both ways of adding meet in Insert, which picks the window
 * that really enters the container, lays the row out and then refreshes visibility. Each update
 * runs the scroller, fires the scroll event, moves the container and places the items again.
 * Visibility is written by two methods with different ranges, one measured against the list and
 * one against the container, and the last to run wins.
 */
#include "engine/guiwidget/GUIListHorizontalBox.h"

#include "engine/gui/EventArgs.h"
#include "engine/guiwidget/GUIScrollHelpers.h"
#include "engine/guiwidget/GUIStaticImage.h"
#include "engine/guiwidget/GUIWidgetEvents.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/guiwindow/TouchEventWatch.h"
#include "engine/log/Log.h"

#include <cstdio>

namespace ZEPH
{
void GUIListHorizontalBox::AddItem(GUIWindow* window, bool fixedWidth)
{
    if (window != nullptr)
        Insert(window, fixedWidth ? GetItemWidth() : window->GetPixelSize().x, -1, m_addBackCount);
}

void GUIListHorizontalBox::AddItem1(GUIWindow* window, std::int32_t index)
{
    if (window != nullptr)
        Insert(window, window->GetPixelSize().x, index, m_insertBackCount);
}

// A window already wrapped has its background as parent, so adding it again moves that background
// instead of wrapping twice. A direct child of the container is just put in again at the index.
// The slot width counts only when a new background is made; otherwise the window keeps its own
// width.
void GUIListHorizontalBox::Insert(GUIWindow* window, float slotWidth, std::int32_t index, std::int32_t& counter)
{
    GUIWindow* parent = window->GetParent();
    // Checked before Container() is called, so a refused window does not cause a container to be
    // made.
    if (parent != nullptr && (parent == this || IsAncestor(parent)))
    {
        ZEPH_LOG_ERROR("GUIListHorizontalBox %s: the parent %s of %s holds the list and cannot become its item",
                       GetName().c_str(), parent->GetName().c_str(), window->GetName().c_str());
        return;
    }
    GUIWindow* container = Container();
    GUIWindowManager* manager = GUIWindowManager::Instance();
    if (container == nullptr || manager == nullptr)
        return;
    if (parent == container)
        container->AddChildWindow(window, GUIString(), index);
    else if (parent != nullptr)
        container->AddChildWindow(parent, GUIString(), index);
    else if (GetItemNormalImage().empty())
        container->AddChildWindow(window, GUIString(), index);
    else
    {
        // The text needs at most 11 characters, 11 for the number with its sign, and the
        // terminator, 23 in all. The first background of a list named Bag becomes Bag_Item_Back_0.
        char name[32];
        std::snprintf(name, sizeof(name), "_Item_Back_%d", counter++);
        GUIWindow* back = manager->CreateGUIWindow(GUIWindowTypes::StaticImage, GetName() + name);
        back->SetTouchable(false);
        container->AddChildWindow(back, GUIString(), index);
        back->SetArea(UDim(0.0f, 0.0f), UDim(0.0f, 0.0f), UDim(0.0f, slotWidth), UDim(1.0f, 0.0f));
        if (auto* image = dynamic_cast<GUIStaticImage*>(back))
            image->SetImage(GetItemNormalImage());
        back->SetProperty("StretchType", "NineGrid");
        back->SetProperty("StretchOffset", "4 4 4 4");
        back->AddChildWindow(window, GUIString(), -1);
    }
    LayoutChild();
    // Runs after the layout because it reads the rectangles the layout has just set.
    RestChildVisible();
}

// Widths 50 and 60 with a distance of 10 give x 0 and 60 and a length of 120. Hidden items keep
// their place, so hiding far ones does not shift the rest. The container's width is left to the
// caller.
float GUIListHorizontalBox::PlaceItems(GUIWindow& container)
{
    float x = 0.0f;
    const GUIWindow::WindowList& items = container.GetChildren();
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        GUIWindow& item = *items[i];
        placeAlong(item, true, x);
        placeAlong(item, false, 0.0f);
        x += item.GetPixelSize().x;
        if (i + 1 < items.size())
            x += GetBetweenDistance();
    }
    return x;
}

void GUIListHorizontalBox::LayoutChild()
{
    GUIWindow* container = getContainerWindow();
    if (container == nullptr)
        return;
    const UDim width(0.0f, PlaceItems(*container));
    if (container->GetWidth() != width)
        container->SetWidth(width);
}

void GUIListHorizontalBox::SetInterval(float distance)
{
    SetBetweenDistance(distance);
    LayoutChild();
}

// Works on screen rectangles: a list from 100 to 400 with item width 30 shows items whose right
// edge is at least 70 and whose left edge is at most 430. An item hidden by hand is shown again
// when it lies in that range.
void GUIListHorizontalBox::RestChildVisible()
{
    const GUIWindow* container = getContainerWindow();
    if (container == nullptr)
        return;
    const Rect& box = GetUnclippedOuterRect();
    const float margin = GetItemWidth();
    for (GUIWindow* item : container->GetChildren())
    {
        const Rect& rect = item->GetUnclippedOuterRect();
        item->SetVisible(rect.right >= box.left - margin && rect.left <= box.right + margin);
    }
}

void GUIListHorizontalBox::SetContainerAlignment()
{
    GUIWindow* container = getContainerWindow();
    if (container == nullptr)
        return;
    const bool narrower = container->GetPixelSize().x < GetPixelSize().x;
    container->SetHorizontalAlignment(narrower ? HA_CENTRE : HA_LEFT);
    container->SetVerticalAlignment(VA_CENTRE);
    RestChildVisible();
}

void GUIListHorizontalBox::OnItemsRemoved()
{
    LayoutChild();
    RestChildVisible();
}

// Works in container coordinates: with a container 100 wide and items starting at 0, 60 and 120,
// the third is hidden. This matters when the items have grown since LayoutChild last set the
// container's width.
void GUIListHorizontalBox::RelayoutShown(GUIWindow& container)
{
    PlaceItems(container);
    const float width = container.GetPixelSize().x;
    for (GUIWindow* item : container.GetChildren())
    {
        const float left = item->GetXPosition().offset;
        item->SetVisible(left + item->GetPixelSize().x >= 0.0f && left <= width);
    }
}

void GUIListHorizontalBox::ResetPos()
{
    m_scroller.setPosition(0.0f);
    if (GUIWindow* container = getContainerWindow())
        RelayoutShown(*container);
}

bool GUIListHorizontalBox::TouchDown(const Vector2& position, std::uint64_t touchId)
{
    MouseEventArgs args(this, touchId, position.x, position.y);
    const TouchEventWatch watch(this);
    fireEvent(WidgetEvent::WindowTouchDown, args);
    if (!watch.windowStands() || getContainerWindow() == nullptr)
        return true;
    if (IsAllowScroll())
        m_scroller.OnTouchDown(position);
    SelectItemAt(position);
    return true;
}

bool GUIListHorizontalBox::TouchUp(const Vector2& /*position*/, std::uint64_t /*touchId*/)
{
    EndTouch();
    return true;
}

bool GUIListHorizontalBox::MotionRelease(std::uint64_t /*touchId*/)
{
    if (IsAllowScroll() && getContainerWindow() != nullptr)
        m_scroller.OnMotionRelease();
    return true;
}

void GUIListHorizontalBox::UpdateSelf(std::uint32_t elapsed)
{
    GUIWindow* container = getContainerWindow();
    if (container == nullptr)
        return;
    const float offset = m_scroller.Update(static_cast<float>(elapsed), ScrollLimit(*container));
    // Fired before the container moves, so a handler that reads the container still finds it at
    // the previous offset.
    fireScrollMoveChange(*this, offset);
    PlaceContainer(*container, offset);
    RelayoutShown(*container);
}
}
