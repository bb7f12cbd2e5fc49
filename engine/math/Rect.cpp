/*
 * Trims a rectangle to a centred square, taking half the excess from each end.
 */
#include "engine/math/Rect.h"

namespace ZEPH
{
void Rect::makeSquare()
{
    const float w = getWidth(), h = getHeight();
    if (w > h)
    {
        left += (w - h) / 2.0f;
        right -= (w - h) / 2.0f;
    }
    else if (w < h)
    {
        top += (h - w) / 2.0f;
        bottom -= (h - w) / 2.0f;
    }
}
}
