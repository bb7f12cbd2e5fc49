/*
 * Arranges the children of an inner container in rows and columns and scrolls by moving the items
 * themselves. Each direction pairs an offset with a drag scroller, and the two must be set
 * together, because UpdateSelf overwrites the offset with the scroller's result. Touches feed the
 * scrollers, the setters write offset and scroller, and Layout turns the offsets into item
 * positions. UpdateSelf also lays out on each call, so a change that did not do so itself shows by
 * the next update. Event handlers may free the view, which the touch path checks with a
 * TouchEventWatch.
 */
#include "engine/guiwidget/GUIGridView.h"

#include "engine/gui/EventArgs.h"
#include "engine/gui/GUISystem.h"
#include "engine/guiwidget/GUIWidgetEvents.h"
#include "engine/guiwidget/GUIWidgetProperty.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"
#include "engine/guiwindow/TouchEventWatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZEPH
{
namespace
{
using P = GUIWindowPropertyEnum;
constexpr WidgetProperty::Row kGridRows[] = {{"ItemAlignment", WidgetProperty::KindHorzAlignment}};

// Moves a window only when its place changes: every placement invalidates its rectangles.
void placeAt(GUIWindow& window, float x, float y)
{
    const UVector2 position = window.GetPosition();
    if (position.x.offset == x && position.y.offset == y)
        return;
    window.SetPosition(UVector2(UDim(position.x.scale, x), UDim(position.y.scale, y)));
}
}

GUIGridView::GUIGridView(const GUIWindowType& type, const GUIString& name)
    : GUIWindow(type, name)
{
    m_horiScroller.setHorizontal(true);
    SetClipChild(true);
}

// Makes the container on first use. Code that only reads calls container() instead and copes with
// null.
GUIWindow* GUIGridView::getContainerWindow()
{
    if (GUIWindow* existing = container())
        return existing;
    GUIWindowManager* manager = GUIWindowManager::Instance();
    if (manager == nullptr)
        return nullptr;
    GUIWindow* made = manager->CreateGUIWindow(GUIWindowTypes::MutualNonoverlappingGroup, GetName() + "-Container");
    AddChildWindow(made, GUIString(), -1);
    // Scale 1 with offset 0 keeps the container as large as the view.
    made->SetArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0));
    m_container.reset(made);
    return made;
}

// Places the items row by row from the scroll offsets, then shifts the whole grid by the
// alignment's share of the free width. m_nColumns must be at least 1, since it divides the item
// index; InitConfig refuses less and OnSized gives at least 2.
void GUIGridView::Layout()
{
    GUIWindow* box = container();
    if (box == nullptr)
        return;
    const WindowList& items = box->GetChildren();
    const float gridWidth = GetPixelSize().x;
    const std::int64_t columns = m_nColumns;
    float lastHeight = 0.0f;
    float lastWidth = 0.0f;
    float x = m_fHoriOffset;
    float y = m_fVertOffset;
    float shift = std::numeric_limits<float>::max();
    const std::size_t count = items.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        GUIWindow& item = *items[i];
        const Vector2 size = item.GetPixelSize();
        placeAt(item, x, y + m_fVirtualListOffset);
        lastHeight = y + size.y;
        lastWidth = x + size.x;
        const bool rowEnds = static_cast<std::int64_t>(i + 1) % columns == 0 || i + 1 == count;
        if (!rowEnds)
        {
            x += m_fHoriGap + size.x;
            continue;
        }
        const float columnsF = static_cast<float>(columns);
        // Counts the configured columns, not the items present, and takes the row's last item as
        // the width of all, so a short last row keeps its columns. A width of 320 with 3 columns
        // of 100 and gaps of 5 leaves 320 - 300 - 10 = 10: centre shifts by 5, right by 10.
        const float leftover = gridWidth - columnsF * size.x - (columnsF - 1.0f) * m_fHoriGap;
        switch (m_nItemAlignment)
        {
        case ItemCentre:
            shift = std::min(shift, leftover / 2.0f);
            break;
        case ItemRight:
            shift = std::min(shift, leftover);
            break;
        case ItemLeft:
            // With automatic columns, left alignment centres the grid; otherwise the grid stays at
            // the offset.
            shift = m_bAutoColumns ? std::min(shift, leftover / 2.0f) : 0.0f;
            break;
        default:
            shift = 0.0f;
            break;
        }
        x = m_fHoriOffset;
        y += m_fVertGap + size.y;
    }
    // The whole grid moves by the smallest row's leftover; never left.
    if (count != 0 && shift > 0.0f)
        for (GUIWindow* item : items)
        {
            const UVector2 position = item->GetPosition();
            placeAt(*item, position.x.offset + shift, position.y.offset);
        }
    // Taking the scroll offset out makes the extent independent of scrolling. Without a virtual
    // offset, two rows of 100 with a gap of 10 at offset -50 end at 160, and 160 + 50 gives 210.
    m_fContentHeight = lastHeight - m_fVertOffset + m_fVirtualListOffset;
    m_fContentWidth = lastWidth - m_fHoriOffset;
    if (m_bVirtualList)
        return;
    const float boxHeight = box->GetPixelSize().y;
    for (GUIWindow* item : items)
    {
        const UDim top = item->GetYPosition();
        const float itemTop = std::round(boxHeight * top.scale) + top.offset;
        // Touching an edge still counts as visible: an item 100 high at -100 is shown, at -101
        // hidden. Only the vertical position is tested.
        item->SetVisible(itemTop + item->GetPixelSize().y >= 0.0f && itemTop <= boxHeight);
    }
}

