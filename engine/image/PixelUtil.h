#pragma once

#include "engine/image/PixelBox.h"
#include "engine/image/PixelFormat.h"
#include "engine/math/Color.h"
#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
// Stateless helpers over the pixel format table: sizes, flag queries, one-colour packing and
// unpacking, and bulk conversion of boxes. Reentrant; nothing here allocates.
class PixelUtil
{
public:
    static std::uint32_t getNumElemBits(PixelFormat format);
    static std::uint32_t getNumElemBytes(PixelFormat format);
    static std::uint32_t getComponentCount(PixelFormat format);
    static String getFormatName(PixelFormat format);
    static std::uint32_t getFlags(PixelFormat format);

    static bool hasAlpha(PixelFormat format);
    static bool isCompressed(PixelFormat format);
    static bool isDepth(PixelFormat format);
    static bool isNormalized(PixelFormat format);
    static bool isStencil(PixelFormat format);

    // Byte count of a block of pixels, exact in 64 bits (beyond them, the largest 64-bit count): a
    // caller that stores it in 32 bits checks fitsIn32Bits first.
    static std::uint64_t getMemorySize(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                       PixelFormat format);
    static std::uint64_t getMemorySizeShifted(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                              std::uint32_t shift, PixelFormat format);
    // The size that textures account for: S + S/2 + S/8 + S/64 ... over the levels, with the
    // dimensions not halved (not the true mip chain; texture statistics depend on this value).
    static std::uint64_t getMipChainMemorySize(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                               std::uint32_t levels, PixelFormat format);
    static bool fitsIn32Bits(std::uint64_t size) { return size <= 0xFFFFFFFFull; }

    static void PackColor(float r, float g, float b, float a, PixelFormat format, void* dest);
    static void PackColor(const Color& color, PixelFormat format, void* dest);
    static void UnpackColor(float* r, float* g, float* b, float* a, PixelFormat format, const void* src);
    static void UnpackColor(Color* color, PixelFormat format, const void* src);
    // count pixels that follow each other in src, each as UnpackColor reads it.
    static void UnpackColors(Color* colors, PixelFormat format, const void* src, std::uint32_t count);

    // Converts the pixels of src into dst (dst at least as large). Compressed formats are only
    // copied onto themselves.
    static void BulkPixelConversion(const PixelBox& src, const PixelBox& dst);
    static void bulkConvert(const void* src, PixelFormat srcFormat, void* dst, PixelFormat dstFormat,
                            std::uint32_t count);

    // IEEE 754 half floats; floatToHalf truncates, halfToFloat is exact.
    static std::uint16_t floatToHalf(float value);
    static float halfToFloat(std::uint16_t half);
};
}
