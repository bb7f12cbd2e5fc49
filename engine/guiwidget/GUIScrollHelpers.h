#pragma once

#include "engine/gui/EventArgs.h"
#include "engine/guiwindow/GUIDragScroller.h"
#include "engine/guiwindow/GUIWindow.h"

namespace ZEPH
{
// The window's position along one axis becomes the pixel offset; an unchanged position is left
// alone, so that a scroll at rest does not invalidate the rectangles of every window below.
inline void placeAlong(GUIWindow& window, bool horizontal, float offset)
{
    const UDim at(0.0f, offset);
    if (horizontal)
    {
        if (window.GetXPosition() != at)
            window.SetXPosition(at);
    }
    else if (window.GetYPosition() != at)
        window.SetYPosition(at);
}

// The window's pixel size along one axis.
inline float extentAlong(const GUIWindow& window, bool horizontal)
{
    return horizontal ? window.GetPixelSize().x : window.GetPixelSize().y;
}

// What the scrolling widgets fire with their offset, besides their scrollers' own.
inline void fireScrollMoveChange(GUIWindow& window, float offset)
{
    ScrollEventArgs args(offset);
    window.fireEvent(ScrollMoveChangeEvent, args);
}
}
