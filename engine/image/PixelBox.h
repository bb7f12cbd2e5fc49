#pragma once

#include "engine/image/PixelFormat.h"

#include <cstdint>

namespace ZEPH
{
// A box of pixels over memory it does not own. right, bottom and back are exclusive; data is
// the pixel at (0, 0, 0) of the underlying buffer; pitches count pixels.
struct PixelBox
{
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t right = 1;
    std::uint32_t bottom = 1;
    std::uint32_t front = 0;
    std::uint32_t back = 1;
    void* data = nullptr;
    PixelFormat format = PF_UNKNOWN;
    std::uint32_t rowPitch = 0;
    std::uint32_t slicePitch = 0;

    // The unit box; data and pitches are set by whoever fills it.
    PixelBox() = default;
    // A consecutive box of the given size from the origin.
    PixelBox(std::uint32_t width, std::uint32_t height, std::uint32_t depth, PixelFormat pixelFormat,
             void* pixelData = nullptr);

    std::uint32_t getWidth() const { return right - left; }
    std::uint32_t getHeight() const { return bottom - top; }
    std::uint32_t getDepth() const { return back - front; }

    bool isConsecutive() const;
    std::uint64_t getMemorySize() const;
    std::uint32_t getRowSkip() const { return rowPitch - getWidth(); }
    std::uint32_t getSliceSkip() const { return slicePitch - getHeight() * rowPitch; }
};
}
