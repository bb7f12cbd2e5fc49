#pragma once

#include "engine/math/Color.h"

#include <cstdint>

namespace ZEPH
{
// The four corner colours of a GUI quad, in the order top-left, top-right, bottom-left,
// bottom-right.
struct ColourRect
{
    Color topLeft;
    Color topRight;
    Color bottomLeft;
    Color bottomRight;

    constexpr ColourRect() = default;
    constexpr explicit ColourRect(const Color& all) : topLeft(all), topRight(all), bottomLeft(all), bottomRight(all) {}
    constexpr ColourRect(const Color& tl, const Color& tr, const Color& bl, const Color& br)
        : topLeft(tl), topRight(tr), bottomLeft(bl), bottomRight(br)
    {
    }

    // One colour packed as red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
    static constexpr Color unpack(std::uint32_t packed)
    {
        return Color(float(packed & 0xFFu) / 255.0f, float((packed >> 8) & 0xFFu) / 255.0f,
                     float((packed >> 16) & 0xFFu) / 255.0f, float((packed >> 24) & 0xFFu) / 255.0f);
    }
    static constexpr ColourRect fromPacked(std::uint32_t packed) { return ColourRect(unpack(packed)); }

    constexpr bool operator==(const ColourRect& o) const
    {
        return topLeft == o.topLeft && topRight == o.topRight && bottomLeft == o.bottomLeft &&
               bottomRight == o.bottomRight;
    }
};
}
