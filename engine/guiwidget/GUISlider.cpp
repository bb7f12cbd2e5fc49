/*
 * Turns touches into progress values. TouchDown decides whether a drag begins, TouchMove adds the
 * finger's travel as a share of the bar's length, and TouchUp or MotionRelease ends the drag. Each
 * of these methods then fires its own event without calling the base class, whether or not the
 * touch hit the knob.
 */
#include "engine/guiwidget/GUISlider.h"

#include "engine/gui/EventArgs.h"
#include "engine/guiwidget/GUIWidgetEvents.h"
#include "engine/guiwidget/GUIWidgetProperty.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"
#include "engine/guiwindow/GUIWindowPropertyText.h"

namespace ZEPH
{
namespace
{
using P = GUIWindowPropertyEnum;
constexpr WidgetProperty::Row kSliderRows[] = {{"QuickSlide", WidgetProperty::KindBool}};

}

bool GUISlider::SetPropertyById(std::int32_t id, const GUIString& value)
{
    if (id != P::QuickSlide)
        return GUIProgressBar::SetPropertyById(id, value);
    m_bQuickSlide = PropertyText::readBool(value);
    return true;
}

bool GUISlider::GetProperty(const GUIString& name, GUIString& value) const
{
    if (GUIProgressBar::GetProperty(name, value))
        return true;
    if (WidgetProperty::idOf(name) != P::QuickSlide)
        return false;
    value = PropertyText::writeBool(m_bQuickSlide);
    return true;
}

void GUISlider::GetPropertyList(std::vector<GUIString>& names) const
{
    GUIProgressBar::GetPropertyList(names);
    WidgetProperty::appendNames(names, kSliderRows);
}

bool GUISlider::GetPropertyType(const GUIString& name, std::int32_t& code) const
{
    return GUIProgressBar::GetPropertyType(name, code) || WidgetProperty::typeOf(kSliderRows, name, code);
}

bool GUISlider::TouchDown(const Vector2& position, std::uint64_t touchId)
{
    const Rect& bar = GetUnclippedOuterRect();
    // The value is the touched share of the bar: with left 100 and width 200, x 150 gives 0.25, or
    // 0.75 when reversed. A drag starts too, so the finger can go on from there.
    if (m_bQuickSlide && bar.contains(position.x, position.y))
    {
        float value;
        if (IsVertical())
            value = (IsDirectionReverse() ? bar.bottom - position.y : position.y - bar.top) / bar.getHeight();
        else
            value = (IsDirectionReverse() ? bar.right - position.x : position.x - bar.left) / bar.getWidth();
        SetProgress(value);
        m_bDragging = true;
        m_lastTouch = position;
    }
    else if (KnobRect(bar).contains(position.x, position.y))
    {
        // No value is set here: the knob stays put until the finger moves, even when caught off
        // its centre.
        m_bDragging = true;
        m_lastTouch = position;
    }
    FireTouch(WidgetEvent::WindowTouchDown, position, touchId);
    return true;
}

bool GUISlider::TouchMove(const Vector2& position, std::uint64_t touchId)
{
    if (m_bDragging)
    {
        const Rect& bar = GetUnclippedOuterRect();
        const float length = IsVertical() ? bar.getHeight() : bar.getWidth();
        // A bar of no length has no value to move along.
        if (length > 0.0f)
        {
            float delta = IsVertical() ? position.y - m_lastTouch.y : position.x - m_lastTouch.x;
            if (IsDirectionReverse())
                delta = -delta;
            // Relative to the last touch: 20 pixels on a bar of 200 add 0.1, or take it off when
            // reversed.
            SetProgress(GetProgress() + delta / length);
        }
        m_lastTouch = position;
    }
    FireTouch(WidgetEvent::WindowTouchMove, position, touchId);
    return true;
}

bool GUISlider::TouchUp(const Vector2& position, std::uint64_t touchId)
{
    // Cleared before the event, so a handler already finds IsSliding() false.
    m_bDragging = false;
    FireTouch(WidgetEvent::WindowTouchUp, position, touchId);
    return true;
}

bool GUISlider::MotionRelease(std::uint64_t touchId)
{
    m_bDragging = false;
    WindowEventArgs args(this, touchId);
    fireEvent(WidgetEvent::MotionRelease, args);
    return true;
}

void GUISlider::FireTouch(const GUIString& name, const Vector2& position, std::uint64_t touchId)
{
    // The callers do this last and use no member afterwards.
    MouseEventArgs args(this, touchId, position.x, position.y);
    fireEvent(name, args);
}
}
