// Decoding 2048 x 2048 PNG and JPEG pictures with Image::CreateFromMemory against FreeImage's
// own load plus the row copy a user would write (target: at least 0.9x of its speed), a
// bilinear 2048 x 2048 to 1024 x 1024 RGBA8 resize against FreeImage_Rescale with its bilinear
// filter (at least 1.0x), and a 4-megapixel BGRA8 to RGBA8 conversion against a plain
// byte-swizzle loop (at least 0.9x). The report prints our time over the reference's, so the
// speed targets are at most 1.11x, 1.0x and 1.11x.
#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/image/PixelUtil.h"
#include "engine/stream/Buffer.h"

#include "bench/support/RatioReporter.h"

#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;
// At this side a picture holds 2048 * 2048 = 4,194,304 pixels, which is 16 MiB at four bytes per
// pixel.
constexpr int kSide = 2048;

// A smooth picture with some noise, so neither codec meets a degenerate case.
FIBITMAP* benchPicture()
{
    // 24 bits and no alpha, because FreeImage's JPEG writer takes no 32-bit bitmap and the same
    // picture feeds both formats.
    FIBITMAP* bitmap = FreeImage_Allocate(kSide, kSide, 24);
    // The fixed seed gives the same noise in every run, so the encoded sizes stay comparable.
    std::mt19937 random(5);
    for (int y = 0; y < kSide; ++y)
    {
        BYTE* row = FreeImage_GetScanLine(bitmap, y);
        for (int x = 0; x < kSide; ++x)
        {
            // The cast keeps the low byte: at x = y = 2047 the gradient is 255, and noise of 7
            // makes 262, stored as 6.
            row[3 * x] = static_cast<BYTE>((x + y) / 16 + random() % 8);
            row[3 * x + 1] = static_cast<BYTE>(x / 8 + random() % 8);
            row[3 * x + 2] = static_cast<BYTE>(y / 8 + random() % 8);
        }
    }
    return bitmap;
}

// Encodes the shared picture with the format's default settings and returns a copy of the file
// bytes. Both sides of a pair call this before their timing loop, so they decode the same picture
// and the encoding is not timed.
Bytes encoded(FREE_IMAGE_FORMAT format)
{
    // Built on the first call and kept until the process ends, so later calls pay for the encoding
    // alone.
    static FIBITMAP* picture = benchPicture();
    FIMEMORY* memory = FreeImage_OpenMemory();
    FreeImage_SaveToMemory(format, picture, memory, 0);
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory, &data, &size);
    // The acquired pointer belongs to the memory stream, so the bytes must be copied before the
    // stream is closed.
    Bytes bytes(data, data + size);
    FreeImage_CloseMemory(memory);
    return bytes;
}

// Ties codec registration to an object's lifetime: registered on construction, unregistered on
// destruction.
struct Codecs
{
    Codecs() { ZEPH::ImageCodec::registerCodecs(); }
    ~Codecs() { ZEPH::ImageCodec::unregisterCodecs(); }
};

void decodeOurs(benchmark::State& state, ZEPH::ImageFormat format, FREE_IMAGE_FORMAT freeImageFormat)
{
    // The library may call a benchmark function several times while it settles the iteration
    // count. A static registers the codecs once for PNG and JPEG together and unregisters them at
    // program exit.
    static Codecs codecs;
    const Bytes bytes = encoded(freeImageFormat);
    const ZEPH::Buffer source(static_cast<std::uint32_t>(bytes.size()), const_cast<std::uint8_t*>(bytes.data()), false);
    for (auto _ : state)
    {
        // The image is destroyed at the end of the iteration, so its release is timed, as the
        // unload is on the FreeImage side.
        std::unique_ptr<ZEPH::Image> image(ZEPH::Image::CreateFromMemory(source, format));
        benchmark::DoNotOptimize(image->getData());
    }
}

// What a caller of FreeImage writes to get top-row-first pixels.
void decodeFreeImage(benchmark::State& state, FREE_IMAGE_FORMAT format)
{
    Bytes bytes = encoded(format);
    for (auto _ : state)
    {
        FIMEMORY* memory = FreeImage_OpenMemory(bytes.data(), static_cast<DWORD>(bytes.size()));
        FIBITMAP* bitmap = FreeImage_LoadFromMemory(format, memory, 0);
        const unsigned width = FreeImage_GetWidth(bitmap), height = FreeImage_GetHeight(bitmap);
        // Bytes of pixels without row padding: 2048 * 24 / 8 = 6144 for this picture.
        const std::size_t rowSize = std::size_t{width} * FreeImage_GetBPP(bitmap) / 8;
        // Left uninitialised, so the reference is not charged for zeroing memory that the row copy
        // overwrites at once.
        auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(rowSize * height);
        for (unsigned i = 0; i < height; ++i)
            std::memcpy(pixels.get() + i * rowSize, FreeImage_GetScanLine(bitmap, static_cast<int>(height - 1 - i)), rowSize);
        benchmark::DoNotOptimize(pixels.get());
        FreeImage_Unload(bitmap);
        FreeImage_CloseMemory(memory);
    }
}

