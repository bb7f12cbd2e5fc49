/*
 * Pairs two UDim values so that GUI positions and sizes add, subtract and compare axis by axis,
 * with scale and offset kept apart.
 */
#pragma once

#include "engine/math/UDim.h"

namespace ZEPH
{
// A GUI position or size in unified dimensions.
struct UVector2
{
    UDim x;
    UDim y;

    constexpr UVector2() = default;
    constexpr UVector2(const UDim& ux, const UDim& uy) : x(ux), y(uy) {}

    constexpr UVector2 operator+(const UVector2& o) const { return {x + o.x, y + o.y}; }
    constexpr UVector2 operator-(const UVector2& o) const { return {x - o.x, y - o.y}; }
    // Exact float comparison, with no tolerance.
    constexpr bool operator==(const UVector2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const UVector2& o) const { return !(*this == o); }
};
}
