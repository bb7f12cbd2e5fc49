/*
 * Converts points, rectangles and single coordinates by subtracting the window's base position on
 * the way into the window and adding it on the way out. Unified values are made absolute first,
 * against the screen on the way in and the window on the way out, so one unified value does not
 * survive a round trip through both unified forms. Nothing is cached: position and sizes are read
 * at each call.
 */
#include "engine/guiwindow/CoordConverter.h"

#include "engine/guiwindow/GUIScreenSize.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/UDimMath.h"

#include <cmath>

namespace ZEPH
{
namespace
{
// Moves all four edges by the same vector, so the rectangle keeps its size. The sign is -1 into
// the window and +1 out to the screen.
Rect shifted(const Rect& rect, const Vector2& by, float sign)
{
    return Rect(rect.left + sign * by.x, rect.top + sign * by.y, rect.right + sign * by.x, rect.bottom + sign * by.y);
}
}

Vector2 CoordConverter::screenToWindow(const GUIWindow& window, const UVector2& point)
{
    const Vector2 screen = guiScreenSize();
    const Vector2 base = window.GetBasePosition();
    // Truncated before the base is subtracted, so a fraction in the base stays: an absolute x of
    // 333.5 with a base of 100.5 gives 333 - 100.5 = 232.5.
    return Vector2(std::trunc(absoluteOf(point.x, screen.x)) - base.x,
                   std::trunc(absoluteOf(point.y, screen.y)) - base.y);
}

Vector2 CoordConverter::screenToWindow1(const GUIWindow& window, const Vector2& point)
{
    const Vector2 base = window.GetBasePosition();
    return Vector2(point.x - base.x, point.y - base.y);
}

Rect CoordConverter::screenToWindow2(const GUIWindow& window, const URect& rect)
{
    const Vector2 screen = guiScreenSize();
    return shifted(absoluteOf(rect, screen.x, screen.y), window.GetBasePosition(), -1.0f);
}

Rect CoordConverter::screenToWindow3(const GUIWindow& window, const Rect& rect)
{
    return shifted(rect, window.GetBasePosition(), -1.0f);
}

// Not truncated here, unlike the unified point, so a fraction in the absolute value reaches the
// result.
float CoordConverter::screenToWindowX(const GUIWindow& window, const UDim& x)
{
    return absoluteOf(x, guiScreenSize().x) - window.GetBasePosition().x;
}

float CoordConverter::screenToWindowX1(const GUIWindow& window, float x) { return x - window.GetBasePosition().x; }

float CoordConverter::screenToWindowY(const GUIWindow& window, const UDim& y)
{
    return absoluteOf(y, guiScreenSize().y) - window.GetBasePosition().y;
}

float CoordConverter::screenToWindowY1(const GUIWindow& window, float y) { return y - window.GetBasePosition().y; }

Vector2 CoordConverter::windowToScreen(const GUIWindow& window, const UVector2& point)
{
    const Vector2 size = window.GetPixelSize();
    const Vector2 base = window.GetBasePosition();
    // Only the offset inside the window is truncated: a base of 10.5 and an offset of 20.7 give
    // 30.5, where truncating the sum would give 31.
    return Vector2(base.x + std::trunc(absoluteOf(point.x, size.x)), base.y + std::trunc(absoluteOf(point.y, size.y)));
}

Vector2 CoordConverter::windowToScreen1(const GUIWindow& window, const Vector2& point)
{
    // The one conversion left to the window itself; a change to its mapping would not reach the
    // others, which add the base position here.
    return window.WindowToScreen(point);
}

Rect CoordConverter::windowToScreen2(const GUIWindow& window, const URect& rect)
{
    const Vector2 size = window.GetPixelSize();
    return shifted(absoluteOf(rect, size.x, size.y), window.GetBasePosition(), 1.0f);
}

Rect CoordConverter::windowToScreen3(const GUIWindow& window, const Rect& rect)
{
    return shifted(rect, window.GetBasePosition(), 1.0f);
}

float CoordConverter::windowToScreenX(const GUIWindow& window, const UDim& x)
{
    return window.GetBasePosition().x + absoluteOf(x, window.GetPixelSize().x);
}

float CoordConverter::windowToScreenX1(const GUIWindow& window, float x) { return window.GetBasePosition().x + x; }

float CoordConverter::windowToScreenY(const GUIWindow& window, const UDim& y)
{
    return window.GetBasePosition().y + absoluteOf(y, window.GetPixelSize().y);
}

float CoordConverter::windowToScreenY1(const GUIWindow& window, float y) { return window.GetBasePosition().y + y; }
}
