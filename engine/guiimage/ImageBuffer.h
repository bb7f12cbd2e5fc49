#pragma once

#include "engine/gui/ColourRect.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/memory/StlAllocator.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ZEPH
{
class GUIImageset;

// Corner order of every GUI quad: top-left, bottom-right, bottom-left, top-right.
enum QuadCorner : std::uint32_t
{
    QC_TOP_LEFT,
    QC_BOTTOM_RIGHT,
    QC_BOTTOM_LEFT,
    QC_TOP_RIGHT,
};
using QuadCorners = std::array<Vector3, 4>;

// How a quad repeats its image mirrored: not, in an upper and a lower half, or in a left and a
// right half.
enum MirroredWrappingType : std::int32_t
{
    MWT_NONE = 0,
    MWT_HORIZONTAL = 1,
    MWT_VERTICAL = 2,
};

// One quad of an image renderer, in its window's coordinates until drawn.
struct ImageBuffer
{
    QuadCorners corners{};
    Rect uv;
    ColourRect colours{Color(1.0f, 1.0f, 1.0f, 1.0f)};
    GUIImageset* imageset = nullptr;
    ColourRect brightness{Color(0.0f, 0.0f, 0.0f, 0.0f)};
    std::int32_t mirrorType = MWT_NONE;
};
using ImageBufferList = std::vector<ImageBuffer, SA<ImageBuffer>>;

// One glyph quad collected for text; the code point finds the glyph again.
struct FontBuffer
{
    QuadCorners corners{};
    Rect uv;
    ColourRect colours{Color(1.0f, 1.0f, 1.0f, 1.0f)};
    std::int32_t codePoint = 0;
    GUIImageset* imageset = nullptr;
};
using FontBufferList = std::vector<FontBuffer, SA<FontBuffer>>;
}
