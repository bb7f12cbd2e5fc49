/*
 * Stacks items in the container and turns touches into scrolling and selection. A touch down
 * starts the scroller's drag and picks the item, finger moves arrive through the base class, and
 * each update asks the scroller for the offset and puts the container there. Two flags, one for a
 * touch begun and one for a finger that moved, decide on release whether the parent hears of it.
 */
#include "engine/guiwidget/GUIListBox.h"

#include "engine/guiwidget/GUIScrollHelpers.h"
#include "engine/guiwindow/TouchEventWatch.h"

namespace ZEPH
{
void GUIListBox::AddItem1(GUIWindow* window, std::int32_t index)
{
    if (window == nullptr)
        return;
    if (GUIWindow* container = Container())
        container->AddChildWindow(window, GUIString(), index);
    LayoutChild();
}

// Gaps go only between items: heights 30 and 40 with a distance of 5 give y 0 and 35 and a
// container 75 tall. Hidden items take up room too.
void GUIListBox::LayoutChild()
{
    GUIWindow* container = getContainerWindow();
    if (container == nullptr)
        return;
    float sum = 0.0f;
    const GUIWindow::WindowList& items = container->GetChildren();
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        GUIWindow& item = *items[i];
        placeAlong(item, true, 0.0f);
        placeAlong(item, false, sum);
        sum += item.GetPixelSize().y;
        if (i + 1 < items.size())
            sum += GetBetweenDistance();
    }
    const UDim height(0.0f, sum);
    if (container->GetHeight() != height)
        container->SetHeight(height);
}

void GUIListBox::ResetPos()
{
    m_scroller.setPosition(0.0f);
    LayoutChild();
}

bool GUIListBox::TouchDown(const Vector2& position, std::uint64_t touchId)
{
    m_bTouchBegan = true;
    // The parent's handlers may free the list with it.
    const TouchEventWatch watch(this);
    if (m_bTouchByParent && GetParent() != nullptr)
        GetParent()->TouchDown(position, touchId);
    if (!watch.windowStands() || getContainerWindow() == nullptr)
        return true;
    if (!IsMoveAble())
        return false;
    if (IsAllowScroll())
        m_scroller.OnTouchDown(position);
    SelectItemAt(position);
    return true;
}

bool GUIListBox::TouchUp(const Vector2& position, std::uint64_t touchId)
{
    const TouchEventWatch watch(this);
    // The parent gets the release only for a tap that began here; once the finger has scrolled the
    // list, the release belongs to the scroll.
    if (m_bTouchByParent && !m_bMoved && m_bTouchBegan && GetParent() != nullptr)
        GetParent()->TouchUp(position, touchId);
    if (!watch.windowStands())
        return true;
    m_bMoved = false;
    m_bTouchBegan = false;
    EndTouch();
    return true;
}

bool GUIListBox::MotionRelease(std::uint64_t /*touchId*/)
{
    if (IsAllowScroll())
    {
        m_bMoved = false;
        m_scroller.OnMotionRelease();
    }
    return true;
}

void GUIListBox::UpdateSelf(std::uint32_t elapsed)
{
    // The base's update does not run for lists.
    GUIWindow* container = getContainerWindow();
    if (container == nullptr)
        return;
    // A position set between updates is already in this value, so it moves the container below
    // without firing the event here.
    const float before = m_scroller.getPosition();
    const float offset = m_scroller.Update(static_cast<float>(elapsed), ScrollLimit(*container));
    if (offset != before)
        fireScrollMoveChange(*this, offset);
    PlaceContainer(*container, offset);
}
}