void GUIGridView::AddItem(GUIWindow* window)
{
    if (window == nullptr)
        return;
    GUIWindow* box = getContainerWindow();
    if (box == nullptr)
        return;
    box->AddChildWindow(window, GUIString(), -1);
    // Refused by the container: the grid itself or one of its ancestors.
    if (window->GetParent() != box)
        return;
    if (!m_bDirectPlacement)
    {
        Layout();
        return;
    }
    const Vector2 size = window->GetPixelSize();
    const std::int64_t n = box->GetChildCount() - 1;
    // Places the new last item alone, leaving out scroll and alignment and adding a gap at the
    // left and top. For the fifth item n is 4: with 3 columns, gaps of 10 and a size of 100 by 50,
    // x is 110 * 1 + 10 = 120 and y is 1 * 60 + 10 = 70. The next Layout places it like the
    // others.
    const float x = (m_fHoriGap + size.x) * static_cast<float>(n % m_nColumns) + m_fHoriGap;
    const float y = static_cast<float>(n / m_nColumns) * (m_fVertGap + size.y) + m_fVertGap;
    placeAt(*window, x, y);
}

void GUIGridView::AddItem1(GUIWindow* window, std::int32_t index)
{
    if (window == nullptr)
        return;
    GUIWindow* box = getContainerWindow();
    if (box == nullptr)
        return;
    box->AddChildWindow(window, GUIString(), index);
    Layout();
}

void GUIGridView::RemoveItem(GUIWindow* window, bool destroy)
{
    GUIWindow* box = container();
    if (window == nullptr || box == nullptr || window->GetParent() != box)
        return;
    box->RemoveChildWindow1(window);
    // Without destroy the window is only detached and lives on.
    if (destroy)
        if (GUIWindowManager* manager = GUIWindowManager::Instance())
            manager->DestroyGUIWindow(window);
    Layout();
}

void GUIGridView::RemoveAllItems()
{
    if (GUIWindow* box = container())
        box->CleanupChildren();
}

GUIWindow* GUIGridView::GetItem(std::int32_t index) const
{
    const GUIWindow* box = container();
    return box != nullptr ? box->GetChildByIndex(index) : nullptr;
}

std::int32_t GUIGridView::GetItemCount() const
{
    const GUIWindow* box = container();
    return box != nullptr ? box->GetChildCount() : 0;
}

void GUIGridView::ApplyGapRatios()
{
    const GUISystem* system = GUISystem::Instance();
    if (system == nullptr)
        return;
    m_fHoriGap = static_cast<float>(system->GetScreenWidth()) * m_fHoriGapRatio;
    m_fVertGap = static_cast<float>(system->GetScreenHeight()) * m_fVertGapRatio;
}

void GUIGridView::InitConfig(float horizontalGap, float verticalGap, std::int64_t columns)
{
    if (columns <= 0)
        return;
    m_fHoriGap = horizontalGap;
    m_fVertGap = verticalGap;
    if (IsAutoSize())
    {
        // The gap is kept as a share of the design size: 16 at a design width of 1280 is 0.0125,
        // which becomes 24 on a screen 1920 wide.
        m_fHoriGapRatio = horizontalGap / m_fDesignWidth;
        m_fVertGapRatio = verticalGap / m_fDesignHeight;
        ApplyGapRatios();
    }
    m_nColumns = columns;
    Layout();
}

