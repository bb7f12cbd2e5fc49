#pragma once

#include "engine/image/ImageFormat.h"

#include <cstdint>

namespace ZEPH
{
// What a TGA, BMP or JPEG file declares, read from its own bytes before the decoder sees them.
struct ImageFileHeader
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Reads the header of a TGA, BMP or JPEG file and walks it far enough to know that the file holds
// every byte of pixel data its header promises. False, with the reason logged, for a header the
// file cannot hold, a field out of its format's range or a file that ends early. Other formats
// answer true with a zero size: their decoder checks them itself.
bool readImageFileHeader(ImageFormat format, const std::uint8_t* bytes, std::uint32_t size, ImageFileHeader& header);
}
