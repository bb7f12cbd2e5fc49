#pragma once

#include "client/input/InputKinds.h"
#include "client/input/InputRecords.h"

namespace QUADRON
{
// How the handlers whose work is defined on fingers answer the mouse: the left button is finger
// 0, the right button finger 1, both at the cursor. Each handler takes the rows up to its last
// mouse sub-type: 7 (presses, releases and moves), 8 (also leaving the window, a cancel of both
// fingers) or 9 (also the zoom, finger 0 of a touch zoom).
enum class MouseTouchRows : std::int32_t
{
    UpToMove = MouseInput::Move,
    UpToLeave = MouseInput::Leave,
    All = MouseInput::Zoom,
};

// The mouse sub-types that the rows turn into touches: what a handler that answers the mouse
// through them takes of it.
InputKinds mouseKindsOf(MouseTouchRows rows);

// The local touch event of a mouse event, false when its sub-type is not in the rows.
bool mouseToTouch(const MouseInput& mouse, MouseTouchRows rows, TouchScreenInput& touch);

// Runs the handler's touch routine on the local event of the mouse event and answers whether the
// routine used it up; false, without running it, for a sub-type outside the rows.
template <typename Routine>
bool handleMouseAsTouch(const MouseInput& mouse, MouseTouchRows rows, Routine&& routine)
{
    TouchScreenInput touch;
    if (!mouseToTouch(mouse, rows, touch))
        return false;
    routine(touch);
    return touch.removeConsumedTouches();
}
}
