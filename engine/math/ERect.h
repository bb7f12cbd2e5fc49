#pragma once

#include "engine/math/Rect.h"

namespace ZEPH
{
// The engine GUI's rectangle: the same four floats as Rect (left, top, right, bottom), a type
// of its own because scripts give it as the array {left, top, right, bottom}, not by field names.
struct ERect : Rect
{
    using Rect::Rect;
    constexpr ERect() = default;
    constexpr ERect(const Rect& rect) : Rect(rect) {}
};
}
