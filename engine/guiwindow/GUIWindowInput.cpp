/*
 * Finds the window under a position and turns touches on it into named events.
 * GetTargetChildAtPosition walks the draw lists from the last drawn entry to the first and tests
 * with IsHit, while GetHitShape gives the same answer as a stored shape for hit lists. TouchDown
 * and TouchUp share m_clickState and m_lastPressTime, from which clicks and double clicks are
 * told. The handlers fire their event first and then pass the touch to the parent, and since an
 * event may destroy the window, a TouchEventWatch is asked before members are used again.
 */
#include "engine/debug/GameClock.h"
#include "engine/gui/EventArgs.h"
#include "engine/gui/GUISystem.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/TouchEventWatch.h"
#include "engine/sound/SoundSystem.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
// Made once: moves fire for every finger event.
const GUIString WindowTouchDownEvent("WindowTouchDown");
const GUIString WindowTouchMoveEvent("WindowTouchMove");
const GUIString WindowTouchUpEvent("WindowTouchUp");
const GUIString WindowClickEvent("WindowClick");
const GUIString WindowDoubleClickEvent("WindowDoubleClick");
const GUIString MotionReleaseEvent("MotionRelease");
const GUIString WindowDragStartEvent("WindowDragStart");
const GUIString WindowDraggingEvent("WindowDragging");
const GUIString WindowDragEndEvent("WindowDragEnd");
const GUIString WindowLongTouchStartEvent("WindowLongTouchStart");
const GUIString WindowLongTouchEndEvent("WindowLongTouchEnd");

// A press and its release, or a click and the next press, this close make a click or a double click.
constexpr std::uint32_t ClickMilliseconds = 500;

// A double click runs Idle, Pressed, Clicked, PressedAgain and back to Idle; TouchDown makes the
// moves to the pressed states, TouchUp those out of them.
enum ClickState : std::int32_t { ClickIdle = 0, ClickPressed = 1, ClickClicked = 2, ClickPressedAgain = 3 };

// Wraps with the 32-bit millisecond count, as the differences do.
std::uint32_t clickClock() { return static_cast<std::uint32_t>(GameClock::milliseconds()); }

// While entry 10 is tested, entry 6 is fetched; entries 3 to 0 have nothing left to fetch ahead.
constexpr std::ptrdiff_t SearchPrefetchDistance = 4;

// The lines a touch-target search reads of a window: the virtual table, the rectangle with the flags.
void prefetchSearchedLines(const GUIWindow* window)
{
    const char* bytes = reinterpret_cast<const char*>(window);
    __builtin_prefetch(bytes);
    // The offset follows the layout of GUIWindow. A prefetch is only a hint, so members that move
    // elsewhere cost speed, not correctness.
    __builtin_prefetch(bytes + 128);
}

// A margin of 5 turns (10, 10, 50, 30) into (5, 5, 55, 35).
Rect grownBy(const Rect& rect, float margin)
{
    return Rect(rect.left - margin, rect.top - margin, rect.right + margin, rect.bottom + margin);
}

bool anyNaN(const Rect& rect)
{
    return std::isnan(rect.left) || std::isnan(rect.top) || std::isnan(rect.right) || std::isnan(rect.bottom);
}

// The arguments live on the stack, so they are gone once the event has been handled.
void fireMouseEvent(GUIWindow& window, const GUIString& name, const Vector2& position, std::uint64_t touchId)
{
    MouseEventArgs args(&window, touchId, position.x, position.y);
    window.fireEvent(name, args);
}

void fireTouchEvent(GUIWindow& window, const GUIString& name, Touch* touch)
{
    TouchEventArgs args(&window, touch);
    window.fireEvent(name, args);
}
}

float GUIWindow::GetHitTestMargin()
{
    const GUISystem* system = GUISystem::Instance();
    return system != nullptr ? system->getHitTestOffset() : 0.0f;
}

bool GUIWindow::IsHit(const Vector2& position) const
{
    if (!m_bEnabled)
        return false;
    const float margin = GetHitTestMargin();
    // The hit-test rectangle lies inside the window's own: a point outside the grown own
    // rectangle, as most points of a search are, needs no scroll container. A search tests many
    // windows, so this answer comes without a call.
    if (m_bUnclippedRectValid && !grownBy(m_unclippedRect, margin).contains(position.x, position.y))
        return false;
    return IsHitInOwnRect(position, margin);
}

