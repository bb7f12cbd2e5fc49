/*
 * Scales one pixel box into another by stepping fixed-point positions along each axis. Each method
 * turns the extents into steps through ResampleAxis, then writes the destination in memory order
 * with a running pointer that jumps the row and slice gaps. The nearest variant copies whole
 * pixels, while the linear ones blend neighbours picked from tap tables built once per axis. Box
 * origins are not added, so reading and writing begin at the data pointers themselves.
 */
#include "engine/image/ImageResampler.h"

#include "engine/image/PixelUtil.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ZEPH
{
namespace
{
// Destination pixel i samples the axis at start + i * step. Both extents must be non-zero, and the
// source extent must stay below 65536, because the shift by 48 leaves it 16 integer bits.
struct ResampleAxis
{
    // Declared before start, because members initialise in declaration order and start is computed
    // from step.
    std::uint64_t step;
    std::uint64_t start;

    // The - 1 sends a position that falls exactly on a pixel boundary to the lower pixel. From 4
    // to 2 pixels the step is 2.0 and the start just under 1.0, so the integer parts are 0 and 2,
    // not 1 and 3.
    ResampleAxis(std::uint32_t srcExtent, std::uint32_t dstExtent)
        : step((std::uint64_t{srcExtent} << 48) / dstExtent), start(step / 2 - 1)
    {
    }
};

// Where one destination pixel reads on one axis of the float resamplers: two neighbours and
// the weight of the second, from 16 fractional bits half a pixel back.
struct LinearTap
{
    std::uint32_t i0;
    std::uint32_t i1;
    float f;
};

// Needs a position inside the source, as ResampleAxis yields, for i0 to be a valid index. From 2
// to 4 pixels, positions just under 0.25, 0.75, 1.25 and 1.75 give i0 of 0, 0, 0 and 1 with
// weights near 0, 0.25, 0.75 and 0.25.
LinearTap linearTap(std::uint64_t position, std::uint32_t srcExtent)
{
    const std::uint64_t t = position >> 32;
    // The first half pixel has no left neighbour; without the test the unsigned subtraction would
    // wrap to a huge index.
    const std::uint64_t back = t > 0x8000 ? t - 0x8000 : 0;
    LinearTap tap;
    tap.i0 = static_cast<std::uint32_t>(back >> 16);
    tap.f = static_cast<float>(back & 0xFFFF) / 65536.0f;
    // At the far edge both neighbours are the last pixel, so the weight has no effect there.
    tap.i1 = std::min(tap.i0 + 1, srcExtent - 1);
    return tap;
}

std::vector<LinearTap> linearTaps(std::uint32_t srcExtent, std::uint32_t dstExtent)
{
    const ResampleAxis axis(srcExtent, dstExtent);
    std::vector<LinearTap> taps(dstExtent);
    std::uint64_t position = axis.start;
    for (std::uint32_t i = 0; i < dstExtent; ++i, position += axis.step)
        taps[i] = linearTap(position, srcExtent);
    return taps;
}

// The result counts pixels, so callers multiply it by the pixel size. Widening before the products
// keeps large boxes from overflowing 32 bits.
std::size_t sourceOffset(const PixelBox& src, std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return x + static_cast<std::size_t>(y) * src.rowPitch + static_cast<std::size_t>(z) * src.slicePitch;
}

// Calls op(z taps, y taps, x taps, destination pixel) for each destination pixel.
template <typename PixelOp>
void forEachLinearPixel(const PixelBox& src, const PixelBox& dst, std::size_t dstBytes, PixelOp op)
{
    const std::vector<LinearTap> xs = linearTaps(src.getWidth(), dst.getWidth());
    const std::vector<LinearTap> ys = linearTaps(src.getHeight(), dst.getHeight());
    const std::vector<LinearTap> zs = linearTaps(src.getDepth(), dst.getDepth());
    auto* d = static_cast<std::uint8_t*>(dst.data);
    for (const LinearTap& z : zs)
    {
        for (const LinearTap& y : ys)
        {
            for (const LinearTap& x : xs)
            {
                op(z, y, x, d);
                d += dstBytes;
            }
            // d already stands past the last pixel of the row, so only the gap is left to jump.
            d += static_cast<std::size_t>(dst.getRowSkip()) * dstBytes;
        }
        d += static_cast<std::size_t>(dst.getSliceSkip()) * dstBytes;
    }
}
}

bool ImageResampler::nearest(const PixelBox& src, const PixelBox& dst)
{
    // Only the source size is looked up: bytes are copied unconverted, so the destination must
    // have pixels of the same size.
    const std::size_t pixelBytes = PixelUtil::getNumElemBytes(src.format);
    switch (pixelBytes)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 8:
    case 12:
    case 16:
        break;
    default:
        return false;
    }
    const ResampleAxis xAxis(src.getWidth(), dst.getWidth());
    const ResampleAxis yAxis(src.getHeight(), dst.getHeight());
    const ResampleAxis zAxis(src.getDepth(), dst.getDepth());
    const auto* s = static_cast<const std::uint8_t*>(src.data);
    auto* d = static_cast<std::uint8_t*>(dst.data);
    std::uint64_t z = zAxis.start;
    for (std::uint32_t k = 0; k < dst.getDepth(); ++k, z += zAxis.step)
    {
        std::uint64_t y = yAxis.start;
        for (std::uint32_t j = 0; j < dst.getHeight(); ++j, y += yAxis.step)
        {
            // Start of the source row in pixels, fixed while x advances.
            const std::size_t row = sourceOffset(src, 0, static_cast<std::uint32_t>(y >> 48), static_cast<std::uint32_t>(z >> 48));
            std::uint64_t x = xAxis.start;
            for (std::uint32_t i = 0; i < dst.getWidth(); ++i, x += xAxis.step)
            {
                std::memcpy(d, s + (row + (x >> 48)) * pixelBytes, pixelBytes);
                d += pixelBytes;
            }
            d += static_cast<std::size_t>(dst.getRowSkip()) * pixelBytes;
        }
        d += static_cast<std::size_t>(dst.getSliceSkip()) * pixelBytes;
    }
    return true;
}

