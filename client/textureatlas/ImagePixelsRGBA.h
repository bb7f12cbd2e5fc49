#pragma once

#include <cstdint>
#include <vector>

namespace ZEPH
{
class Image;
}

namespace QUADRON
{
// The first level of the image converted into tightly packed PF_RGBA8_UNORM rows; an image
// without an alpha channel reads alpha 255. Empty when the image holds no pixels.
std::vector<std::uint8_t> imagePixelsRGBA(const ZEPH::Image& image);

// The same, with one- and two-channel 8-bit images read as grey, L as (L, L, L, 255), and grey
// with alpha, LA as (L, L, L, A).
std::vector<std::uint8_t> imagePixelsRGBAGreyAware(const ZEPH::Image& image);

// The first level's bytes in place when they already are those rows (the image is
// PF_RGBA8_UNORM and holds them all); else null, and imagePixelsRGBA converts.
const std::uint8_t* imagePixelsRGBAInPlace(const ZEPH::Image& image);
}
