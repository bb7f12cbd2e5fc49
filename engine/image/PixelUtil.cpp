/*
 * Works out pixel sizes, answers flag queries and converts pixels between formats, driven by the
 * rows of the format description table. Small pixels described by masks are handled generically
 * from their row's bits, shifts and masks, and the other formats go through a switch on the
 * format. Packing and unpacking meet in four floats, so a change to the order PackColor writes
 * needs the same change in UnpackColor. BulkPixelConversion sits on top: it prefers plain copies
 * and fast paths and falls back to unpacking and packing pixel by pixel.
 */
#include "engine/image/PixelUtil.h"

#include "engine/image/PixelBoxWalk.h"
#include "engine/image/PixelFastPaths.h"
#include "engine/log/Log.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace ZEPH
{
namespace
{
// Sides, depth and bits that a file or a script gives multiply past 64 bits: such a size is held
// at the largest, which nothing can allocate, rather than wrapping to a small one that something can.
std::uint64_t heldBytes(unsigned __int128 bytes)
{
    // The comparison is made in 128 bits, so a product of 2^64 is held at 2^64 - 1, where a bare
    // cast would give 0.
    constexpr std::uint64_t Largest = std::numeric_limits<std::uint64_t>::max();
    return bytes > Largest ? Largest : static_cast<std::uint64_t>(bytes);
}

const PixelFormatDescription& pixelRow(PixelFormat format) { return PixelFormatDescription::get(format); }

// The packed path reads the pixel as one integer of 1 to 4 bytes. Every row with channel masks
// takes it, whether or not it carries PFF_PACKED (the R16, RG16, RGBA4 and RGBA5551 rows do not);
// the wide rows that carry PFF_PACKED (6 or 8 bytes, no masks) take their own conversions instead.
bool takesPackedPixelPath(const PixelFormatDescription& row, std::uint32_t bytes)
{
    // Either sign is enough: the mask brings in rows without the flag, and the flag brings in rows
    // whose first mask is zero.
    const bool packed = (row.flags & PFF_PACKED) != 0 || row.masks[0] != 0;
    return packed && bytes >= 1 && bytes <= 4;
}

std::uint32_t readPackedPixel(const std::uint8_t* src, std::uint32_t bytes)
{
    // Two- and four-byte pixels are read in the machine's byte order, but a three-byte pixel has
    // its first byte as the highest: 0x12, 0x34, 0x56 gives 0x123456 on any machine. The masks and
    // shifts of the three-byte rows depend on this.
    switch (bytes)
    {
    case 1:
        return src[0];
    case 2:
    {
        std::uint16_t value;
        // Copied rather than read through a cast pointer, because a pixel inside a byte buffer
        // need not be aligned for its integer type.
        std::memcpy(&value, src, 2);
        return value;
    }
    case 3:
        return (static_cast<std::uint32_t>(src[0]) << 16) | (static_cast<std::uint32_t>(src[1]) << 8) | src[2];
    case 4:
    {
        std::uint32_t value;
        std::memcpy(&value, src, 4);
        return value;
    }
    default:
        return 0;
    }
}

void writePackedPixel(std::uint32_t value, std::uint8_t* dest, std::uint32_t bytes)
{
    // The byte orders mirror readPackedPixel; if one changes without the other, a pixel no longer
    // survives being written and read back. 0x123456 is stored as 0x12, 0x34, 0x56.
    switch (bytes)
    {
    case 1:
        dest[0] = static_cast<std::uint8_t>(value);
        break;
    case 2:
    {
        const auto narrow = static_cast<std::uint16_t>(value);
        std::memcpy(dest, &narrow, 2);
        break;
    }
    case 3:
        dest[0] = static_cast<std::uint8_t>(value >> 16);
        dest[1] = static_cast<std::uint8_t>(value >> 8);
        dest[2] = static_cast<std::uint8_t>(value);
        break;
    case 4:
        std::memcpy(dest, &value, 4);
        break;
    default:
        break;
    }
}

// Times 2^bits, not 2^bits - 1: 0.5 in an 8-bit slot is 128.
std::uint64_t quantizePackedSlot(float c, std::uint32_t bits)
{
    // Held in 64 bits so that a 32-bit slot can have 2^32 here. For 0 bits it is 1, and every
    // input then yields 0, so a slot the format lacks adds nothing to the pixel.
    const std::uint64_t full = std::uint64_t{1} << bits;
    // The negated comparison also catches not-a-number, which would otherwise reach the cast
    // below, where the result is undefined.
    if (!(c > 0.0f))
        return 0;
    // Without this branch 1.0 would give 256 in an 8-bit slot, one more than it can hold; here it
    // gives 255.
    if (c >= 1.0f)
        return full - 1;
    return static_cast<std::uint64_t>(std::floor(static_cast<double>(c) * static_cast<double>(full)));
}

std::uint16_t quantize16(float c)
{
    if (!(c > 0.0f))
        return 0;
    if (c >= 1.0f)
        return 0xFFFF;
    // The same scaling as the packed slots, at 16 bits: 0.5 gives 32768, and the largest float
    // below 1 gives 65535, so the cast stays in range.
    return static_cast<std::uint16_t>(static_cast<double>(c) * 65536.0);
}

std::uint32_t quantize32(float c)
{
    if (!(c > 0.0f))
        return 0;
    if (c >= 1.0f)
        return 0xFFFFFFFFu;
    // The largest float below 1 is 1 - 2^-24, which gives 4294967040 and still fits in 32 bits.
    return static_cast<std::uint32_t>(static_cast<double>(c) * 4294967296.0);
}

// Truncation toward zero that saturates instead of overflowing (not a number gives 0).
std::int64_t truncateToInt64(float c)
{
    if (std::isnan(c))
        return 0;
    // The limit is 2^63. Converting a float that lies outside the target integer's range is
    // undefined, so both ends are answered before the cast.
    if (c >= 9.2233720368547758e18f)
        return INT64_MAX;
    if (c <= -9.2233720368547758e18f)
        return INT64_MIN;
    return static_cast<std::int64_t>(c);
}

std::int32_t truncateToInt32(float c)
{
    // Clamping happens on 64-bit integers because INT32_MAX has no exact float. 3000000000.0 comes
    // out as 2147483647.
    const std::int64_t wide = truncateToInt64(c);
    if (wide > INT32_MAX)
        return INT32_MAX;
    if (wide < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(wide);
}

template <typename T>
void storePixelValues(std::uint8_t* dest, const T* values, std::size_t count)
{
    std::memcpy(dest, values, sizeof(T) * count);
}

template <typename T>
T loadPixelValue(const std::uint8_t* src, std::size_t index)
{
    T value;
    std::memcpy(&value, src + index * sizeof(T), sizeof(T));
    return value;
}

void logNotImplemented(PixelFormat format)
{
    // Reached for formats that neither the packed path nor the switch covers. The callers then
    // leave their output as it was.
    ZEPH_LOG_ERROR("unpack from PixelFormat [%s] not implemented", pixelRow(format).name);
}

// 65537 / 2^32: about 1 / 65535, as the 16-bit normalised reads have always scaled.
constexpr float kUnorm16Scale = 1.5259022e-05f;
}

std::uint32_t PixelUtil::getNumElemBits(PixelFormat format)
{
    const PixelFormatDescription& row = pixelRow(format);
    return static_cast<std::uint32_t>(row.bits[0]) + row.bits[1] + row.bits[2] + row.bits[3];
}

// Rounds down to whole bytes. Loops step from pixel to pixel by this count, so it suits formats
// whose bits add up to a multiple of 8.
std::uint32_t PixelUtil::getNumElemBytes(PixelFormat format) { return getNumElemBits(format) / 8; }

std::uint32_t PixelUtil::getComponentCount(PixelFormat format) { return pixelRow(format).componentCount; }

String PixelUtil::getFormatName(PixelFormat format) { return pixelRow(format).name; }

std::uint32_t PixelUtil::getFlags(PixelFormat format) { return pixelRow(format).flags; }

bool PixelUtil::hasAlpha(PixelFormat format) { return (getFlags(format) & PFF_HASALPHA) != 0; }
bool PixelUtil::isCompressed(PixelFormat format) { return (getFlags(format) & PFF_COMPRESSED) != 0; }
bool PixelUtil::isDepth(PixelFormat format) { return (getFlags(format) & PFF_DEPTH) != 0; }
bool PixelUtil::isNormalized(PixelFormat format) { return (getFlags(format) & PFF_NORMALIZED) != 0; }
bool PixelUtil::isStencil(PixelFormat format) { return (getFlags(format) & PFF_STENCIL) != 0; }

std::uint64_t PixelUtil::getMemorySize(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                       PixelFormat format)
{
    if (isCompressed(format))
    {
        std::uint64_t blockBytes = 0;
        switch (format)
        {
        case PF_BC1_UNORM:
        case PF_BC1_UNORM_SRGB:
            blockBytes = 8;
            break;
        case PF_BC2_UNORM:
        case PF_BC2_UNORM_SRGB:
        case PF_BC3_UNORM:
        case PF_BC3_UNORM_SRGB:
        case PF_BC4_UNORM:
        case PF_BC4_UNORM_SRGB:
            blockBytes = 16;
            break;
        case PF_BC5_UNORM:
        case PF_BC5_UNORM_SRGB:
            blockBytes = 32;
            break;
        default:
            // A compressed format needs its own case above: without one its size is 0, and a bulk
            // copy of it copies nothing.
            return 0;
        }
        // Sides round up to whole 4 x 4 blocks, while depth counts as it is: 5 x 5 x 1 pixels make
        // 2 x 2 blocks, 32 bytes at 8 bytes a block. Adding 3 in 64 bits keeps a side near 2^32
        // from wrapping round to no blocks.
        return heldBytes(static_cast<unsigned __int128>((std::uint64_t{width} + 3) / 4) *
                         ((std::uint64_t{height} + 3) / 4) * depth * blockBytes);
    }
    // The shift binds more loosely than the products, so the bits of the whole box are multiplied
    // out first and divided by 8 once. A 24-bit format at 3 x 2 x 1 is 144 bits, 18 bytes. The
    // cast on the first factor makes the whole product 128 bits wide.
    return heldBytes(static_cast<unsigned __int128>(width) * getNumElemBits(format) * height * depth >> 3);
}

std::uint64_t PixelUtil::getMemorySizeShifted(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                              std::uint32_t shift, PixelFormat format)
{
    // C++ leaves a shift of a 64-bit value by 64 or more undefined, so that case is answered with
    // 0.
    return shift >= 64 ? 0 : getMemorySize(width, height, depth, format) >> shift;
}

std::uint64_t PixelUtil::getMipChainMemorySize(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                               std::uint32_t levels, PixelFormat format)
{
    // A level count of 0 is charged as one level.
    const std::uint32_t count = levels == 0 ? 1 : levels;
    const std::uint64_t first = getMemorySize(width, height, depth, format);
    std::uint64_t total = 0;
    std::uint64_t shift = 0;
    for (std::uint32_t i = 0; i < count && shift < 64; ++i)
    {
        // The shift grows by the level's index, running 0, 1, 3, 6, 10: four levels from 1024
        // bytes add up to 1024 + 512 + 128 + 16 = 1680. It reaches 66 at index 11, so the loop
        // ends there however large levels is.
        shift += i;
        if (shift >= 64)
            break;
        total += first >> shift;
    }
    return total;
}

void PixelUtil::PackColor(const Color& color, PixelFormat format, void* dest)
{
    PackColor(color.r, color.g, color.b, color.a, format, dest);
}

void PixelUtil::PackColor(float r, float g, float b, float a, PixelFormat format, void* dest)
{
    const PixelFormatDescription& row = pixelRow(format);
    const std::uint32_t bytes = getNumElemBytes(format);
    auto* out = static_cast<std::uint8_t*>(dest);
    if (takesPackedPixelPath(row, bytes))
    {
        // Slot i takes channel i in the order R, G, B, A, and the row's shift decides where it
        // lands. For an 8-bit slot at shift 16, 0.5 becomes 128 << 16, or 0x800000; the mask keeps
        // it from touching its neighbours.
        const float inputs[4] = {r, g, b, a};
        std::uint64_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= (quantizePackedSlot(inputs[i], row.bits[i]) << row.shifts[i]) & row.masks[i];
        writePackedPixel(static_cast<std::uint32_t>(value), out, bytes);
        return;
    }
    switch (format)
    {
    case PF_R16_FLOAT:
    {
        const std::uint16_t half = floatToHalf(r);
        storePixelValues(out, &half, 1);
        break;
    }
    case PF_RG16_FLOAT:
    {
        // Green comes first in memory and red second. UnpackColor reads index 0 as green, so the
        // two must change together.
        const std::uint16_t halves[2] = {floatToHalf(g), floatToHalf(r)};
        storePixelValues(out, halves, 2);
        break;
    }
    case PF_RGB16_UNORM:
    case PF_RGB16_SNORM:
    case PF_RGBA16_UNORM:
    case PF_RGBA16_SNORM:
    {
        // All four channels are computed, but componentCount decides how many are stored, so the
        // three-channel formats leave alpha out and do not write past their pixel.
        const std::uint16_t values[4] = {quantize16(r), quantize16(g), quantize16(b), quantize16(a)};
        storePixelValues(out, values, row.componentCount);
        break;
    }
    case PF_RGB16_UINT:
    case PF_RGB16_SINT:
    case PF_RGBA16_UINT:
    case PF_RGBA16_SINT:
    {
        // Narrowing keeps the low 16 bits, which lets signed and unsigned formats share the code:
        // -1.0 becomes 0xFFFF, which the signed read returns as -1. Larger values wrap, 65537.0 to
        // 1.
        const std::uint16_t values[4] = {
            static_cast<std::uint16_t>(truncateToInt64(r)), static_cast<std::uint16_t>(truncateToInt64(g)),
            static_cast<std::uint16_t>(truncateToInt64(b)), static_cast<std::uint16_t>(truncateToInt64(a))};
        storePixelValues(out, values, row.componentCount);
        break;
    }
    case PF_RGB16_FLOAT:
    case PF_RGBA16_FLOAT:
    {
        const std::uint16_t values[4] = {floatToHalf(r), floatToHalf(g), floatToHalf(b), floatToHalf(a)};
        storePixelValues(out, values, row.componentCount);
        break;
    }
    // Red first in memory, as the unpacking reads it.
    case PF_R32_FLOAT:
    case PF_RG32_FLOAT:
    case PF_RGB32_FLOAT:
    case PF_RGBA32_FLOAT:
    {
        const float values[4] = {r, g, b, a};
        storePixelValues(out, values, row.componentCount);
        break;
    }
    case PF_RGB32_UNORM:
    case PF_RGB32_SNORM:
    case PF_RGBA32_UNORM:
    case PF_RGBA32_SNORM:
    {
        const std::uint32_t values[4] = {quantize32(r), quantize32(g), quantize32(b), quantize32(a)};
        storePixelValues(out, values, row.componentCount);
        break;
    }
    case PF_RGB32_UINT:
    case PF_RGBA32_UINT:
    {
        // Going through a signed 64-bit value gives negatives a defined result: -1.0 becomes
        // 0xFFFFFFFF, where a direct cast to unsigned would be undefined.
        const std::uint32_t values[4] = {
            static_cast<std::uint32_t>(truncateToInt64(r)), static_cast<std::uint32_t>(truncateToInt64(g)),
            static_cast<std::uint32_t>(truncateToInt64(b)), static_cast<std::uint32_t>(truncateToInt64(a))};
        storePixelValues(out, values, row.componentCount);
        break;
    }
    case PF_RGB32_SINT:
    case PF_RGBA32_SINT:
    {
        const std::int32_t values[4] = {truncateToInt32(r), truncateToInt32(g), truncateToInt32(b),
                                        truncateToInt32(a)};
        storePixelValues(out, values, row.componentCount);
        break;
    }
    default:
        logNotImplemented(format);
        break;
    }
}

void PixelUtil::UnpackColor(Color* color, PixelFormat format, const void* src)
{
    UnpackColor(&color->r, &color->g, &color->b, &color->a, format, src);
}

void PixelUtil::UnpackColors(Color* colors, PixelFormat format, const void* src, std::uint32_t count)
{
    const auto* in = static_cast<const std::uint8_t*>(src);
    // The layouts of decoded pictures: the packed path's figures without its walk over the row.
    if (format == PF_RGBA8_UNORM || format == PF_BGRA8_UNORM)
    {
        // The shifts come from the row, so one loop serves both channel orders. The divisor must
        // stay that of the packed path in UnpackColor, or the same pixel would read differently
        // through the two functions.
        const PixelFormatDescription& row = pixelRow(format);
        for (std::uint32_t i = 0; i < count; ++i, in += 4)
        {
            const std::uint32_t value = readPackedPixel(in, 4);
            colors[i].r = static_cast<float>((value >> row.shifts[0]) & 0xFFu) / 255.0f;
            colors[i].g = static_cast<float>((value >> row.shifts[1]) & 0xFFu) / 255.0f;
            colors[i].b = static_cast<float>((value >> row.shifts[2]) & 0xFFu) / 255.0f;
            colors[i].a = static_cast<float>((value >> row.shifts[3]) & 0xFFu) / 255.0f;
        }
        return;
    }
    const std::uint32_t bytes = getNumElemBytes(format);
    for (std::uint32_t i = 0; i < count; ++i, in += bytes)
        UnpackColor(&colors[i], format, in);
}

void PixelUtil::UnpackColor(float* r, float* g, float* b, float* a, PixelFormat format, const void* src)
{
    const PixelFormatDescription& row = pixelRow(format);
    const std::uint32_t bytes = getNumElemBytes(format);
    const auto* in = static_cast<const std::uint8_t*>(src);
    if (takesPackedPixelPath(row, bytes))
    {
        const std::uint32_t value = readPackedPixel(in, bytes);
        float slots[4];
        for (int i = 0; i < 4; ++i)
        {
            // Division is by the largest stored value, so in 8 bits 255 reads as 1.0 and 128 as
            // about 0.502. An 8-bit value v survives a round trip, since v / 255 * 256 is v plus a
            // fraction that packing floors away. A slot of 0 bits skips the division, which would
            // be 0 / 0.
            const std::uint32_t bits = row.bits[i];
            slots[i] = bits == 0 ? 0.0f
                                 : static_cast<float>((value & row.masks[i]) >> row.shifts[i]) /
                                       static_cast<float>((std::uint64_t{1} << bits) - 1);
        }
        if ((row.flags & PFF_LUMINANCE) != 0)
            *r = *g = *b = slots[0];
        else
        {
            *r = slots[0];
            *g = slots[1];
            *b = slots[2];
        }
        *a = (row.flags & PFF_HASALPHA) != 0 ? slots[3] : 1.0f;
        return;
    }
    // Alpha starts at 1 so that three-channel formats, which fill just the first three values,
    // come out opaque.
    float values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const std::uint32_t count = row.componentCount;
    switch (format)
    {
    case PF_R16_FLOAT:
        *r = *g = *b = halfToFloat(loadPixelValue<std::uint16_t>(in, 0));
        *a = 1.0f;
        return;
    case PF_RG16_FLOAT:
        *g = halfToFloat(loadPixelValue<std::uint16_t>(in, 0));
        *r = *b = halfToFloat(loadPixelValue<std::uint16_t>(in, 1));
        *a = 1.0f;
        return;
    case PF_R32_FLOAT:
        *r = *g = *b = loadPixelValue<float>(in, 0);
        *a = 1.0f;
        return;
    case PF_RG32_FLOAT:
        *r = loadPixelValue<float>(in, 0);
        *g = *b = loadPixelValue<float>(in, 1);
        *a = 1.0f;
        return;
    case PF_RGB16_UNORM:
    case PF_RGBA16_UNORM:
        for (std::uint32_t i = 0; i < count; ++i)
            values[i] = static_cast<float>(loadPixelValue<std::uint16_t>(in, i)) * kUnorm16Scale;
        break;
    case PF_RGB16_SNORM:
    case PF_RGBA16_SNORM:
        for (std::uint32_t i = 0; i < count; ++i)
            values[i] = static_cast<float>(loadPixelValue<std::int16_t>(in, i)) * kUnorm16Scale;
        break;
    case PF_RGB16_UINT:
    case PF_RGBA16_UINT:
        for (std::uint32_t i = 0; i < count; ++i)
            values[i] = static_cast<float>(loadPixelValue<std::uint16_t>(in, i));
        break;
    case PF_RGB16_SINT:
    case PF_RGBA16_SINT:
        for (std::uint32_t i = 0; i < count; ++i)
            values[i] = static_cast<float>(loadPixelValue<std::int16_t>(in, i));
        break;
    case PF_RGB16_FLOAT:
    case PF_RGBA16_FLOAT:
        for (std::uint32_t i = 0; i < count; ++i)
            values[i] = halfToFloat(loadPixelValue<std::uint16_t>(in, i));
        break;
    case PF_RGB32_FLOAT:
    case PF_RGBA32_FLOAT:
        for (std::uint32_t i = 0; i < count; ++i)
            values[i] = loadPixelValue<float>(in, i);
        break;
    case PF_RGB32_UNORM:
    case PF_RGB32_SNORM:
    case PF_RGBA32_UNORM:
    case PF_RGBA32_SNORM:
        // Divided in double because 4294967295 has no exact float; the rounding to float then
        // happens once, on the quotient.
        for (std::uint32_t i = 0; i < count; ++i)
            values[i] = static_cast<float>(static_cast<double>(loadPixelValue<std::uint32_t>(in, i)) / 4294967295.0);
        break;
    case PF_RGB32_UINT:
    case PF_RGBA32_UINT:
        // A float keeps 24 significant bits, so larger integers lose their low ones: 16777217
        // reads as 16777216.
        for (std::uint32_t i = 0; i < count; ++i)
            values[i] = static_cast<float>(loadPixelValue<std::uint32_t>(in, i));
        break;
    case PF_RGB32_SINT:
    case PF_RGBA32_SINT:
        for (std::uint32_t i = 0; i < count; ++i)
            values[i] = static_cast<float>(loadPixelValue<std::int32_t>(in, i));
        break;
    default:
        // Returns before the outputs are written, so the caller's variables keep the values they
        // had.
        logNotImplemented(format);
        return;
    }
    *r = values[0];
    *g = values[1];
    *b = values[2];
    *a = values[3];
}

// Routes are tried from special to general: compressed data, differing formats (fast path, then
// pixel by pixel), tightly packed boxes in one copy, and last a copy row by row. Extents are taken
// from src throughout the copies, and nothing compares them with dst.
void PixelUtil::BulkPixelConversion(const PixelBox& src, const PixelBox& dst)
{
    if (isCompressed(src.format) || isCompressed(dst.format))
    {
        if (src.format != dst.format)
        {
            ZEPH_LOG_ERROR("This method can not be used to compress or decompress images");
            return;
        }
        // Blocks are copied as one run from the start of both buffers; the boxes' offsets and
        // pitches play no part here.
        std::memcpy(dst.data, src.data,
                    static_cast<std::size_t>(getMemorySize(src.getWidth(), src.getHeight(), src.getDepth(), src.format)));
        return;
    }
    if (src.format != dst.format)
    {
        // True means the pair of formats has been converted in full; on false the general walk
        // below does the work.
        if (PixelFastPaths::optimizedConversion(src, dst))
            return;
        const PixelFormat srcFormat = src.format;
        const PixelFormat dstFormat = dst.format;
        walkPixelBoxes(src, getNumElemBytes(srcFormat), dst, getNumElemBytes(dstFormat),
                       [srcFormat, dstFormat](const std::uint8_t* s, std::uint8_t* d) {
                           // Starting from opaque black gives PackColor defined input even when
                           // UnpackColor does not support the source format and writes nothing.
                           float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
                           UnpackColor(&r, &g, &b, &a, srcFormat, s);
                           PackColor(r, g, b, a, dstFormat, d);
                       });
        return;
    }
    if (src.isConsecutive() && dst.isConsecutive())
    {
        std::memcpy(dst.data, src.data,
                    static_cast<std::size_t>(getMemorySize(src.getWidth(), src.getHeight(), src.getDepth(), src.format)));
        return;
    }
    const std::size_t pixelBytes = getNumElemBytes(src.format);
    const std::size_t rowBytes = pixelBytes * src.getWidth();
    const auto* s = static_cast<const std::uint8_t*>(src.data);
    auto* d = static_cast<std::uint8_t*>(dst.data);
    for (std::uint32_t z = 0; z < src.getDepth(); ++z)
    {
        for (std::uint32_t y = 0; y < src.getHeight(); ++y)
        {
            // Pitches count pixels, not bytes, so pixelBytes multiplies the whole sum. With 4-byte
            // pixels, left 2, top 1 and a row pitch of 10, the first row starts at 4 * (2 + 10) =
            // 48. Widening top and front to size_t first keeps the products out of 32-bit
            // arithmetic.
            const std::size_t srcOffset =
                pixelBytes * (src.left + (std::size_t{src.top} + y) * src.rowPitch + (std::size_t{src.front} + z) * src.slicePitch);
            const std::size_t dstOffset =
                pixelBytes * (dst.left + (std::size_t{dst.top} + y) * dst.rowPitch + (std::size_t{dst.front} + z) * dst.slicePitch);
            // Copies just the box's width, so destination pixels to either side of the box keep
            // their contents.
            std::memcpy(d + dstOffset, s + srcOffset, rowBytes);
        }
    }
}

void PixelUtil::bulkConvert(const void* src, PixelFormat srcFormat, void* dst, PixelFormat dstFormat,
                            std::uint32_t count)
{
    // Treats the run as a box one row high. The const_cast is there because PixelBox takes a plain
    // void*; this box is passed as the source.
    const PixelBox srcBox(count, 1, 1, srcFormat, const_cast<void*>(src));
    const PixelBox dstBox(count, 1, 1, dstFormat, dst);
    BulkPixelConversion(srcBox, dstBox);
}

std::uint16_t PixelUtil::floatToHalf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const std::uint32_t sign = (bits >> 16) & 0x8000;
    // Rebiases the exponent from 127 to 15, hence 112. For 1.0 the stored 127 becomes 15, and the
    // result is 15 << 10 = 0x3C00.
    const std::int32_t exponent = static_cast<std::int32_t>((bits >> 23) & 0xFF) - 112;
    const std::uint32_t mantissa = bits & 0x7FFFFF;
    if (exponent <= 0)
    {
        // Magnitudes below 2^-25 give zero, and their sign is dropped.
        if (exponent < -10)
            return 0;
        // Too small for a normal half: the implicit leading one is made explicit and shifted into
        // the fraction. 2^-24 has exponent -9 here, so 0x800000 >> 10 >> 13 leaves 1, the smallest
        // denormal.
        return static_cast<std::uint16_t>(sign | (((mantissa | 0x800000) >> (1 - exponent)) >> 13));
    }
    if (exponent == 255 - 112)
    {
        if (mantissa == 0)
            return static_cast<std::uint16_t>(sign | 0x7C00);
        // Not-a-number must keep a nonzero fraction, or it would turn into infinity; if the top
        // ten bits are all zero, the lowest is set instead.
        const std::uint32_t payload = mantissa >> 13;
        return static_cast<std::uint16_t>(sign | 0x7C00 | payload | (payload == 0 ? 1 : 0));
    }
    // Too large for a half becomes infinity: 65536.0 arrives with exponent 31. 65535.0 has 30 and
    // truncates to 65504, the largest finite half.
    if (exponent > 30)
        return static_cast<std::uint16_t>(sign | 0x7C00);
    return static_cast<std::uint16_t>(sign | (static_cast<std::uint32_t>(exponent) << 10) | (mantissa >> 13));
}

float PixelUtil::halfToFloat(std::uint16_t half)
{
    const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000) << 16;
    std::uint32_t exponent = (half >> 10) & 0x1F;
    std::uint32_t mantissa = half & 0x3FF;
    std::uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            // A denormal: shift the fraction up until its leading one is the implicit bit.
            exponent = 127 - 14;
            // Ends because the fraction is not zero here. For 0x0001 it shifts ten times, taking
            // the exponent from 113 to 103, which is 2^-24.
            while ((mantissa & 0x400) == 0)
            {
                mantissa <<= 1;
                --exponent;
            }
            // The leading one is implicit in a normal float, so it is removed before the fraction
            // is placed.
            mantissa &= 0x3FF;
            bits = sign | (exponent << 23) | (mantissa << 13);
        }
    }
    else if (exponent == 31)
        bits = sign | 0x7F800000 | (mantissa << 13);
    else
        bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
}