void ImageResampler::byteLinear(const PixelBox& src, const PixelBox& dst)
{
    const std::uint32_t channels = PixelUtil::getNumElemBytes(src.format);
    const std::uint32_t srcWidth = src.getWidth();
    const std::uint32_t srcHeight = src.getHeight();
    // Per axis: 12 fractional bits half a pixel back, the two neighbours and the weight.
    struct ByteTap
    {
        std::uint32_t i0;
        std::uint32_t i1;
        std::uint32_t f;
    };
    const auto taps = [](std::uint32_t srcExtent, std::uint32_t dstExtent) {
        const ResampleAxis axis(srcExtent, dstExtent);
        std::vector<ByteTap> result(dstExtent);
        std::uint64_t position = axis.start;
        for (std::uint32_t i = 0; i < dstExtent; ++i, position += axis.step)
        {
            // Signed arithmetic lets a position in the first half pixel go negative and be clamped
            // to 0. A position of 1.25 becomes 5120 - 2048 = 3072, so i0 is 0 and the weight is
            // 3072 of 4096.
            const std::int64_t t = std::max<std::int64_t>(0, static_cast<std::int64_t>(position >> 36) - 2048);
            const auto i0 = static_cast<std::uint32_t>(t >> 12);
            result[i] = {i0, std::min(i0 + 1, srcExtent - 1), static_cast<std::uint32_t>(t & 0xFFF)};
        }
        return result;
    };
    const std::vector<ByteTap> xs = taps(srcWidth, dst.getWidth());
    const std::vector<ByteTap> ys = taps(srcHeight, dst.getHeight());
    const auto* s = static_cast<const std::uint8_t*>(src.data);
    auto* d = static_cast<std::uint8_t*>(dst.data);
    const std::size_t srcRowBytes = static_cast<std::size_t>(src.rowPitch) * channels;
    const std::size_t dstRowSkip = static_cast<std::size_t>(dst.getRowSkip()) * channels;
    for (const ByteTap& y : ys)
    {
        const std::uint8_t* row0 = s + y.i0 * srcRowBytes;
        const std::uint8_t* row1 = s + y.i1 * srcRowBytes;
        const std::uint32_t fy = y.f;
        for (const ByteTap& x : xs)
        {
            const std::uint32_t fx = x.f;
            // The four weights add up to 4096 * 4096, or 2^24. Even 255 in all four pixels plus
            // the rounding term stays below 2^32, so 32-bit sums suffice.
            const std::uint32_t w00 = (4096 - fx) * (4096 - fy);
            const std::uint32_t w10 = fx * (4096 - fy);
            const std::uint32_t w01 = (4096 - fx) * fy;
            const std::uint32_t w11 = fx * fy;
            const std::uint8_t* p00 = row0 + x.i0 * channels;
            const std::uint8_t* p10 = row0 + x.i1 * channels;
            const std::uint8_t* p01 = row1 + x.i0 * channels;
            const std::uint8_t* p11 = row1 + x.i1 * channels;
            // Adding 0x800000, half of 2^24, rounds to nearest: with fx = 1024, fy = 0 and
            // neighbours 0 and 10, the blend of 2.5 becomes 3.
            for (std::uint32_t c = 0; c < channels; ++c)
                d[c] = static_cast<std::uint8_t>((w00 * p00[c] + w10 * p10[c] + w01 * p01[c] + w11 * p11[c] + 0x800000) >> 24);
            d += channels;
        }
        d += dstRowSkip;
    }
}

