#pragma once

#include "engine/math/Rect.h"
#include "engine/math/URect.h"
#include "engine/math/Vector2.h"

namespace ZEPH
{
class GUIWindow;

// Conversions between GUI screen pixels and a window's own coordinates (origin at the window's
// top-left corner). Unified screen values are taken over the GUI screen size, unified window
// values over the window's pixel size.
class CoordConverter
{
public:
    static Vector2 screenToWindow(const GUIWindow& window, const UVector2& point);
    static Vector2 screenToWindow1(const GUIWindow& window, const Vector2& point);
    static Rect screenToWindow2(const GUIWindow& window, const URect& rect);
    static Rect screenToWindow3(const GUIWindow& window, const Rect& rect);
    static float screenToWindowX(const GUIWindow& window, const UDim& x);
    static float screenToWindowX1(const GUIWindow& window, float x);
    static float screenToWindowY(const GUIWindow& window, const UDim& y);
    static float screenToWindowY1(const GUIWindow& window, float y);

    static Vector2 windowToScreen(const GUIWindow& window, const UVector2& point);
    static Vector2 windowToScreen1(const GUIWindow& window, const Vector2& point);
    static Rect windowToScreen2(const GUIWindow& window, const URect& rect);
    static Rect windowToScreen3(const GUIWindow& window, const Rect& rect);
    static float windowToScreenX(const GUIWindow& window, const UDim& x);
    static float windowToScreenX1(const GUIWindow& window, float x);
    static float windowToScreenY(const GUIWindow& window, const UDim& y);
    static float windowToScreenY1(const GUIWindow& window, float y);
};
}
