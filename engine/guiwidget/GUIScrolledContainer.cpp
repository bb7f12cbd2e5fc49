/*
 * Fits the container to its children: each edge is resolved to pixels against one size read before
 * the loop, then the outermost edges become the new area.
 */
#include "engine/guiwidget/GUIScrolledContainer.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
// For size 101, scale 0.5 and offset 10, 50.5 rounds to 51 and the edge is 61.
float edgeAt(const UDim& edge, float size)
{
    return std::round(size * edge.scale) + edge.offset;
}
}

void GUIScrolledContainer::OnResizeContainer()
{
    const Vector2 size = GetPixelSize();
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    for (const GUIWindow* child : GetChildren())
    {
        const URect& area = child->GetArea();
        left = std::min(left, edgeAt(area.min.x, size.x));
        top = std::min(top, edgeAt(area.min.y, size.y));
        right = std::max(right, edgeAt(area.max.x, size.x));
        bottom = std::max(bottom, edgeAt(area.max.y, size.y));
    }
    // Children spanning -20 to 50 and 30 to 200 give position -20 and width 220.
    SetArea(UDim(0.0f, left), UDim(0.0f, top), UDim(0.0f, right - left), UDim(0.0f, bottom - top));
}
}
