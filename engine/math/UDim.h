#pragma once

namespace ZEPH
{
// One unified GUI dimension: a fraction of the parent's extent plus a pixel offset.
struct UDim
{
    float scale = 0.0f;
    float offset = 0.0f;

    constexpr UDim() = default;
    constexpr UDim(float fScale, float fOffset) : scale(fScale), offset(fOffset) {}

    constexpr UDim operator+(const UDim& o) const { return {scale + o.scale, offset + o.offset}; }
    constexpr UDim operator-(const UDim& o) const { return {scale - o.scale, offset - o.offset}; }
    constexpr bool operator==(const UDim& o) const { return scale == o.scale && offset == o.offset; }
    constexpr bool operator!=(const UDim& o) const { return !(*this == o); }
};
}
