/*
 * Scrolls one container window inside a clipping pane, with a separate drag scroller per axis.
 * InitializeContainer has to run before AddItem, which adds nothing without a container. Touches
 * feed the scrollers of the enabled axes, and the offset they return becomes the container's
 * position, at once on a move and again in UpdateSelf. The offset setters and InitializePos change
 * only the scroller, so the container follows at the next UpdateSelf.
 */
#include "engine/guiwidget/GUIScrollablePane.h"

#include "engine/guiwidget/GUIScrollHelpers.h"
#include "engine/guiwidget/GUIWidgetProperty.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"
#include "engine/guiwindow/GUIWindowPropertyText.h"
#include "engine/guiwindow/TouchEventWatch.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
using P = GUIWindowPropertyEnum;
using namespace WidgetProperty;

// These rows give the names and types, while values go through the two switches below; a new
// property needs a row here and a case in both.
constexpr Row kPaneRows[] = {{"HoriScrollEnable", KindBool}, {"VertScrollEnable", KindBool}};
}

GUIScrollablePane::GUIScrollablePane(const GUIWindowType& type, const GUIString& name)
    : GUIWindow(type, name)
    , m_horizontal(this)
    , m_vertical(this)
{
    m_horizontal.setHorizontal(true);
    SetClipChild(true);
}

GUIWindow* GUIScrollablePane::GetContainer() const
{
    return m_container.get();
}

// The lowest offset: a pane of 300 over content of 800 gives -500. Content smaller than the pane
// gives a positive number, such as 100 for content of 200.
float GUIScrollablePane::Limit(const GUIWindow& container, bool horizontal) const
{
    return extentAlong(*this, horizontal) - extentAlong(container, horizontal);
}

void GUIScrollablePane::InitializeContainer()
{
    GUIWindow* container = GetContainer();
    // A second call keeps the container and its items and resets the offsets; a container
    // destroyed meanwhile is made anew.
    if (container == nullptr)
    {
        GUIWindowManager* manager = GUIWindowManager::Instance();
        if (manager == nullptr)
            return;
        container = manager->CreateGUIWindow(GUIWindowTypes::ScrolledContainer, GetName() + "_auto_container");
        AddChildWindow(container, GUIString(), -1);
        m_container.reset(container);
    }
    container->SetTouchable(false);
    InitializePos();
}

void GUIScrollablePane::AddItem(GUIWindow* window)
{
    GUIWindow* container = GetContainer();
    if (window == nullptr || container == nullptr)
        return;
    container->AddChildWindow(window, GUIString(), -1);
    // The flag is read once, here; a later change on the pane does not reach the item through this
    // method.
    window->SetUseActionMatrix(IsUseActionMatrix());
}

void GUIScrollablePane::ClearAllItem()
{
    InitializePos();
    // Only the items go; the container stays for the next AddItem.
    if (GUIWindow* container = GetContainer())
        container->CleanupChildren();
}

void GUIScrollablePane::InitializePos()
{
    m_horizontal.setPosition(0.0f);
    m_vertical.setPosition(0.0f);
}

void GUIScrollablePane::SetHoriScrollOffset(float offset)
{
    // The min with 0 pins content smaller than the pane to offset 0. With a limit of -500, an
    // offset of -700 becomes -500 and one of 50 becomes 0.
    if (const GUIWindow* container = GetContainer())
        m_horizontal.setPosition(std::max(std::min(Limit(*container, true), 0.0f), std::min(offset, 0.0f)));
}

void GUIScrollablePane::SetVertScrollOffset(float offset)
{
    if (const GUIWindow* container = GetContainer())
        m_vertical.setPosition(std::max(std::min(Limit(*container, false), 0.0f), std::min(offset, 0.0f)));
}

bool GUIScrollablePane::TouchDown(const Vector2& position, std::uint64_t touchId)
{
    const TouchEventWatch watch(this);
    GUIWindow::TouchDown(position, touchId);
    // Handlers run by the base call may destroy this pane, so members are read only after the
    // watch says it still stands.
    if (!watch.windowStands() || GetContainer() == nullptr)
        return true;
    if (m_bHoriScrollEnable)
        m_horizontal.OnTouchDown(position);
    if (m_bVertScrollEnable)
        m_vertical.OnTouchDown(position);
    return true;
}

bool GUIScrollablePane::TouchMove(const Vector2& position, std::uint64_t /*touchId*/)
{
    GUIWindow* container = GetContainer();
    if (container == nullptr)
        return true;
    const TouchEventWatch watch(this);
    // Axes() copies the switches, so a handler that turns an axis off during this loop takes
    // effect from the next event.
    for (const Axis& axis : Axes())
    {
        if (!axis.enabled)
            continue;
        const float offset = axis.scroller.OnTouchMove(position, Limit(*container, axis.horizontal));
        // The scroll's handlers may free the pane, or the container alone.
        if (!watch.windowStands() || (container = GetContainer()) == nullptr)
            return true;
        placeAlong(*container, axis.horizontal, offset);
    }
    return true;
}

bool GUIScrollablePane::TouchUp(const Vector2& /*position*/, std::uint64_t /*touchId*/)
{
    if (GetContainer() != nullptr)
        for (const Axis& axis : Axes())
            if (axis.enabled)
                axis.scroller.OnTouchUp();
    return true;
}

bool GUIScrollablePane::MotionRelease(std::uint64_t /*touchId*/)
{
    // Without a container this returns false, unlike the other touch methods, which return true.
    if (GetContainer() == nullptr)
        return false;
    for (const Axis& axis : Axes())
        if (axis.enabled)
            axis.scroller.OnMotionRelease();
    return true;
}

void GUIScrollablePane::UpdateSelf(std::uint32_t elapsed)
{
    GUIWindow::UpdateSelf(elapsed);
    GUIWindow* container = GetContainer();
    if (container == nullptr)
        return;
    for (const Axis& axis : Axes())
    {
        if (!axis.enabled)
            continue;
        const float offset = axis.scroller.Update(static_cast<float>(elapsed), Limit(*container, axis.horizontal));
        // Fired on each update for each enabled axis, also at rest, vertical first. The event
        // carries the offset but not the axis.
        fireScrollMoveChange(*this, offset);
        placeAlong(*container, axis.horizontal, offset);
    }
}

bool GUIScrollablePane::SetPropertyById(std::int32_t id, const GUIString& value)
{
    switch (id)
    {
    case P::HoriScrollEnable: m_bHoriScrollEnable = PropertyText::readBool(value); return true;
    case P::VertScrollEnable: m_bVertScrollEnable = PropertyText::readBool(value); return true;
    default: return GUIWindow::SetPropertyById(id, value);
    }
}

bool GUIScrollablePane::GetProperty(const GUIString& name, GUIString& value) const
{
    if (GUIWindow::GetProperty(name, value))
        return true;
    switch (idOf(name))
    {
    case P::HoriScrollEnable: value = PropertyText::writeBool(m_bHoriScrollEnable); return true;
    case P::VertScrollEnable: value = PropertyText::writeBool(m_bVertScrollEnable); return true;
    default: return false;
    }
}

void GUIScrollablePane::GetPropertyList(std::vector<GUIString>& names) const
{
    GUIWindow::GetPropertyList(names);
    appendNames(names, kPaneRows);
}

bool GUIScrollablePane::GetPropertyType(const GUIString& name, std::int32_t& code) const
{
    return GUIWindow::GetPropertyType(name, code) || typeOf(kPaneRows, name, code);
}
}
