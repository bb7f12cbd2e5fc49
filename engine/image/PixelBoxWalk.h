#pragma once

#include "engine/image/PixelBox.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace ZEPH
{
namespace PixelBoxWalkDetail
{
// SrcSize and DstSize are std::size_t, or std::integral_constant for the fast paths, whose loops
// the compiler then sees with constant strides.
template <typename SrcSize, typename DstSize, typename PixelOp>
void walk(const PixelBox& src, SrcSize srcBytes, const PixelBox& dst, DstSize dstBytes, PixelOp& op)
{
    const auto origin = [](const PixelBox& box) {
        return static_cast<std::ptrdiff_t>(box.left) + static_cast<std::ptrdiff_t>(box.top) * box.rowPitch +
               static_cast<std::ptrdiff_t>(box.front) * box.slicePitch;
    };
    const std::uint8_t* s = static_cast<const std::uint8_t*>(src.data) + origin(src) * static_cast<std::ptrdiff_t>(srcBytes);
    std::uint8_t* d = static_cast<std::uint8_t*>(dst.data) + origin(dst) * static_cast<std::ptrdiff_t>(dstBytes);
    const std::size_t width = src.getWidth();
    // Two boxes of the same shape without gaps are one run of pixels.
    if (src.isConsecutive() && dst.isConsecutive() && dst.getWidth() == width && dst.getHeight() == src.getHeight())
    {
        const std::size_t count = width * src.getHeight() * src.getDepth();
        for (std::size_t i = 0; i < count; ++i)
            op(s + i * srcBytes, d + i * dstBytes);
        return;
    }
    const auto rowSkip = [](const PixelBox& box) {
        return static_cast<std::ptrdiff_t>(box.rowPitch) - static_cast<std::ptrdiff_t>(box.getWidth());
    };
    const auto sliceSkip = [](const PixelBox& box) {
        return static_cast<std::ptrdiff_t>(box.slicePitch) -
               static_cast<std::ptrdiff_t>(box.getHeight()) * static_cast<std::ptrdiff_t>(box.rowPitch);
    };
    const std::ptrdiff_t srcRowSkip = rowSkip(src) * static_cast<std::ptrdiff_t>(srcBytes);
    const std::ptrdiff_t dstRowSkip = rowSkip(dst) * static_cast<std::ptrdiff_t>(dstBytes);
    const std::ptrdiff_t srcSliceSkip = sliceSkip(src) * static_cast<std::ptrdiff_t>(srcBytes);
    const std::ptrdiff_t dstSliceSkip = sliceSkip(dst) * static_cast<std::ptrdiff_t>(dstBytes);
    for (std::uint32_t z = src.front; z < src.back; ++z)
    {
        for (std::uint32_t y = src.top; y < src.bottom; ++y)
        {
            for (std::size_t x = 0; x < width; ++x)
                op(s + x * srcBytes, d + x * dstBytes);
            s += width * srcBytes + srcRowSkip;
            d += width * dstBytes + dstRowSkip;
        }
        s += srcSliceSkip;
        d += dstSliceSkip;
    }
}
}

// Visits the pixels of src in order (slices, rows, pixels) with the matching pixel of dst,
// each box walked from its own origin with its own pitches; dst must be at least as large.
// op(const uint8_t* source, uint8_t* destination) handles one pixel.
template <typename PixelOp>
void walkPixelBoxes(const PixelBox& src, std::size_t srcBytes, const PixelBox& dst, std::size_t dstBytes, PixelOp op)
{
    PixelBoxWalkDetail::walk(src, srcBytes, dst, dstBytes, op);
}

template <std::size_t SrcBytes, std::size_t DstBytes, typename PixelOp>
void walkPixelBoxes(const PixelBox& src, const PixelBox& dst, PixelOp op)
{
    PixelBoxWalkDetail::walk(src, std::integral_constant<std::size_t, SrcBytes>{}, dst,
                             std::integral_constant<std::size_t, DstBytes>{}, op);
}
}
