#include "engine/gui/EventArgs.h"
#include "engine/gui/GUISystem.h"
#include "engine/guiwindow/GUIScreenSize.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/guiwindow/UDimMath.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <span>

namespace ZEPH
{
namespace
{
// Made once: every size change of every window fires it.
const GUIString SizeChangedEvent("SizeChanged");

float clampPixels(float pixels, std::int32_t minimum, std::int32_t maximum)
{
    const float upper = maximum == 0 ? float(INT_MAX) : float(maximum);
    return std::max(float(minimum), std::min(pixels, upper));
}


// The relative form of one axis's edges over a base length; both edges {0, 0} over none.
void toRelative(UDim& low, UDim& high, float base)
{
    if (base == 0.0f)
    {
        low = high = UDim();
        return;
    }
    low = UDim(low.offset / base + low.scale, 0.0f);
    high = UDim(high.offset / base + high.scale, 0.0f);
}
}

bool GUIWindow::IsScrollWindowType(const GUIWindowType& type)
{
    static constexpr const char* ScrollTypes[] = {"List",      "ListHorizontal", "TableView",  "GridView",
                                                  "PageView",  "ScrollablePane", "ScrollCard", "Slider"};
    return std::any_of(std::begin(ScrollTypes), std::end(ScrollTypes),
                       [&type](const char* name) { return std::strcmp(type.name, name) == 0; });
}

Rect GUIWindow::GetRootExtent() const
{
    // Scene-window roots take the size their target was registered with; none recorded is 0.
    if (m_sceneRootKind == 1)
    {
        Vector2 size(0.0f, 0.0f);
        if (const GUISystem* system = GUISystem::Instance())
            system->GetSceneRootSize(this, size);
        return Rect(0.0f, 0.0f, size.x, size.y);
    }
    const Vector2 size = guiScreenSize();
    return Rect(0.0f, 0.0f, size.x, size.y);
}

void GUIWindow::SetAreaInternal(const UVector2& position, const UVector2& size, bool notify)
{
    // A layout walks the children it resizes, firing their events, whose scripts may clean the
    // dead pool: no window is freed before the outermost resize is done.
    const GUIWindowManager::WalkScope walk(GUIWindowManager::Instance());
    InvalidateRects();
    const Vector2 oldPixelSize = m_pixelSize;
    const Rect extent = GetParentExtent();
    m_pixelSize.x = clampPixels(std::trunc(absoluteOf(size.x, extent.getWidth())), m_minWidth, m_maxWidth);
    m_pixelSize.y = clampPixels(std::trunc(absoluteOf(size.y, extent.getHeight())), m_minHeight, m_maxHeight);
    m_area.max = m_area.min + size;
    const bool moved = position != m_area.min;
    if (moved)
    {
        m_area.min = position;
        m_area.max = position + size;
    }
    const bool sized = m_pixelSize.x != oldPixelSize.x || m_pixelSize.y != oldPixelSize.y;
    if (sized)
    {
        if (isHeard())
        {
            WindowEventArgs args(this);
            fireEvent(SizeChangedEvent, args);
        }
        // Every override fits through the base, which does nothing without the shrink switch:
        // a resize of many windows skips the virtual call.
        if (m_bAutoShrinkFont)
            AutoFitFont(1.0f, true);
    }
    if (!notify)
        return;
    if (moved)
        OnMoved();
    if (sized)
        OnSized();
}

void GUIWindow::SetArea(const UDim& x, const UDim& y, const UDim& width, const UDim& height)
{
    SetAreaInternal(UVector2(x, y), UVector2(width, height), true);
}

void GUIWindow::SetArea1(const UVector2& position, const UVector2& size) { SetAreaInternal(position, size, true); }

void GUIWindow::SetArea2(const URect& area) { SetAreaInternal(area.getPosition(), area.getSize(), true); }

void GUIWindow::SetPosition(const UVector2& position) { SetAreaInternal(position, m_area.getSize(), true); }

void GUIWindow::SetXPosition(const UDim& x) { SetPosition(UVector2(x, m_area.min.y)); }

void GUIWindow::SetYPosition(const UDim& y) { SetPosition(UVector2(m_area.min.x, y)); }

void GUIWindow::SetSize(const UVector2& size) { SetAreaInternal(m_area.min, size, true); }

void GUIWindow::SetWidth(const UDim& width) { SetSize(UVector2(width, m_area.getHeight())); }

void GUIWindow::SetHeight(const UDim& height) { SetSize(UVector2(m_area.getWidth(), height)); }

void GUIWindow::SetHorizontalAlignment(std::int32_t alignment)
{
    if (m_horzAlign == alignment)
        return;
    m_horzAlign = alignment;
    InvalidateRectsBelow();
}

void GUIWindow::SetVerticalAlignment(std::int32_t alignment)
{
    if (m_vertAlign == alignment)
        return;
    m_vertAlign = alignment;
    InvalidateRectsBelow();
}

namespace
{
// The screen coordinate of a window's near edge along one axis of its parent's extent.
inline float baseAlong(float start, float length, const UDim& edge, std::int32_t alignment, float pixels)
{
    float f = roundPixel(length * edge.scale) + edge.offset + start;
    if (alignment == 1)
        f += (length - pixels) * 0.5f;
    else if (alignment == 2)
        f += length - pixels;
    return roundPixel(f);
}

// Inlined into the rectangle computation, which a resize runs for every window.
inline Vector2 basePosition(const Rect& extent, const UVector2& position, std::int32_t horzAlign,
                            std::int32_t vertAlign, const Vector2& pixels)
{
    return Vector2(baseAlong(extent.left, extent.getWidth(), position.x, horzAlign, pixels.x),
                   baseAlong(extent.top, extent.getHeight(), position.y, vertAlign, pixels.y));
}
}

Vector2 GUIWindow::GetBasePosition() const
{
    return basePosition(GetParentExtent(), m_area.min, m_horzAlign, m_vertAlign, m_pixelSize);
}

void GUIWindow::ComputeUnclippedOuterRect() const
{
    const Vector2 base = basePosition(GetParentExtent(), m_area.min, m_horzAlign, m_vertAlign, m_pixelSize);
    m_unclippedRect = Rect(base.x, base.y, base.x + m_pixelSize.x, base.y + m_pixelSize.y);
    m_bUnclippedRectValid = true;
    m_bRectsInvalidBelow = false;
}

const Rect& GUIWindow::GetClippedOuterRect() const
{
    if (m_bClippedRectValid)
        return m_clippedRect;
    // Also validates the parent chain, which the skip of InvalidateRectsBelow relies on.
    const Rect& own = GetUnclippedOuterRect();
    Rect clip;
    if (m_bClipChild)
        clip = own;
    else
    {
        const Vector2 size = guiScreenSize();
        clip = Rect(0.0f, 0.0f, size.x, size.y);
    }
    // Only the nearest clipping window above takes part.
    for (const GUIWindow* up = m_parent; up != nullptr; up = up->m_parent)
        if (up->m_bClipChild)
        {
            clip = Rect::intersect(clip, up->GetUnclippedOuterRect());
            break;
        }
    m_clippedRect = clip;
    m_bClippedRectValid = true;
    return m_clippedRect;
}

GUIWindow* GUIWindow::FindInScroll() const
{
    // Kept with the rectangle, which a move into another tree invalidates. Found on the first
    // ask after the rectangle, not by laying out, which would read another line of every window.
    GetUnclippedOuterRect();
    if (!m_bInScrollValid)
    {
        m_pInScroll = m_bScrollType           ? const_cast<GUIWindow*>(this)
                      : m_parent->m_bScrollType ? m_parent
                                                : m_parent->GetInScroll();
        m_bInScrollValid = true;
    }
    return m_pInScroll;
}

Rect GUIWindow::GetHitTestRect() const
{
    const GUIWindow* scroll = GetInScroll();
    if (scroll == nullptr)
        return GetUnclippedOuterRect();
    return Rect::intersect(GetUnclippedOuterRect(), scroll->GetUnclippedOuterRect());
}

Rect GUIWindow::GetScreenRenderArea() const
{
    const Rect logic = GetUnclippedOuterRect();
    Rect screen = logic;
    if (const GUISystem* system = GUISystem::Instance())
        system->LogicRectToScreenRect(logic, screen);
    return screen;
}

void GUIWindow::NotifyScreenAreaChanged(bool recursive)
{
    if (recursive)
        InvalidateRectsBelow();
    else
        InvalidateRects();
}

void GUIWindow::InvalidateSubtreeRects() const
{
    InvalidateRects();
    for (const GUIWindow* each : m_children)
        each->InvalidateRectsBelow();
    m_bRectsInvalidBelow = true;
}

Vector2 GUIWindow::GetRelativeBase() const
{
    if (m_parent != nullptr)
        return m_parent->m_pixelSize;
    return guiScreenSize();
}

void GUIWindow::ToAbsolute()
{
    const Vector2 base = GetRelativeBase();
    const Rect pixels = absoluteOf(m_area, base.x, base.y);
    SetAreaInternal(UVector2(UDim(0.0f, pixels.left), UDim(0.0f, pixels.top)),
                    UVector2(UDim(0.0f, pixels.right - pixels.left), UDim(0.0f, pixels.bottom - pixels.top)), true);
}

void GUIWindow::ToReletive()
{
    const Vector2 base = GetRelativeBase();
    URect area = m_area;
    toRelative(area.min.x, area.max.x, base.x);
    toRelative(area.min.y, area.max.y, base.y);
    SetAreaInternal(area.getPosition(), area.getSize(), true);
}

void GUIWindow::ChangeAllChildToAbsolute()
{
    const GUIWindowManager::WalkScope walk(GUIWindowManager::Instance());
    ToAbsolute();
    VisitChildrenThroughHandlers([](GUIWindow& each) { each.ChangeAllChildToAbsolute(); });
}

void GUIWindow::ChangeAllChildToReletive()
{
    const GUIWindowManager::WalkScope walk(GUIWindowManager::Instance());
    ToReletive();
    VisitChildrenThroughHandlers([](GUIWindow& each) { each.ChangeAllChildToReletive(); });
}

void GUIWindow::LayoutMiddleChildren()
{
    if (!m_bMiddleLayoutChild || m_children.empty() || m_drawList.size() < m_children.size())
        return;
    const auto row = std::span(m_drawList).first(m_children.size());
    UDim total;
    for (const GUIWindow* each : row)
        if (each->m_bVisible)
            total = total + each->m_area.getWidth();
    const UDim own = m_area.getWidth();
    UDim x((own.scale - total.scale) * 0.5f, (own.offset - total.offset) * 0.5f);
    for (GUIWindow* each : row)
    {
        if (!each->m_bVisible)
            continue;
        each->SetAreaInternal(UVector2(x, each->m_area.min.y), each->m_area.getSize(), true);
        x = x + each->m_area.getWidth();
    }
}

Vector2 GUIWindow::WindowToScreen(const Vector2& point) const
{
    const Vector2 base = GetBasePosition();
    return Vector2(base.x + point.x, base.y + point.y);
}
}
