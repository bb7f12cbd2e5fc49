#pragma once

#include "engine/image/PixelFormat.h"

#include <cstdint>

namespace ZEPH
{
// Image file formats, by the values that callers store.
enum ImageFormat : std::uint32_t
{
    IF_UNKNOWN = 0,
    IF_BMP = 1,
    IF_DDS = 2,
    IF_JPG = 3,
    IF_PNG = 4,
    IF_PVR = 5,
    IF_TGA = 6,
};

enum ImageFlags : std::uint32_t
{
    IMGFLAG_COMPRESSED = 1,
    IMGFLAG_CUBEMAP = 2,
    IMGFLAG_3D = 4,
};

// Linear and bilinear are one filter; every other value is nearest.
enum ImageFilter : std::uint32_t
{
    FILTER_NEAREST = 0,
    FILTER_LINEAR = 1,
    FILTER_BILINEAR = 2,
};

// What passes between an image and a codec. flipMode applies when saving: 0 none, 1 vertical,
// 2 horizontal.
struct ImageInfo
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t size = 0;
    std::uint32_t numMipmaps = 0;
    std::uint32_t flags = 0;
    PixelFormat format = PF_UNKNOWN;
    std::uint32_t flipMode = 0;
};
}
