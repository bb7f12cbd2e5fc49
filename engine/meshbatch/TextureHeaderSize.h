#pragma once

#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>

namespace ZEPH
{
// The pixel size from the first bytes of a texture file, by its lower-case extension:
//   ".png": 8-byte signature, IHDR length and type (8 bytes), then width and height, u32
//           big-endian each, at bytes 16 and 20.
//   ".tga": 12 bytes of header (id length, colour-map type, image type, colour-map spec,
//           origin), then width and height, u16 little-endian each, at bytes 12 and 14.
// Any other extension, a header too short, or a size of 0 or above 2^31 - 1 is refused.
bool readTextureHeaderSize(const String& extension, const std::uint8_t* bytes, std::size_t size,
                           std::int32_t& width, std::int32_t& height);

// The bytes readTextureHeaderSize needs of any file.
constexpr std::size_t TextureHeaderBytes = 24;
}