// The full test: the position must lie in the grown own rectangle and in the grown hit-test
// rectangle, and outside the pierce area. IsHit calls it after its quick refusal, having checked
// m_bEnabled itself.
bool GUIWindow::IsHitInOwnRect(const Vector2& position, float margin) const
{
    if (!grownBy(GetUnclippedOuterRect(), margin).contains(position.x, position.y))
        return false;
    const Rect rect = GetHitTestRect();
    // Also a rectangle scrolled out of its container, whatever margin would grow it.
    if (!(rect.getWidth() > 0.0f && rect.getHeight() > 0.0f))
        return false;
    // A hole that lets touches through. It is not grown by the margin, and one without width or
    // height is no hole.
    if (m_pierceArea.getWidth() > 0.0f && m_pierceArea.getHeight() > 0.0f &&
        m_pierceArea.contains(position.x, position.y))
        return false;
    return grownBy(rect, margin).contains(position.x, position.y);
}

// Has to stay in step with IsHit and IsHitInOwnRect: a condition added to one side only makes hit
// lists and direct searches disagree. Custom is settled before m_bEnabled is read, since an
// overriding IsHit need not look at that flag.
GUIHitList::Shape GUIWindow::GetHitShape(float margin) const
{
    // IsHit's steps, worked out once; its tests read the same cached rectangles.
    if (!IsHitByRectangle())
        return {GUIHitList::Shape::Custom, Rect(), Rect()};
    if (!m_bEnabled)
        return {};
    const Rect own = grownBy(GetUnclippedOuterRect(), margin);
    const Rect rect = GetHitTestRect();
    if (!(rect.getWidth() > 0.0f && rect.getHeight() > 0.0f))
        return {};
    const Rect grown = grownBy(rect, margin);
    // An edge that is not a number holds no position.
    if (anyNaN(own) || anyNaN(grown))
        return {};
    const Rect pierce = m_pierceArea.getWidth() > 0.0f && m_pierceArea.getHeight() > 0.0f ? m_pierceArea : Rect();
    // Inside both grown rectangles is inside their overlap, edge by edge.
    const Rect both(std::max(own.left, grown.left), std::max(own.top, grown.top), std::min(own.right, grown.right),
                    std::min(own.bottom, grown.bottom));
    // Along one axis with margin 5: an own range of 0 to 100 grows to -5 to 105, a hit-test range
    // of 20 to 60 to 15 to 65, and the overlap kept is 15 to 65.
    return {GUIHitList::Shape::Area, both, pierce};
}

// Returns the topmost touchable window hit, the deepest one first. An entry that clips and is
// missed hides its whole subtree; one that does not clip has its children searched even when the
// position lies outside it.
GUIWindow* GUIWindow::GetTargetChildAtPosition(const Vector2& position) const
{
    const auto first = m_drawList.begin();
    for (auto at = m_drawList.end(); at != first;)
    {
        GUIWindow* entry = *--at;
        // Windows lie far apart: the lines a test reads of an entry a few ahead are fetched
        // while this one is tested.
        if (at - first >= SearchPrefetchDistance)
            prefetchSearchedLines(*(at - SearchPrefetchDistance));
        if (!entry->m_bVisible || entry->m_bTouchPierce || (entry->m_bClipChild && !entry->IsHit(position)))
            continue;
        if (entry->m_bHasDrawList)
            if (GUIWindow* inside = entry->GetTargetChildAtPosition(position))
                return inside;
        if (entry->m_bTouchable && entry->IsHit(position))
            return entry;
    }
    return nullptr;
}

// Looser than the touch search: touchable, pierce and clip flags are ignored, so it can return a
// window that takes no touches, or a child outside its clipping parent.
GUIWindow* GUIWindow::GetChildAtPosition(const Vector2& position) const
{
    for (auto at = m_drawList.rbegin(); at != m_drawList.rend(); ++at)
    {
        GUIWindow* entry = *at;
        if (!entry->m_bVisible)
            continue;
        if (!entry->m_drawList.empty())
            if (GUIWindow* inside = entry->GetChildAtPosition(position))
                return inside;
        if (entry->IsHit(position))
            return entry;
    }
    return nullptr;
}

// The click state moves on before the event fires. A parent reached through m_bParentTouch runs
// this same method, so it keeps its own click state and fires its own clicks.
bool GUIWindow::TouchDown(const Vector2& position, std::uint64_t touchId)
{
    const std::uint32_t now = clickClock();
    switch (m_clickState)
    {
    case ClickIdle:
        m_clickState = ClickPressed;
        m_lastPressTime = now;
        break;
    case ClickClicked:
        // After a click m_lastPressTime holds the time of its release. Released at 1000, a press
        // at 1400 counts as the second of a double click, one at 1500 starts over. The unsigned
        // difference survives the wrap: from 4294967200 to 100 is 196.
        m_clickState = now - m_lastPressTime < ClickMilliseconds ? ClickPressedAgain : ClickPressed;
        m_lastPressTime = now;
        break;
    // A second press without a release in between, as from another finger, cancels the click: the
    // next release finds Idle and fires no click.
    default:
        m_clickState = ClickIdle;
        break;
    }
    const TouchEventWatch watch(this);
    fireMouseEvent(*this, WindowTouchDownEvent, position, touchId);
    if (watch.windowStands() && m_parent != nullptr && m_bParentTouch)
        m_parent->TouchDown(position, touchId);
    return true;
}

