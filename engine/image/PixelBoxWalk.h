#pragma once

#include "engine/image/PixelBox.h"

#include <cstddef>
#include <cstdint>

namespace ZEPH
{
// Visits the pixels of src in order (slices, rows, pixels) with the matching pixel of dst,
// each box walked from its own origin with its own pitches; dst must be at least as large.
// op(const uint8_t* source, uint8_t* destination) handles one pixel.
template <typename PixelOp>
void walkPixelBoxes(const PixelBox& src, std::size_t srcBytes, const PixelBox& dst, std::size_t dstBytes, PixelOp op)
{
    const auto origin = [](const PixelBox& box) {
        return static_cast<std::ptrdiff_t>(box.left) + static_cast<std::ptrdiff_t>(box.top) * box.rowPitch +
               static_cast<std::ptrdiff_t>(box.front) * box.slicePitch;
    };
    const auto rowSkip = [](const PixelBox& box) {
        return static_cast<std::ptrdiff_t>(box.rowPitch) - static_cast<std::ptrdiff_t>(box.getWidth());
    };
    const auto sliceSkip = [](const PixelBox& box) {
        return static_cast<std::ptrdiff_t>(box.slicePitch) -
               static_cast<std::ptrdiff_t>(box.getHeight()) * static_cast<std::ptrdiff_t>(box.rowPitch);
    };
    const std::uint8_t* s = static_cast<const std::uint8_t*>(src.data) + origin(src) * static_cast<std::ptrdiff_t>(srcBytes);
    std::uint8_t* d = static_cast<std::uint8_t*>(dst.data) + origin(dst) * static_cast<std::ptrdiff_t>(dstBytes);
    const std::ptrdiff_t srcRowSkip = rowSkip(src) * static_cast<std::ptrdiff_t>(srcBytes);
    const std::ptrdiff_t dstRowSkip = rowSkip(dst) * static_cast<std::ptrdiff_t>(dstBytes);
    const std::ptrdiff_t srcSliceSkip = sliceSkip(src) * static_cast<std::ptrdiff_t>(srcBytes);
    const std::ptrdiff_t dstSliceSkip = sliceSkip(dst) * static_cast<std::ptrdiff_t>(dstBytes);
    const std::uint32_t width = src.getWidth();
    for (std::uint32_t z = src.front; z < src.back; ++z)
    {
        for (std::uint32_t y = src.top; y < src.bottom; ++y)
        {
            for (std::uint32_t x = 0; x < width; ++x)
            {
                op(s, d);
                s += srcBytes;
                d += dstBytes;
            }
            s += srcRowSkip;
            d += dstRowSkip;
        }
        s += srcSliceSkip;
        d += dstSliceSkip;
    }
}

template <std::size_t SrcBytes, std::size_t DstBytes, typename PixelOp>
void walkPixelBoxes(const PixelBox& src, const PixelBox& dst, PixelOp op)
{
    walkPixelBoxes(src, SrcBytes, dst, DstBytes, op);
}
}
