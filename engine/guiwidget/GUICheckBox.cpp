/*
 * Toggles on touch up and makes the button's pressed flag mirror the checked flag. Touches go to
 * GUIWindow directly, so GUIButton's own press handling is not run.
 */
#include "engine/guiwidget/GUICheckBox.h"

#include "engine/gui/EventArgs.h"
#include "engine/guiwidget/GUIWidgetEvents.h"
#include "engine/guiwindow/TouchEventWatch.h"

namespace ZEPH
{
bool GUICheckBox::TouchDown(const Vector2& position, std::uint64_t touchId)
{
    return GUIWindow::TouchDown(position, touchId);
}

bool GUICheckBox::TouchUp(const Vector2& position, std::uint64_t touchId)
{
    const TouchEventWatch watch(this);
    GUIWindow::TouchUp(position, touchId);
    // A handler may have destroyed the box, so nothing of it is read before this check.
    if (!watch.windowStands())
        return true;
    SetCheckedNoEvent(!m_bChecked);
    FireCheckStateChanged();
    if (!watch.windowStands())
        return true;
    Invalidate();
    PlayTouchSound();
    return true;
}

// Leaves the pressed flag alone, since it carries the checked state.
bool GUICheckBox::MotionRelease(std::uint64_t /*touchId*/) { return true; }

void GUICheckBox::SetChecked(bool checked)
{
    if (checked == m_bChecked)
        return;
    SetCheckedNoEvent(checked);
    FireCheckStateChanged();
}

void GUICheckBox::SetCheckedNoEvent(bool checked)
{
    m_bChecked = checked;
    SetPressed(checked);
}

void GUICheckBox::FireCheckStateChanged()
{
    WindowEventArgs args(this);
    fireEvent(WidgetEvent::CheckStateChanged, args);
}
}