void ImageResampler::generalLinear(const PixelBox& src, const PixelBox& dst)
{
    const std::size_t srcBytes = PixelUtil::getNumElemBytes(src.format);
    const std::size_t dstBytes = PixelUtil::getNumElemBytes(dst.format);
    const auto* s = static_cast<const std::uint8_t*>(src.data);
    forEachLinearPixel(src, dst, dstBytes, [&](const LinearTap& z, const LinearTap& y, const LinearTap& x, std::uint8_t* d) {
        float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // Adds one corner of the 2 by 2 by 2 neighbourhood. The eight weights below sum to 1 up to
        // float rounding, so an even colour keeps its value.
        const auto add = [&](std::uint32_t xi, std::uint32_t yi, std::uint32_t zi, float weight) {
            float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            PixelUtil::UnpackColor(&c[0], &c[1], &c[2], &c[3], src.format, s + sourceOffset(src, xi, yi, zi) * srcBytes);
            for (int i = 0; i < 4; ++i)
                sum[i] += c[i] * weight;
        };
        add(x.i0, y.i0, z.i0, (1.0f - x.f) * (1.0f - y.f) * (1.0f - z.f));
        add(x.i1, y.i0, z.i0, x.f * (1.0f - y.f) * (1.0f - z.f));
        add(x.i0, y.i1, z.i0, (1.0f - x.f) * y.f * (1.0f - z.f));
        add(x.i1, y.i1, z.i0, x.f * y.f * (1.0f - z.f));
        add(x.i0, y.i0, z.i1, (1.0f - x.f) * (1.0f - y.f) * z.f);
        add(x.i1, y.i0, z.i1, x.f * (1.0f - y.f) * z.f);
        add(x.i0, y.i1, z.i1, (1.0f - x.f) * y.f * z.f);
        add(x.i1, y.i1, z.i1, x.f * y.f * z.f);
        PixelUtil::PackColor(sum[0], sum[1], sum[2], sum[3], dst.format, d);
    });
}

void ImageResampler::floatLinear(const PixelBox& src, const PixelBox& dst)
{
    // Any format other than PF_RGB32_FLOAT is taken as four floats, so the caller must pass no
    // other kind.
    const std::size_t srcChannels = src.format == PF_RGB32_FLOAT ? 3 : 4;
    const std::size_t dstChannels = dst.format == PF_RGB32_FLOAT ? 3 : 4;
    // With three channels on either side alpha is not interpolated.
    const std::size_t channels = std::min(srcChannels, dstChannels);
    const auto* s = static_cast<const std::uint8_t*>(src.data);
    forEachLinearPixel(src, dst, dstChannels * sizeof(float),
                       [&](const LinearTap& z, const LinearTap& y, const LinearTap& x, std::uint8_t* d) {
                           // Alpha is cleared for summing only when both sides have four channels;
                           // going from three to four, the destination receives this 1.
                           float sum[4] = {0.0f, 0.0f, 0.0f, 1.0f};
                           for (std::size_t c = 0; c < channels; ++c)
                               sum[c] = 0.0f;
                           const auto add = [&](std::uint32_t xi, std::uint32_t yi, std::uint32_t zi, float weight) {
                               float pixel[4];
                               // Copying instead of casting puts no alignment demand on the
                               // source. With three channels pixel[3] stays unset, and the loop
                               // below does not reach it.
                               std::memcpy(pixel, s + sourceOffset(src, xi, yi, zi) * srcChannels * sizeof(float),
                                           srcChannels * sizeof(float));
                               for (std::size_t c = 0; c < channels; ++c)
                                   sum[c] += pixel[c] * weight;
                           };
                           add(x.i0, y.i0, z.i0, (1.0f - x.f) * (1.0f - y.f) * (1.0f - z.f));
                           add(x.i1, y.i0, z.i0, x.f * (1.0f - y.f) * (1.0f - z.f));
                           add(x.i0, y.i1, z.i0, (1.0f - x.f) * y.f * (1.0f - z.f));
                           add(x.i1, y.i1, z.i0, x.f * y.f * (1.0f - z.f));
                           add(x.i0, y.i0, z.i1, (1.0f - x.f) * (1.0f - y.f) * z.f);
                           add(x.i1, y.i0, z.i1, x.f * (1.0f - y.f) * z.f);
                           add(x.i0, y.i1, z.i1, (1.0f - x.f) * y.f * z.f);
                           add(x.i1, y.i1, z.i1, x.f * y.f * z.f);
                           std::memcpy(d, sum, dstChannels * sizeof(float));
                       });
}
}
