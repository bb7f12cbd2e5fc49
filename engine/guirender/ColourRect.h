#pragma once

#include "engine/math/Color.h"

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
    constexpr explicit ColourRect(const Color& all) : topLeft(all), topRight(all), bottomLeft(all), bottomRight(all)
    {
    }
    constexpr ColourRect(const Color& tl, const Color& tr, const Color& bl, const Color& br)
        : topLeft(tl), topRight(tr), bottomLeft(bl), bottomRight(br)
    {
    }
};
}
