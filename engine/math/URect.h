#pragma once

#include "engine/math/UVector2.h"

namespace ZEPH
{
// A GUI rectangle in unified dimensions: the minimum corner (left, top), then the maximum
// corner (right, bottom). In memory eight floats: left scale, left offset, top scale,
// top offset, right scale, right offset, bottom scale, bottom offset.
struct URect
{
    UVector2 min;
    UVector2 max;

    constexpr URect() = default;
    constexpr URect(const UVector2& minimum, const UVector2& maximum) : min(minimum), max(maximum) {}
    constexpr URect(const UDim& left, const UDim& top, const UDim& right, const UDim& bottom)
        : min(left, top), max(right, bottom)
    {
    }

    constexpr UVector2 getPosition() const { return min; }
    constexpr UVector2 getSize() const { return max - min; }
    constexpr UDim getWidth() const { return max.x - min.x; }
    constexpr UDim getHeight() const { return max.y - min.y; }

    constexpr bool operator==(const URect& o) const { return min == o.min && max == o.max; }
    constexpr bool operator!=(const URect& o) const { return !(*this == o); }
};

static_assert(sizeof(URect) == 8 * sizeof(float), "URect is eight packed floats");
}