void GUIGridView::OnSized()
{
    GUIWindow::OnSized();
    if (m_bAutoColumns && GetItemCount() > 0)
    {
        // n columns need n widths and n - 1 gaps, so adding one gap to the view's width lets the
        // pitch divide it. An item of 100, a gap of 10 and a width of 330 give 340 / 110, cut to
        // 3.
        const float pitch = m_fHoriGap + GetItem(0)->GetPixelSize().x;
        // A zero-wide first item without a gap gives no count: the columns stay. So does an endless
        // gap a script gave (endless over endless is no number).
        const float fit = pitch > 0.0f ? std::trunc((m_fHoriGap + GetPixelSize().x) / pitch) : NAN;
        // The self-comparison fails only for NaN. The result is kept from 2 to 1e9, so an infinite
        // fit still converts to an integer.
        if (fit == fit)
            m_nColumns = fit < 2.0f ? 2 : static_cast<std::int64_t>(std::min(fit, 1.0e9f));
    }
    if (IsAutoSize())
        ApplyGapRatios();
}

void GUIGridView::SetItemAlignment(std::int32_t alignment)
{
    if (alignment == m_nItemAlignment)
        return;
    m_nItemAlignment = alignment;
    NotifyScreenAreaChanged(true);
    Layout();
}

bool GUIGridView::SetPropertyById(std::int32_t id, const GUIString& value)
{
    switch (id)
    {
    case P::ItemAlignment:
        SetItemAlignment(value == "Centre" ? ItemCentre : value == "Right" ? ItemRight : ItemLeft);
        return true;
    // Switching horizontal off passes the same argument as switching vertical on: false == false
    // is true.
    case P::HoriScrollEnable:
    case P::VertScrollEnable:
        // Exactly one direction scrolls; a word other than the two leaves both as they are.
        if (value == "true" || value == "false")
            SetScrollDirection((id == P::VertScrollEnable) == (value == "true"));
        return true;
    default:
        return GUIWindow::SetPropertyById(id, value);
    }
}

bool GUIGridView::GetProperty(const GUIString& name, GUIString& value) const
{
    if (WidgetProperty::idOf(name) == P::ItemAlignment)
    {
        value = WidgetProperty::alignmentName(m_nItemAlignment, "Left", "Right");
        return true;
    }
    return GUIWindow::GetProperty(name, value);
}

void GUIGridView::GetPropertyList(std::vector<GUIString>& names) const
{
    GUIWindow::GetPropertyList(names);
    WidgetProperty::appendNames(names, kGridRows);
}

bool GUIGridView::GetPropertyType(const GUIString& name, std::int32_t& code) const
{
    return WidgetProperty::typeOf(kGridRows, name, code) || GUIWindow::GetPropertyType(name, code);
}

float GUIGridView::GetMinScrollOffset() const { return std::min(0.0f, vertLimit()); }

// Hands each enabled direction's offset by reference, with its scroller and limit, to the step; a
// disabled direction stays untouched.
template <typename Step>
void GUIGridView::ForEachEnabledDirection(Step step)
{
    // A step that fires an event may leave the view freed.
    const TouchEventWatch watch(this);
    if (m_bVertScroll)
        step(m_fVertOffset, m_vertScroller, vertLimit());
    // The watch comes first, since reading m_bHoriScroll needs a living view.
    if (watch.windowStands() && m_bHoriScroll)
        step(m_fHoriOffset, m_horiScroller, horiLimit());
}

// Layout runs without a check, so a move passed in must not fire events that could free the view.
template <typename Move>
void GUIGridView::MoveEnabledOffsets(Move move)
{
    ForEachEnabledDirection(move);
    Layout();
}

void GUIGridView::AddPosOffset(float delta)
{
    // The limit is ignored, so the offset is not held within the scroll range here.
    MoveEnabledOffsets([delta](float& offset, GUIDragScroller& scroller, float /*limit*/) {
        offset += delta;
        scroller.setPosition(scroller.getPosition() + delta);
    });
}

void GUIGridView::SetScrollOffset(float offset)
{
    MoveEnabledOffsets([offset](float& moved, GUIDragScroller& scroller, float /*limit*/) {
        moved = offset;
        scroller.setPosition(offset);
    });
}

