#pragma once

#include "engine/image/PixelBox.h"

#include <cstdint>

namespace ZEPH
{
// The resamplers behind Image::scale. Positions are unsigned 64-bit fixed point with 48
// fractional bits: per axis step = (source extent << 48) / destination extent, the first
// destination pixel at step / 2 - 1. Sources are read from their data pointer with their own
// pitches; destinations are written from their data pointer with their row and slice skips.
class ImageResampler
{
public:
    // Copies the source pixel at (position >> 48) of each axis; pixel sizes 1, 2, 3, 4, 6, 8,
    // 12 and 16 bytes, false (nothing written) for any other.
    static bool nearest(const PixelBox& src, const PixelBox& dst);
    // Bilinear over 8-bit channels (1 to 4, one per byte) in 12-bit weights, both boxes of the
    // same format and one slice deep.
    static void byteLinear(const PixelBox& src, const PixelBox& dst);
    // Trilinear over any formats through UnpackColor and PackColor.
    static void generalLinear(const PixelBox& src, const PixelBox& dst);
    // Trilinear over PF_RGB32_FLOAT and PF_RGBA32_FLOAT read directly.
    static void floatLinear(const PixelBox& src, const PixelBox& dst);
};
}
