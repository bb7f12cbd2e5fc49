#pragma once

#include "engine/math/Rect.h"
#include "engine/math/URect.h"

#include <cmath>

namespace ZEPH
{
// Pixel rounding of the GUI: half away from zero.
inline float roundPixel(float value) { return std::trunc(value + (value > 0.0f ? 0.5f : -0.5f)); }

// round(scale × base) + offset.
inline float absoluteOf(const UDim& dim, float base) { return roundPixel(dim.scale * base) + dim.offset; }

inline Rect absoluteOf(const URect& area, float width, float height)
{
    return Rect(absoluteOf(area.min.x, width), absoluteOf(area.min.y, height), absoluteOf(area.max.x, width),
                absoluteOf(area.max.y, height));
}
}
