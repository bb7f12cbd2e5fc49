/*
 * Checks PixelUtil's format table, size arithmetic, colour packing, half-float conversion and bulk
 * copies against fixed tables, byte patterns and a slower reference path. The colour tests
 * establish what PackColor and UnpackColor do for one pixel, and convertPixelByPixel then chains
 * those two calls to give the result that bulkConvert and BulkPixelConversion are compared with.
 * Buffers and colours are often prefilled with a marker value, so a byte or channel that was left
 * alone can be told from one that was written. Expected multi-byte values are spelled out in
 * memory order for a little-endian machine. Tests that count log messages compare with a count
 * taken beforehand, since the captured log may already hold the same text.
 */
#include "engine/image/PixelUtil.h"

#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace ZEPH
{
namespace
{
// One expected row of the format table. The position of a row matters as well as its content,
// because the test requires the row index to equal the enum value.
struct FormatRow
{
    PixelFormat format;
    const char* name;
    // Whole bytes per pixel, so a format of less than one byte per pixel has 0 here: PF_BC1_UNORM
    // takes 4 bits. Sizes of such formats have to come from the bit count or from getMemorySize.
    std::uint32_t bytes;
    std::uint32_t flags;
    std::uint32_t components;
};

// Every format: name, bytes per pixel, flags and component count as the table gives them.
const FormatRow kFormatRows[] = {
    {PF_UNKNOWN, "PF_UNKNOWN", 0, 0x00, 0},
    {PF_R8_UNORM, "PF_R8_UNORM", 1, 0x61, 1},
    {PF_R8_SNORM, "PF_R8_SNORM", 1, 0x61, 1},
    {PF_R8_UINT, "PF_R8_UINT", 1, 0x60, 1},
    {PF_R8_SINT, "PF_R8_SINT", 1, 0x60, 1},
    {PF_A8_UNORM, "PF_A8_UNORM", 1, 0x23, 1},
    {PF_RG8_UNORM, "PF_RG8_UNORM", 2, 0x21, 2},
    {PF_RG8_SNORM, "PF_RG8_SNORM", 2, 0x21, 2},
    {PF_RG8_UINT, "PF_RG8_UINT", 2, 0x20, 2},
    {PF_RG8_SINT, "PF_RG8_SINT", 2, 0x20, 2},
    {PF_RGB8_UNORM, "PF_RGB8_UNORM", 3, 0x21, 3},
    {PF_RGB8_SNORM, "PF_RGB8_SNORM", 3, 0x21, 3},
    {PF_RGB8_UINT, "PF_RGB8_UINT", 3, 0x20, 3},
    {PF_RGB8_SINT, "PF_RGB8_SINT", 3, 0x20, 3},
    {PF_BGR8_UNORM, "PF_BGR8_UNORM", 3, 0x21, 3},
    {PF_RGBA8_UNORM, "PF_RGBA8_UNORM", 4, 0x23, 4},
    {PF_RGBA8_SNORM, "PF_RGBA8_SNORM", 4, 0x23, 4},
    {PF_RGBA8_UINT, "PF_RGBA8_UINT", 4, 0x22, 4},
    {PF_RGBA8_SINT, "PF_RGBA8_SINT", 4, 0x22, 4},
    {PF_BGRA8_UNORM, "PF_BGRA8_UNORM", 4, 0x23, 4},
    {PF_R16_UNORM, "PF_R16_UNORM", 2, 0x41, 1},
    {PF_R16_SNORM, "PF_R16_SNORM", 2, 0x41, 1},
    {PF_R16_UINT, "PF_R16_UINT", 2, 0x40, 1},
    {PF_R16_SINT, "PF_R16_SINT", 2, 0x40, 1},
    {PF_R16_FLOAT, "PF_R16_FLOAT", 2, 0x48, 1},
    {PF_RG16_UNORM, "PF_RG16_UNORM", 4, 0x01, 2},
    {PF_RG16_SNORM, "PF_RG16_SNORM", 4, 0x01, 2},
    {PF_RG16_UINT, "PF_RG16_UINT", 4, 0x00, 2},
    {PF_RG16_SINT, "PF_RG16_SINT", 4, 0x20, 2},
    {PF_RG16_FLOAT, "PF_RG16_FLOAT", 4, 0x08, 2},
    {PF_RGB16_UNORM, "PF_RGB16_UNORM", 6, 0x01, 3},
    {PF_RGB16_SNORM, "PF_RGB16_SNORM", 6, 0x01, 3},
    {PF_RGB16_UINT, "PF_RGB16_UINT", 6, 0x00, 3},
    {PF_RGB16_SINT, "PF_RGB16_SINT", 6, 0x20, 3},
    {PF_RGB16_FLOAT, "PF_RGB16_FLOAT", 6, 0x08, 3},
    {PF_RGBA16_UNORM, "PF_RGBA16_UNORM", 8, 0x03, 4},
    {PF_RGBA16_SNORM, "PF_RGBA16_SNORM", 8, 0x03, 4},
    {PF_RGBA16_UINT, "PF_RGBA16_UINT", 8, 0x22, 4},
    {PF_RGBA16_SINT, "PF_RGBA16_SINT", 8, 0x22, 4},
    {PF_RGBA16_FLOAT, "PF_RGBA16_FLOAT", 8, 0x0A, 4},
    {PF_R32_UNORM, "PF_R32_UNORM", 4, 0x01, 1},
    {PF_R32_SNORM, "PF_R32_SNORM", 4, 0x01, 1},
    {PF_R32_UINT, "PF_R32_UINT", 4, 0x00, 1},
    {PF_R32_SINT, "PF_R32_SINT", 4, 0x00, 1},
    {PF_R32_FLOAT, "PF_R32_FLOAT", 4, 0x08, 1},
    {PF_RG32_UNORM, "PF_RG32_UNORM", 8, 0x01, 2},
    {PF_RG32_SNORM, "PF_RG32_SNORM", 8, 0x01, 2},
    {PF_RG32_UINT, "PF_RG32_UINT", 8, 0x00, 2},
    {PF_RG32_SINT, "PF_RG32_SINT", 8, 0x00, 2},
    {PF_RG32_FLOAT, "PF_RG32_FLOAT", 8, 0x08, 2},
    {PF_RGB32_UNORM, "PF_RGB32_UNORM", 12, 0x01, 3},
    {PF_RGB32_SNORM, "PF_RGB32_SNORM", 12, 0x01, 3},
    {PF_RGB32_UINT, "PF_RGB32_UINT", 12, 0x00, 3},
    {PF_RGB32_SINT, "PF_RGB32_SINT", 12, 0x00, 3},
    {PF_RGB32_FLOAT, "PF_RGB32_FLOAT", 12, 0x08, 3},
    {PF_RGBA32_UNORM, "PF_RGBA32_UNORM", 16, 0x03, 4},
    {PF_RGBA32_SNORM, "PF_RGBA32_SNORM", 16, 0x03, 4},
    {PF_RGBA32_UINT, "PF_RGBA32_UINT", 16, 0x02, 4},
    {PF_RGBA32_SINT, "PF_RGBA32_SINT", 16, 0x02, 4},
    {PF_RGBA32_FLOAT, "PF_RGBA32_FLOAT", 16, 0x0A, 4},
    {PF_RGBA4_UNORM, "PF_RGBA4_UNORM", 2, 0x03, 4},
    {PF_RGBA5_5_5_1_UNORM, "PF_RGBA5_5_5_1_UNORM", 2, 0x03, 4},
    {PF_D16_UNORM, "PF_D16_UNORM", 2, 0x31, 1},
    {PF_D24_UNORM, "PF_D24_UNORM", 3, 0x31, 1},
    {PF_D24_UNORM_S8_UINT, "PF_D24_UNORM_S8_UINT", 3, 0x91, 2},
    {PF_D32_FLOAT, "PF_D32_FLOAT", 4, 0x18, 1},
    {PF_D16_UNORM_OES, "PF_D16_UNORM_OES", 2, 0x31, 1},
    {PF_BC1_UNORM, "PF_BC1_UNORM", 0, 0x07, 1},
    {PF_BC1_UNORM_SRGB, "PF_BC1_UNORM_SRGB", 0, 0x07, 1},
    {PF_BC2_UNORM, "PF_BC2_UNORM", 1, 0x07, 1},
    {PF_BC2_UNORM_SRGB, "PF_BC2_UNORM_SRGB", 1, 0x07, 1},
    {PF_BC3_UNORM, "PF_BC3_UNORM", 1, 0x07, 1},
    {PF_BC3_UNORM_SRGB, "PF_BC3_UNORM_SRGB", 1, 0x07, 1},
    {PF_BC4_UNORM, "PF_BC4_UNORM", 1, 0x07, 1},
    {PF_BC4_UNORM_SRGB, "PF_BC4_UNORM_SRGB", 1, 0x07, 1},
    {PF_BC5_UNORM, "PF_BC5_UNORM", 2, 0x07, 1},
    {PF_BC5_UNORM_SRGB, "PF_BC5_UNORM_SRGB", 2, 0x07, 1},
};

// Walks the rows in enum order and checks each lookup, then each flag predicate against the row's
// own flag bits. A new format needs a row at the index of its enum value, or the count and order
// checks fail.
TEST(PixelUtil, EveryFormatHasItsNameSizeFlagsAndComponents)
{
    // ASSERT rather than EXPECT: with a differing count the row-by-row comparison below would not
    // cover the enum. Equal counts together with the index check in the loop mean that no format
    // is skipped or listed twice.
    ASSERT_EQ(std::size(kFormatRows), std::size_t{PF_COUNT});
    for (std::size_t i = 0; i < std::size(kFormatRows); ++i)
    {
        const FormatRow& row = kFormatRows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.format, static_cast<PixelFormat>(i));
        EXPECT_EQ(PixelUtil::getFormatName(row.format), row.name);
        EXPECT_EQ(PixelUtil::getNumElemBytes(row.format), row.bytes);
        EXPECT_EQ(PixelUtil::getFlags(row.format), row.flags);
        EXPECT_EQ(PixelUtil::getComponentCount(row.format), row.components);
        // The predicates are derived from the expected flags instead of having columns of their
        // own, so a predicate that tests the wrong bit fails even when getFlags is right.
        EXPECT_EQ(PixelUtil::hasAlpha(row.format), (row.flags & PFF_HASALPHA) != 0);
        EXPECT_EQ(PixelUtil::isCompressed(row.format), (row.flags & PFF_COMPRESSED) != 0);
        EXPECT_EQ(PixelUtil::isDepth(row.format), (row.flags & PFF_DEPTH) != 0);
        EXPECT_EQ(PixelUtil::isNormalized(row.format), (row.flags & PFF_NORMALIZED) != 0);
        EXPECT_EQ(PixelUtil::isStencil(row.format), (row.flags & PFF_STENCIL) != 0);
    }
    EXPECT_EQ(sizeof(PixelFormat), 2u);
    EXPECT_EQ(PixelUtil::getNumElemBits(PF_D24_UNORM_S8_UINT), 24u);
    // The byte count of this format is 0 in the table, so the bit count is the only per-pixel size
    // that says anything about it.
    EXPECT_EQ(PixelUtil::getNumElemBits(PF_BC1_UNORM), 4u);
    EXPECT_EQ(PixelUtil::getNumElemBits(PF_BC4_UNORM), 8u);
    EXPECT_EQ(PixelUtil::getNumElemBits(PF_BC5_UNORM), 16u);
}

// Covers block rounding, empty boxes and counts beyond 32 and 64 bits, then the shifted and mip
// chain variants.
TEST(PixelUtil, MemorySizes)
{
    struct Case
    {
        std::uint32_t width, height, depth;
        PixelFormat format;
        std::uint64_t bytes;
    };
    // Block formats round each side up to whole 4 x 4 blocks: 5 x 5 in BC1 takes 2 x 2 blocks of 8
    // bytes, 32 in all, and a single BC3 pixel still takes 16. A zero side gives 0 bytes. The 2^30
    // x 2^30 case has 2^60 pixels of 4 bytes, so its 2^62 bytes fit in 64 bits although its 2^65
    // bits do not; an intermediate bit count in 64 bits would spoil it. With 2^31 a side the bytes
    // themselves reach 2^64, and UINT64_MAX is expected.
    const Case cases[] = {
        {5, 5, 1, PF_BC1_UNORM, 32},
        {4, 4, 1, PF_BC5_UNORM, 32},
        {4, 4, 1, PF_BC4_UNORM, 16},
        {4, 4, 1, PF_BC2_UNORM_SRGB, 16},
        {1, 1, 1, PF_BC3_UNORM, 16},
        {3, 1, 1, PF_RGB8_UNORM, 9},
        {1, 1, 1, PF_D24_UNORM_S8_UINT, 3},
        {2, 3, 4, PF_RGBA32_FLOAT, 384},
        {0, 7, 1, PF_RGBA8_UNORM, 0},
        // The shadow bake's depth map: its bit count passes 32 bits on the way.
        {16384, 16384, 1, PF_D32_FLOAT, 1ull << 30},
        {65536, 65536, 1, PF_RGBA8_UNORM, 1ull << 34},
        // Past 64 bits (a sky box size a script gives, 2^31 a side) the largest count, not a wrap.
        {1u << 31, 1u << 31, 1, PF_RGBA8_UNORM, UINT64_MAX},
        {1u << 30, 1u << 30, 1, PF_RGBA8_UNORM, 1ull << 62},
        {1u << 31, 1u << 31, 2, PF_RGBA8_UNORM, UINT64_MAX},
        {UINT32_MAX, UINT32_MAX, UINT32_MAX, PF_BC5_UNORM, UINT64_MAX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(PixelUtil::getFormatName(c.format) + " " + std::to_string(c.width).c_str());
        EXPECT_EQ(PixelUtil::getMemorySize(c.width, c.height, c.depth, c.format), c.bytes);
        // A box built from the same extents and format has to report the same size, including the
        // saturated values.
        EXPECT_EQ(PixelBox(c.width, c.height, c.depth, c.format).getMemorySize(), c.bytes);
    }
    // 65536 x 65536 pixels of 4 bytes are 2^34 bytes, beyond what 32 bits can hold.
    EXPECT_FALSE(PixelUtil::fitsIn32Bits(PixelUtil::getMemorySize(65536, 65536, 1, PF_RGBA8_UNORM)));
    // The shift applies to the total and not to each side: 16 x 16 x 4 is 1024 bytes, and 1024 >>
    // 2 is 256. Halving both sides twice would give 64.
    EXPECT_EQ(PixelUtil::getMemorySizeShifted(16, 16, 1, 2, PF_RGBA8_UNORM), 256u);

    const std::uint64_t s = PixelUtil::getMemorySize(64, 64, 1, PF_RGBA8_UNORM);
    // A mip count of 0 is treated like 1: the top level is counted in both cases.
    EXPECT_EQ(PixelUtil::getMipChainMemorySize(64, 64, 1, 0, PF_RGBA8_UNORM), s);
    EXPECT_EQ(PixelUtil::getMipChainMemorySize(64, 64, 1, 1, PF_RGBA8_UNORM), s);
    EXPECT_EQ(PixelUtil::getMipChainMemorySize(64, 64, 1, 3, PF_RGBA8_UNORM), s + s / 2 + s / 8);
    EXPECT_EQ(PixelUtil::getMipChainMemorySize(64, 64, 1, 4, PF_RGBA8_UNORM), s + s / 2 + s / 8 + s / 64);
}

// Packs one colour and returns just the bytes that make up a pixel of the format. The buffer holds
// 16 bytes, the size of the largest pixel in the format table, and starts as 0xCD, so a byte that
// PackColor leaves out shows up as 0xCD in the comparison.
std::vector<std::uint8_t> packed(float r, float g, float b, float a, PixelFormat format)
{
    std::vector<std::uint8_t> bytes(16, 0xCD);
    PixelUtil::PackColor(r, g, b, a, format, bytes.data());
    bytes.resize(PixelUtil::getNumElemBytes(format));
    return bytes;
}

// Pins the exact bytes per format, including the channel order in memory and the treatment of
// values out of range.
TEST(PixelUtil, PackColorTable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        PixelFormat format;
        float r, g, b, a;
        std::vector<std::uint8_t> bytes;
    };
    // Normalized channels are clamped and rounded: 0.5 of 255 is 127.5 and gives 128, 0.25 gives
    // 63.75 and so 64, while negative values and NaN give 0. PF_R8_SINT and PF_RG16_SINT scale in
    // the same way, but PF_RGBA16_UINT and PF_RGB32_SINT take the number itself and cut the
    // fraction: 3.9 becomes 3 and -2.5 becomes -2. There 1e20 stops at 0x7FFFFFFF and NaN is 0.
    // The two-channel 16-bit formats store green before red, and PF_D24_UNORM puts its high byte
    // first, so 0.5 is 80 00 00.
    const Case cases[] = {
        {PF_R8_UNORM, 0.5f, 0, 0, 0, {128}},
        {PF_R8_UNORM, 1.0f, 0, 0, 0, {255}},
        {PF_R8_UNORM, -0.25f, 0, 0, 0, {0}},
        {PF_R8_UNORM, nan, 0, 0, 0, {0}},
        {PF_R8_SINT, 0.5f, 0, 0, 0, {128}},
        {PF_A8_UNORM, 1.0f, 1.0f, 1.0f, 0.25f, {64}},
        {PF_RG8_UNORM, 1.0f, 0.5f, 0, 0, {0xFF, 0x80}},
        {PF_RGB8_UNORM, 1.0f, 0.5f, 0.0f, 1.0f, {0xFF, 0x80, 0x00}},
        {PF_BGR8_UNORM, 1.0f, 0.5f, 0.0f, 1.0f, {0x00, 0x80, 0xFF}},
        {PF_RGBA8_UNORM, 1.0f, 0.5f, 0.0f, 1.0f, {0xFF, 0x80, 0x00, 0xFF}},
        {PF_BGRA8_UNORM, 1.0f, 0.5f, 0.0f, 0.5f, {0x00, 0x80, 0xFF, 0x80}},
        {PF_R16_UNORM, 0.5f, 0, 0, 0, {0x00, 0x80}},
        {PF_RG16_SINT, 1.0f, 0.5f, 0, 0, {0x00, 0x80, 0xFF, 0xFF}},
        {PF_D24_UNORM, 0.5f, 0, 0, 0, {0x80, 0x00, 0x00}},
        {PF_R16_FLOAT, 1.0f, 0, 0, 0, {0x00, 0x3C}},
        {PF_RG16_FLOAT, 1.0f, -2.0f, 0, 0, {0x00, 0xC0, 0x00, 0x3C}},
        {PF_RGB16_UNORM, 1.0f, 0.5f, -1.0f, 0, {0xFF, 0xFF, 0x00, 0x80, 0x00, 0x00}},
        {PF_RGBA16_UINT, 3.9f, 65535.0f, 0.0f, 2.0f, {0x03, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x02, 0x00}},
        {PF_RGB32_SINT, -2.5f, 1e20f, nan, 0, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}},
        {PF_RGB32_UNORM, 0.5f, 1.0f, 0.0f, 0, {0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(PixelUtil::getFormatName(c.format));
        EXPECT_EQ(packed(c.r, c.g, c.b, c.a, c.format), c.bytes);
    }
}

// The reverse direction, from fixed bytes to a colour, including the values given to channels the
// format does not have.
TEST(PixelUtil, UnpackColorTable)
{
    struct Case
    {
        PixelFormat format;
        std::vector<std::uint8_t> bytes;
        Color expected;
    };
    // One step of a 16-bit channel, 1 / 65535. The signed 16-bit row uses the same step, so 0x7FFF
    // is expected as 32767 / 65535, about 0.5.
    const float unorm16 = 1.5259022e-05f;
    // Missing channels are filled differently per format. PF_R8_UNORM and PF_R16_FLOAT repeat red
    // in green and blue, PF_RG16_FLOAT repeats red in blue only, and PF_RG8_UNORM and PF_D16_UNORM
    // leave the others at 0. Alpha is 1 where the format has none, and PF_A8_UNORM gives black
    // with its alpha: 51 / 255 is 0.2. The 32-bit integer formats return the plain number, so 7
    // stays 7.0.
    const Case cases[] = {
        {PF_RGBA8_UNORM, {0xFF, 0x80, 0x00, 0xFF}, {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
        {PF_BGRA8_UNORM, {0x00, 0x80, 0xFF, 0x40}, {1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f}},
        {PF_R8_UNORM, {200}, {200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1.0f}},
        {PF_A8_UNORM, {51}, {0.0f, 0.0f, 0.0f, 0.2f}},
        {PF_RG8_UNORM, {255, 51}, {1.0f, 0.2f, 0.0f, 1.0f}},
        {PF_RGB8_UNORM, {10, 20, 30}, {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f}},
        {PF_D16_UNORM, {0xFF, 0xFF}, {1.0f, 0.0f, 0.0f, 1.0f}},
        {PF_R16_FLOAT, {0x00, 0xC0}, {-2.0f, -2.0f, -2.0f, 1.0f}},
        {PF_RG16_FLOAT, {0x00, 0x3C, 0x00, 0xC0}, {-2.0f, 1.0f, -2.0f, 1.0f}},
        {PF_RGB16_UNORM, {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}, {65535 * unorm16, 0.0f, unorm16, 1.0f}},
        {PF_RGBA16_SNORM, {0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0x7F}, {-unorm16, 0.0f, 0.0f, 32767 * unorm16}},
        {PF_RGB32_UINT, {7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, {7.0f, 4294967295.0f, 0.0f, 1.0f}},
        {PF_RGBA32_SINT, {0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {-2.0f, 1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(PixelUtil::getFormatName(c.format));
        // Starts at 9, which no case expects, so a channel that UnpackColor does not write fails
        // the comparison.
        Color color(9.0f, 9.0f, 9.0f, 9.0f);
        PixelUtil::UnpackColor(&color, c.format, c.bytes.data());
        EXPECT_FLOAT_EQ(color.r, c.expected.r);
        EXPECT_FLOAT_EQ(color.g, c.expected.g);
        EXPECT_FLOAT_EQ(color.b, c.expected.b);
        EXPECT_FLOAT_EQ(color.a, c.expected.a);
    }
}

// The formats of 16-bit channels and the packed 16-bit ones, in bulk both ways: the channels
// the format has come back, alpha kept where there is one, a missing one 0 (alpha 1).
TEST(PixelUtil, SixteenBitChannelsAndPackedPixelsConvertInBulkBothWays)
{
    // Two RGBA8 pixels that between them hold 0, 255 and values in the middle. The alpha of 128 in
    // the second pixel tells a kept alpha from one replaced by 255.
    const std::uint8_t rgba[8] = {0, 51, 102, 255, 255, 204, 0, 128};
    struct Case
    {
        PixelFormat format;
        bool alpha;
        std::uint32_t channels;
        int tolerance;
    };
    // The tolerance follows the precision of the format. Four bits step by 17 in a byte, so
    // rounding is off by at most 8.5, hence 9; the single alpha bit of PF_RGBA5_5_5_1_UNORM can
    // move 128 to 0, hence 128. A tolerance of 255 accepts any byte, which leaves those formats to
    // the non-zero count below. PF_RG16_FLOAT would not fit the rule used here, because its blue
    // comes back as a copy of red.
    const Case cases[] = {{PF_RG16_UNORM, false, 2, 1},       {PF_RG16_UINT, false, 2, 255},
                          {PF_RGB16_UNORM, false, 3, 1},      {PF_RGBA16_UNORM, true, 4, 1},
                          {PF_RGBA16_SNORM, true, 4, 255},    {PF_RGB16_FLOAT, false, 3, 1},
                          {PF_RGBA16_FLOAT, true, 4, 1},      {PF_RGBA4_UNORM, true, 4, 9},
                          {PF_RGBA5_5_5_1_UNORM, true, 4, 128}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(PixelUtil::getFormatName(c.format));
        EXPECT_EQ(PixelUtil::hasAlpha(c.format), c.alpha);
        std::vector<std::uint8_t> wide(2 * PixelUtil::getNumElemBytes(c.format), 0xEE);
        PixelUtil::bulkConvert(rgba, PF_RGBA8_UNORM, wide.data(), c.format, 2);
        std::uint8_t back[8] = {};
        PixelUtil::bulkConvert(wide.data(), c.format, back, PF_RGBA8_UNORM, 2);
        int nonZero = 0;
        for (std::uint32_t pixel = 0; pixel < 2; ++pixel)
            for (std::uint32_t channel = 0; channel < 4; ++channel)
            {
                SCOPED_TRACE(pixel * 4 + channel);
                // A channel the format stores is compared with the source, a missing colour
                // channel with 0 and a missing alpha with 255. For PF_RG16_UNORM the second pixel,
                // 255 204 0 128, is thus expected back as 255 204 0 255.
                const std::uint8_t expected =
                    channel < c.channels && (channel < 3 || c.alpha) ? rgba[pixel * 4 + channel] : channel == 3 ? 255 : 0;
                EXPECT_NEAR(back[pixel * 4 + channel], expected, c.tolerance);
                // Alpha is left out of the count, since a missing alpha returns as 255 and would
                // hide colour channels that all came back as 0.
                nonZero += channel < 3 && back[pixel * 4 + channel] != 0 ? 1 : 0;
            }
        EXPECT_GT(nonZero, 0) << "the colour channels are not all lost";
    }
    // Red is the upper half of an RG16 pixel's native 32-bit value: green first in memory.
    std::uint16_t halves[2] = {};
    // Full red with zero green: the first half in memory must be 0 and the second 0xFFFF.
    PixelUtil::PackColor(1.0f, 0.0f, 0.0f, 1.0f, PF_RG16_UNORM, halves);
    EXPECT_EQ(halves[0], 0u);
    EXPECT_EQ(halves[1], 0xFFFFu);
}

// An unsupported format must leave the caller's data untouched in both directions and log a
// message each time.
TEST(PixelUtil, FormatsWithoutAConversionLogAndWriteNothing)
{
    LogCapture::install();
    const std::size_t before = LogCapture::countContaining("unpack from PixelFormat [PF_R32_UINT] not implemented");
    std::uint8_t bytes[4] = {1, 2, 3, 4};
    PixelUtil::PackColor(1.0f, 1.0f, 1.0f, 1.0f, PF_R32_UINT, bytes);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[3], 4);
    Color color(5.0f, 6.0f, 7.0f, 8.0f);
    PixelUtil::UnpackColor(&color, PF_R32_UINT, bytes);
    EXPECT_EQ(color, Color(5.0f, 6.0f, 7.0f, 8.0f));
    // Two more messages, one per call: PackColor logs the same "unpack from" text as UnpackColor,
    // so a single search string counts both.
    EXPECT_EQ(LogCapture::countContaining("unpack from PixelFormat [PF_R32_UINT] not implemented"), before + 2);
}

// Gives the bit pattern of a float. Comparing bits is needed where == cannot decide: a NaN is
// unequal to itself, and -0.0 equals 0.0.
std::uint32_t floatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Checks floatToHalf at the edges of the half range, then takes all 65536 halves through
// halfToFloat and back.
TEST(PixelUtil, HalfFloatsByBitPattern)
{
    struct Case
    {
        float value;
        std::uint16_t half;
    };
    // Magnitudes too large for a half become infinity with their sign, while those too small
    // become plain 0x0000: the sign is dropped, also for -0.0. The fraction is cut and not
    // rounded: near 1 a half steps by 4 / 4096, so 1 + 3 / 4096 falls back to 0x3C00 although the
    // next half is closer. 65504 is the largest finite half, 2^-24 the smallest subnormal and
    // 2^-14 the smallest normal one.
    const Case cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65536.0f, 0x7C00},
        {-1e30f, 0xFC00},
        {1e-10f, 0x0000},
        {-1e-10f, 0x0000},
        {-0.0f, 0x0000},
        {1.0f + 3.0f / 4096.0f, 0x3C00},
        {65504.0f, 0x7BFF},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -14), 0x0400},
        {std::numeric_limits<float>::infinity(), 0x7C00},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PixelUtil::floatToHalf(c.value), c.half);
    }
    // For NaN only the class is checked: all exponent bits set and a fraction that is not 0, since
    // a zero fraction would mean infinity.
    const std::uint16_t nanHalf = PixelUtil::floatToHalf(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nanHalf & 0x7C00, 0x7C00);
    EXPECT_NE(nanHalf & 0x03FF, 0);
    // A NaN whose payload lies below the half's fraction bits still stays a NaN.
    float lowNan;
    // The fraction here is 1, and dropping the 13 bits a half has no room for would leave 0, the
    // pattern of infinity. The expected 0x7C01 keeps one fraction bit set.
    const std::uint32_t lowNanBits = 0x7F800001u;
    std::memcpy(&lowNan, &lowNanBits, 4);
    EXPECT_EQ(PixelUtil::floatToHalf(lowNan), 0x7C01);

    // The way back is exact for every half.
    for (std::uint32_t h = 0; h <= 0xFFFF; ++h)
    {
        const float value = PixelUtil::halfToFloat(static_cast<std::uint16_t>(h));
        // NaNs take a separate check, as a comparison by value cannot work for them. The sign
        // moves up 16 bits and the fraction 13: 0xFE01 has to become 0xFFC02000.
        if ((h & 0x7C00) == 0x7C00 && (h & 0x3FF) != 0)
        {
            ASSERT_TRUE(std::isnan(value)) << h;
            ASSERT_EQ(floatBits(value), ((h & 0x8000u) << 16) | 0x7F800000u | ((h & 0x3FFu) << 13)) << h;
            continue;
        }
        // Negative zero is the one half in this branch that does not return as itself, because
        // floatToHalf gives 0x0000 for it. ASSERT ends the test at the first mismatch instead of
        // reporting up to 65536 of them.
        ASSERT_EQ(PixelUtil::floatToHalf(value), h == 0x8000 ? 0 : h) << h;
    }
    // The way to float does keep the sign of zero, which only the bit pattern can show.
    EXPECT_EQ(floatBits(PixelUtil::halfToFloat(0x8000)), 0x80000000u);
    EXPECT_EQ(PixelUtil::halfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(PixelUtil::halfToFloat(0xFC00), -std::numeric_limits<float>::infinity());
}

// Each pixel through UnpackColor and PackColor, what the generic path does.
std::vector<std::uint8_t> convertPixelByPixel(const std::vector<std::uint8_t>& src, PixelFormat from, PixelFormat to,
                                              std::size_t count)
{
    // Source and target advance by their own pixel sizes, so the formats may differ in width. Both
    // must have a whole number of bytes per pixel, and src must hold at least count pixels.
    const std::size_t s = PixelUtil::getNumElemBytes(from), d = PixelUtil::getNumElemBytes(to);
    std::vector<std::uint8_t> out(count * d);
    for (std::size_t i = 0; i < count; ++i)
    {
        Color color;
        PixelUtil::UnpackColor(&color, from, src.data() + i * s);
        PixelUtil::PackColor(color, to, out.data() + i * d);
    }
    return out;
}

// Fills a buffer from a generator with a given seed, so the same seed gives the same bytes on
// every run and a failure can be repeated. Each byte is the low 8 bits of one draw.
std::vector<std::uint8_t> randomPixels(std::size_t bytes, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> out(bytes);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(random());
    return out;
}

// Runs each listed format pair through bulkConvert and requires the same bytes as the
// pixel-by-pixel conversion. Pairs whose fast path gives another result on purpose belong in
// FastPathsThatDifferOnPurpose instead.
TEST(PixelUtil, FastPathsMatchTheGenericConversion)
{
    struct Pair
    {
        PixelFormat from, to;
    };
    const Pair pairs[] = {
        {PF_RGB8_UNORM, PF_BGR8_UNORM},   {PF_RGB8_UNORM, PF_RGBA8_UNORM},  {PF_RGB8_UNORM, PF_BGRA8_UNORM},
        {PF_BGR8_UNORM, PF_RGB8_UNORM},   {PF_BGR8_UNORM, PF_RGBA8_UNORM},  {PF_BGR8_UNORM, PF_BGRA8_UNORM},
        {PF_RGBA8_UNORM, PF_RGB8_UNORM},  {PF_RGBA8_UNORM, PF_BGRA8_UNORM}, {PF_BGRA8_UNORM, PF_R8_UNORM},
        {PF_BGRA8_UNORM, PF_RGBA8_UNORM},
    };
    // Runs that end in each of the wide steps' leftovers.
    for (const std::size_t count : {std::size_t{1}, std::size_t{3}, std::size_t{257}, std::size_t{259}})
    {
        for (const Pair& pair : pairs)
        {
            SCOPED_TRACE(PixelUtil::getFormatName(pair.from) + " to " + PixelUtil::getFormatName(pair.to));
            SCOPED_TRACE(count);
            // The seed is built from the two formats, so the data of a pair does not depend on its
            // place in the list.
            const auto src = randomPixels(count * PixelUtil::getNumElemBytes(pair.from), pair.from * 77 + pair.to);
            std::vector<std::uint8_t> fast(count * PixelUtil::getNumElemBytes(pair.to));
            PixelUtil::bulkConvert(src.data(), pair.from, fast.data(), pair.to, count);
            EXPECT_EQ(fast, convertPixelByPixel(src, pair.from, pair.to, count));
        }
    }
}

// The red and blue swap runs eight, four or two pixels a step depending on the processor:
// every leftover of each step, past several full steps.
TEST(PixelUtil, RedBlueSwapMatchesTheGenericConversionAtEveryLeftover)
{
    // With up to 40 pixels an eight-pixel step runs as many as five times, and each remainder from
    // 0 to 7 occurs, which includes the remainders of the four and two pixel steps.
    for (std::size_t count = 1; count <= 40; ++count)
    {
        SCOPED_TRACE(count);
        const auto src = randomPixels(count * 4, static_cast<unsigned>(count));
        std::vector<std::uint8_t> fast(count * 4);
        PixelUtil::bulkConvert(src.data(), PF_BGRA8_UNORM, fast.data(), PF_RGBA8_UNORM, count);
        EXPECT_EQ(fast, convertPixelByPixel(src, PF_BGRA8_UNORM, PF_RGBA8_UNORM, count));
    }
}

// Pins the conversions whose bulk result is not that of UnpackColor followed by PackColor, so that
// they are not changed to match it unnoticed.
TEST(PixelUtil, FastPathsThatDifferOnPurpose)
{
    const std::uint8_t r8[2] = {200, 255};
    std::uint8_t rgba[8] = {};
    PixelUtil::bulkConvert(r8, PF_R8_UNORM, rgba, PF_RGBA8_UNORM, 2);
    // Red goes to the red channel alone, with green and blue 0 and alpha 255. Through the floats
    // 200 would be repeated in green and blue.
    EXPECT_EQ(std::vector<std::uint8_t>(rgba, rgba + 8), (std::vector<std::uint8_t>{200, 0, 0, 255, 255, 0, 0, 255}));
    PixelUtil::bulkConvert(r8, PF_R8_UNORM, rgba, PF_BGRA8_UNORM, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(rgba, rgba + 8), (std::vector<std::uint8_t>{0, 0, 200, 255, 0, 0, 255, 255}));

    std::uint16_t r16[2] = {};
    PixelUtil::bulkConvert(r8, PF_R8_UNORM, r16, PF_R16_UNORM, 2);
    // Between the 8-bit and 16-bit single channel formats the integer is carried over without
    // scaling: 200 stays 200, where scaling to the full range would give 51400.
    EXPECT_EQ(r16[0], 200);
    EXPECT_EQ(r16[1], 255);
    const std::uint16_t wide[2] = {0x1234, 0xFF80};
    std::uint8_t narrow[2] = {};
    PixelUtil::bulkConvert(wide, PF_R16_UNORM, narrow, PF_R8_UNORM, 2);
    // The way back keeps the low byte: 0x1234 gives 0x34, where scaling would give 0x12.
    EXPECT_EQ(narrow[0], 0x34);
    EXPECT_EQ(narrow[1], 0x80);

    // Without a fast path the conversion goes through the floats.
    const std::uint8_t rgbaBytes[4] = {10, 20, 30, 40};
    std::uint8_t bgr[3] = {};
    PixelUtil::bulkConvert(rgbaBytes, PF_RGBA8_UNORM, bgr, PF_BGR8_UNORM, 1);
    EXPECT_EQ(std::vector<std::uint8_t>(bgr, bgr + 3), (std::vector<std::uint8_t>{30, 20, 10}));
}

// Converting between a compressed and a plain format must log and write nothing in either
// direction, while equal compressed formats are copied block by block.
TEST(PixelUtil, CompressedFormatsAreOnlyCopiedOntoThemselves)
{
    LogCapture::install();
    const auto blocks = randomPixels(32, 3);
    std::vector<std::uint8_t> target(64, 0xAB);
    const std::size_t before = LogCapture::countContaining("This method can not be used to compress or decompress images");
    PixelUtil::BulkPixelConversion(PixelBox(8, 4, 1, PF_BC1_UNORM, const_cast<std::uint8_t*>(blocks.data())),
                                   PixelBox(8, 4, 1, PF_RGBA8_UNORM, target.data()));
    PixelUtil::BulkPixelConversion(PixelBox(8, 4, 1, PF_RGBA8_UNORM, target.data()),
                                   PixelBox(8, 4, 1, PF_BC1_UNORM, const_cast<std::uint8_t*>(blocks.data())));
    EXPECT_EQ(target, std::vector<std::uint8_t>(64, 0xAB));
    EXPECT_EQ(LogCapture::countContaining("This method can not be used to compress or decompress images"), before + 2);

    // 8 x 4 pixels of BC3 are two blocks of 16 bytes, so the whole 32-byte source is copied.
    PixelUtil::BulkPixelConversion(PixelBox(8, 4, 1, PF_BC3_UNORM, const_cast<std::uint8_t*>(blocks.data())),
                                   PixelBox(8, 4, 1, PF_BC3_UNORM, target.data()));
    EXPECT_TRUE(std::equal(blocks.begin(), blocks.end(), target.begin()));
    // The first byte after the two blocks still has its fill value, so the copy ended where the
    // blocks do.
    EXPECT_EQ(target[32], 0xAB);
}

// Converts a window inside a larger image and compares the whole target, so that a write outside
// the window fails as well as a wrong pixel inside it.
TEST(PixelUtil, BoxesWithOffsetsAndPitchesConvertOnlyTheirPixels)
{
    // A 2 x 2 window at (1, 1) of a 4 x 3 source into a 2 x 2 window at (0, 1) of a 3 x 3 target.
    std::vector<std::uint8_t> src(4 * 3 * 4);
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<std::uint8_t>(i);
    // Builds a 2 x 2 box within a larger image. The data pointer is the start of the whole image
    // and not of the window, right and bottom lie one past the last pixel, and the pitches count
    // pixels rather than bytes.
    const auto window = [](std::uint32_t left, std::uint32_t top, std::uint32_t pitch, std::uint32_t rows,
                           PixelFormat format, void* data) {
        PixelBox box(2, 2, 1, format, data);
        box.left = left;
        box.right = left + 2;
        box.top = top;
        box.bottom = top + 2;
        box.rowPitch = pitch;
        box.slicePitch = pitch * rows;
        return box;
    };
    for (PixelFormat to : {PF_RGBA8_UNORM, PF_BGRA8_UNORM, PF_RGB8_UNORM, PF_BGR8_UNORM})
    {
        SCOPED_TRACE(PixelUtil::getFormatName(to));
        const std::size_t d = PixelUtil::getNumElemBytes(to);
        // Filled with 0xEE like the expected buffer, so the pixels around the window must still
        // hold that value afterwards.
        std::vector<std::uint8_t> dst(3 * 3 * d, 0xEE);
        PixelUtil::BulkPixelConversion(window(1, 1, 4, 3, PF_RGBA8_UNORM, src.data()), window(0, 1, 3, 3, to, dst.data()));
        std::vector<std::uint8_t> expected(3 * 3 * d, 0xEE);
        for (std::uint32_t y = 0; y < 2; ++y)
            for (std::uint32_t x = 0; x < 2; ++x)
            {
                Color color;
                // The source window starts one row down and one pixel in: its first pixel is at (1
                // * 4 + 1) * 4 = byte 20. The target window starts at the left edge of the second
                // row, pixel 3, which is byte 12 for a 4-byte format and byte 9 for a 3-byte one.
                PixelUtil::UnpackColor(&color, PF_RGBA8_UNORM, src.data() + ((y + 1) * 4 + x + 1) * 4);
                PixelUtil::PackColor(color, to, expected.data() + ((y + 1) * 3 + x) * d);
            }
        EXPECT_EQ(dst, expected);
    }
}
}
}
