#include "engine/math/Rect.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
bool hasArea(const Rect& r)
{
    // A not-a-number extent compares unequal to everything, so it must be caught explicitly.
    const float w = r.getWidth(), h = r.getHeight();
    return w == w && h == h && w != 0.0f && h != 0.0f;
}
}

Rect Rect::intersect(const Rect& a, const Rect& b)
{
    if (!hasArea(a) || !hasArea(b))
        return {};
    const Rect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
    if (r.left > r.right || r.top > r.bottom)
        return {};
    return r;
}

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
