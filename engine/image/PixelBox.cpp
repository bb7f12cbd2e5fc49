/*
 * Builds gapless pixel boxes and answers questions about their layout, leaving the byte count to
 * PixelUtil.
 */
#include "engine/image/PixelBox.h"

#include "engine/image/PixelUtil.h"

namespace ZEPH
{
PixelBox::PixelBox(std::uint32_t width, std::uint32_t height, std::uint32_t depth, PixelFormat pixelFormat,
                   void* pixelData)
    : right(width),
      bottom(height),
      back(depth),
      data(pixelData),
      format(pixelFormat),
      rowPitch(width),
      slicePitch(width * height)
{
}

// Ignores origin and depth; a box of 4 by 2 pixels with a slicePitch of 16 is not consecutive.
bool PixelBox::isConsecutive() const
{
    return rowPitch == getWidth() && slicePitch == getWidth() * getHeight();
}

std::uint64_t PixelBox::getMemorySize() const
{
    return PixelUtil::getMemorySize(getWidth(), getHeight(), getDepth(), format);
}
}