void BM_DecodePngOurs(benchmark::State& state) { decodeOurs(state, ZEPH::IF_PNG, FIF_PNG); }
void BM_DecodePngFreeImage(benchmark::State& state) { decodeFreeImage(state, FIF_PNG); }
void BM_DecodeJpgOurs(benchmark::State& state) { decodeOurs(state, ZEPH::IF_JPG, FIF_JPEG); }
void BM_DecodeJpgFreeImage(benchmark::State& state) { decodeFreeImage(state, FIF_JPEG); }

// Source pixels shared by the resize and conversion benchmarks. They are made on first use, which
// in each of those functions comes before the timing loop.
const Bytes& rgbaPixels()
{
    static const Bytes pixels = [] {
        Bytes bytes(std::size_t{kSide} * kSide * 4);
        std::mt19937 random(9);
        // i / 4 % kSide is the column, so the four bytes of a pixel share one gradient value and
        // differ by noise. Byte 8195 belongs to pixel 2048, which is column 0 of row 1.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>((i / 4 % kSide) / 8 + random() % 16);
        return bytes;
    }();
    return pixels;
}

void BM_ResizeOurs(benchmark::State& state)
{
    // Allocated once outside the loop and overwritten by each iteration.
    Bytes out(std::size_t{kSide / 2} * (kSide / 2) * 4);
    const ZEPH::PixelBox src(kSide, kSide, 1, ZEPH::PF_RGBA8_UNORM, const_cast<std::uint8_t*>(rgbaPixels().data()));
    const ZEPH::PixelBox dst(kSide / 2, kSide / 2, 1, ZEPH::PF_RGBA8_UNORM, out.data());
    for (auto _ : state)
    {
        ZEPH::Image::scale(src, dst, ZEPH::FILTER_BILINEAR);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_ResizeFreeImage(benchmark::State& state)
{
    FIBITMAP* bitmap = FreeImage_Allocate(kSide, kSide, 32);
    // Copied line by line before timing. Row 0 lands on FreeImage's bottom line, so this picture
    // is upside down compared with ours; the results are never compared, just the times.
    for (int y = 0; y < kSide; ++y)
        std::memcpy(FreeImage_GetScanLine(bitmap, y), rgbaPixels().data() + std::size_t{4} * kSide * y, 4 * kSide);
    for (auto _ : state)
    {
        // Rescale returns a new bitmap each time, which must be unloaded in the loop or memory
        // would grow with the iteration count.
        FIBITMAP* scaled = FreeImage_Rescale(bitmap, kSide / 2, kSide / 2, FILTER_BILINEAR);
        benchmark::DoNotOptimize(FreeImage_GetBits(scaled));
        FreeImage_Unload(scaled);
    }
    FreeImage_Unload(bitmap);
}

void BM_BgraToRgbaOurs(benchmark::State& state)
{
    Bytes out(rgbaPixels().size());
    for (auto _ : state)
    {
        // The last argument counts pixels, not bytes. The shared bytes are simply read as BGRA
        // here, since the conversion does not depend on what they show.
        ZEPH::PixelUtil::bulkConvert(rgbaPixels().data(), ZEPH::PF_BGRA8_UNORM, out.data(), ZEPH::PF_RGBA8_UNORM,
                                     kSide * kSide);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_BgraToRgbaLoop(benchmark::State& state)
{
    Bytes out(rgbaPixels().size());
    for (auto _ : state)
    {
        const std::uint8_t* s = rgbaPixels().data();
        std::uint8_t* d = out.data();
        // Swaps bytes 0 and 2 and keeps green and alpha: 10, 20, 30, 40 becomes 30, 20, 10, 40.
        for (std::size_t i = 0; i < std::size_t{kSide} * kSide; ++i, s += 4, d += 4)
        {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = s[3];
        }
        benchmark::DoNotOptimize(out.data());
    }
}
}

// The part after the slash must match one of the two kind names given to the reporter in main, and
// the part before it must be the same for both sides of a pair.
BENCHMARK(BM_DecodePngFreeImage)->Name("DecodePng/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngOurs)->Name("DecodePng/zeph")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpgFreeImage)->Name("DecodeJpg/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpgOurs)->Name("DecodeJpg/zeph")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeFreeImage)->Name("ResizeBilinear/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeOurs)->Name("ResizeBilinear/zeph")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BgraToRgbaLoop)->Name("BgraToRgba/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BgraToRgbaOurs)->Name("BgraToRgba/zeph")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Image / reference time", "zeph", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