bool GUIWindow::TouchUp(const Vector2& position, std::uint64_t touchId)
{
    // Played on every release, whether or not it makes a click.
    if (m_soundId != 0)
        if (SoundSystem* sounds = SoundSystem::Instance())
            sounds->playEffectByType(m_soundId);
    const std::uint32_t now = clickClock();
    // A click handler may destroy the window: what follows its events needs it still there.
    const TouchEventWatch watch(this);
    switch (m_clickState)
    {
    case ClickPressed:
        if (now - m_lastPressTime < ClickMilliseconds)
        {
            fireMouseEvent(*this, WindowClickEvent, position, touchId);
            if (!watch.windowStands())
                return true;
            m_clickState = ClickClicked;
            // From now on the time is that of the release, against which TouchDown measures the
            // next press.
            m_lastPressTime = now;
        }
        else
            m_clickState = ClickIdle;
        break;
    case ClickClicked:
        m_clickState = ClickIdle;
        break;
    // Two quick taps fire WindowClick, then WindowClick and WindowDoubleClick. If the second press
    // is held for 500 ms or more, it fires neither.
    case ClickPressedAgain:
        if (now - m_lastPressTime < ClickMilliseconds)
        {
            fireMouseEvent(*this, WindowClickEvent, position, touchId);
            if (!watch.windowStands())
                return true;
            fireMouseEvent(*this, WindowDoubleClickEvent, position, touchId);
            if (!watch.windowStands())
                return true;
        }
        // Back to Idle, so a third quick tap is a first click again and not another double click.
        m_clickState = ClickIdle;
        break;
    default:
        break;
    }
    // Fires after the click events, and also when there was no click.
    fireMouseEvent(*this, WindowTouchUpEvent, position, touchId);
    if (watch.windowStands() && m_parent != nullptr && m_bParentTouch)
        m_parent->TouchUp(position, touchId);
    return true;
}

// The click state is left alone, so a press that moves still clicks if it is released in time.
bool GUIWindow::TouchMove(const Vector2& position, std::uint64_t touchId)
{
    const TouchEventWatch watch(this);
    fireMouseEvent(*this, WindowTouchMoveEvent, position, touchId);
    if (watch.windowStands() && m_parent != nullptr && m_bParentTouch)
        m_parent->TouchMove(position, touchId);
    return true;
}

bool GUIWindow::MotionRelease(std::uint64_t touchId)
{
    WindowEventArgs args(this, touchId);
    const TouchEventWatch watch(this);
    fireEvent(MotionReleaseEvent, args);
    // Goes up to every ancestor, as m_bParentTouch is not asked here.
    if (watch.windowStands() && m_parent != nullptr)
        m_parent->MotionRelease(touchId);
    return true;
}

bool GUIWindow::onDragging(Touch* touch)
{
    const TouchEventWatch watch(this, touch);
    if (!m_bDragging)
    {
        // Set before the event, so that a drag reported from within the handler does not fire the
        // start again.
        m_bDragging = true;
        fireTouchEvent(*this, WindowDragStartEvent, touch);
        if (!watch.bothStand())
            return true;
    }
    fireTouchEvent(*this, WindowDraggingEvent, touch);
    if (watch.bothStand() && m_parent != nullptr && m_bParentTouch)
        m_parent->onDragging(touch);
    return true;
}

bool GUIWindow::onDragEnd(Touch* touch)
{
    const TouchEventWatch watch(this, touch);
    fireTouchEvent(*this, WindowDragEndEvent, touch);
    // Clearing the flag needs only the window; the touch has to stand as well just for passing it
    // to the parent.
    if (!watch.windowStands())
        return true;
    m_bDragging = false;
    if (watch.touchStands() && m_parent != nullptr && m_bParentTouch)
        m_parent->onDragEnd(touch);
    return true;
}

bool GUIWindow::onLongTouchStart(Touch* touch)
{
    m_bLongTouching = true;
    const TouchEventWatch watch(this, touch);
    fireTouchEvent(*this, WindowLongTouchStartEvent, touch);
    // Like MotionRelease, long touches climb the parents whatever m_bParentTouch says, so each
    // ancestor sets its own m_bLongTouching.
    if (watch.bothStand() && m_parent != nullptr)
        m_parent->onLongTouchStart(touch);
    return true;
}

bool GUIWindow::onLongTouchEnd(Touch* touch)
{
    m_bLongTouching = false;
    const TouchEventWatch watch(this, touch);
    fireTouchEvent(*this, WindowLongTouchEndEvent, touch);
    if (watch.bothStand() && m_parent != nullptr)
        m_parent->onLongTouchEnd(touch);
    return true;
}
}
