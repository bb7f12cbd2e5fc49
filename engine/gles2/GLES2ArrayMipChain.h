#pragma once

#include "engine/image/PixelFormat.h"

#include <cstdint>

namespace ZEPH
{
// The smaller levels of a 2-D array texture's 8-bit RGBA layers, built per layer on the CPU:
// glGenerateMipmap would rebuild every layer of the array on each layer update. Arrays of other
// formats keep their one level.
namespace GLES2ArrayMipChain
{
// The levels an array of the format and size holds: the whole chain down to 1 x 1 for
// PF_RGBA8_UNORM, else 1.
std::uint32_t levelCountOf(PixelFormat format, std::uint32_t width, std::uint32_t height);
// Writes levels 1 .. levels - 1 of one layer from its base pixels (tightly packed RGBA8) into
// the array bound to GL_TEXTURE_2D_ARRAY, each a 2 x 2 average of the level above.
void uploadSmallerLevels(std::uint32_t layer, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                         const void* basePixels);
}
}