void GUIGridView::ResetScroll() { SetScrollOffset(0.0f); }

void GUIGridView::GoLastScroll()
{
    MoveEnabledOffsets([](float& offset, GUIDragScroller& scroller, float limit) {
        // A limit of -600 gives -600; a limit of 80 gives 0.
        offset = std::min(0.0f, limit);
        scroller.setPosition(offset);
    });
}

void GUIGridView::ResetPos() { SetOffset(0.0f, 0.0f); }

// Sets both directions, enabled or not, unlike SetScrollOffset.
void GUIGridView::SetOffset(float horizontal, float vertical)
{
    m_fHoriOffset = horizontal;
    m_horiScroller.setPosition(horizontal);
    m_fVertOffset = vertical;
    m_vertScroller.setPosition(vertical);
    Layout();
}

bool GUIGridView::TouchDown(const Vector2& position, std::uint64_t touchId)
{
    MouseEventArgs args(this, touchId, position.x, position.y);
    const TouchEventWatch watch(this);
    fireEvent(WidgetEvent::WindowTouchDown, args);
    if (!watch.windowStands())
        return true;
    if (m_bDragEnabled)
        ForEachEnabledDirection(
            [&position](float&, GUIDragScroller& scroller, float) { scroller.OnTouchDown(position); });
    if (m_bMoveByParent)
        if (GUIWindow* parent = GetParent())
            parent->TouchDown(position, touchId);
    return true;
}

bool GUIGridView::TouchMove(const Vector2& position, std::uint64_t touchId)
{
    MouseEventArgs args(this, touchId, position.x, position.y);
    // The moves' handlers, the scrollers' and the parent's may free the view.
    const TouchEventWatch watch(this);
    fireEvent(WidgetEvent::WindowTouchMove, args);
    if (!watch.windowStands())
        return true;
    if (!m_bDragEnabled)
        return false;
    if (m_bMoveByParent)
    {
        if (GUIWindow* parent = GetParent())
            parent->TouchMove(position, touchId);
    }
    else
    {
        ForEachEnabledDirection([&position, &watch](float& offset, GUIDragScroller& scroller, float limit) {
            const float moved = scroller.OnTouchMove(position, limit);
            // offset refers to a member of the view, so it must not be written once a handler run
            // by OnTouchMove has freed the view.
            if (watch.windowStands())
                offset = moved;
        });
        if (!watch.windowStands())
            return true;
        // A second event, sent after the offsets moved; the first went out before.
        MouseEventArgs moved(this, touchId, position.x, position.y);
        fireEvent(WidgetEvent::WindowTouchMove, moved);
    }
    if (!watch.windowStands())
        return true;
    Layout();
    return true;
}

bool GUIGridView::TouchUp(const Vector2& position, std::uint64_t touchId)
{
    MouseEventArgs args(this, touchId, position.x, position.y);
    const TouchEventWatch watch(this);
    fireEvent(WidgetEvent::WindowTouchUp, args);
    if (!watch.windowStands())
        return true;
    if (m_bMoveByParent)
    {
        if (GUIWindow* parent = GetParent())
            parent->TouchUp(position, touchId);
        return true;
    }
    // Not tied to m_bDragEnabled, so a drag begun before dragging was switched off still ends.
    ForEachEnabledDirection([](float&, GUIDragScroller& scroller, float) { scroller.OnTouchUp(); });
    return true;
}

bool GUIGridView::MotionRelease(std::uint64_t /*touchId*/)
{
    ForEachEnabledDirection([](float&, GUIDragScroller& scroller, float) { scroller.OnMotionRelease(); });
    return true;
}

void GUIGridView::UpdateSelf(std::uint32_t elapsed)
{
    GUIWindow::UpdateSelf(elapsed);
    const float horizontal = m_fHoriOffset;
    const float vertical = m_fVertOffset;
    ForEachEnabledDirection([elapsed](float& offset, GUIDragScroller& scroller, float limit) {
        offset = scroller.Update(static_cast<float>(elapsed), limit);
    });
    // The event goes out only for a real change, so a resting grid stays silent.
    if (m_fHoriOffset != horizontal || m_fVertOffset != vertical)
    {
        ScrollEventArgs args(m_fHoriOffset);
        fireEvent(ScrollMoveChangeEvent, args);
    }
    Layout();
}
}
