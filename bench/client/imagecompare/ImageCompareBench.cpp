// compareStructural of two 1024 x 1024 PNGs, against the same comparison written as one plain
// loop over the decoded RGBA bytes; both decode the files with the engine's codec. Target ratio
// at most 1.5.
#include "client/imagecompare/ImageComparer.h"
#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/resource/FileResourceManager.h"

#include "bench/support/BenchRootPaths.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
constexpr std::uint32_t kSide = 1024;

const std::filesystem::path& folder()
{
    static const Bench::ScratchFolder s_folder("bench-compare");
    return s_folder.path();
}

// Two pictures a little apart, written once through the engine's codec.
void writePictures()
{
    std::vector<std::uint8_t> a(std::size_t(kSide) * kSide * 4), b(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        a[i] = std::uint8_t(i * 7 + i / 4099);
        b[i] = std::uint8_t(a[i] + (i % 13 == 0 ? 40 : 0));
    }
    for (auto [name, bytes] : {std::pair{"a.png", &a}, std::pair{"b.png", &b}})
    {
        ZEPH::Image image(bytes->data(), kSide, kSide, 1, ZEPH::PF_RGBA8_UNORM);
        if (!image.saveToFile((folder() / name).string().c_str(), ZEPH::IF_PNG))
            throw std::runtime_error("the bench pictures cannot be written");
    }
}

// The comparison as a user would write it over RGBA bytes in memory (plain sum of channels).
double plainCompare(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t width, std::uint32_t height)
{
    double total = 0;
    std::uint32_t blocks = 0;
    for (std::uint32_t left = 0; left < width; left += 8)
        for (std::uint32_t top = 0; top < height; top += 8)
        {
            double va[64], vb[64];
            std::uint32_t n = 0;
            for (std::uint32_t y = top; y < std::min(top + 8, height); ++y)
                for (std::uint32_t x = left; x < std::min(left + 8, width); ++x, ++n)
                {
                    const std::uint8_t* pa = a + (std::size_t(y) * width + x) * 4;
                    const std::uint8_t* pb = b + (std::size_t(y) * width + x) * 4;
                    va[n] = (pa[0] + pa[1] + pa[2]) * (pa[3] / 255.0);
                    vb[n] = (pb[0] + pb[1] + pb[2]) * (pb[3] / 255.0);
                }
            double ma = 0, mb = 0;
            for (std::uint32_t i = 0; i < n; ++i)
                ma += va[i], mb += vb[i];
            ma /= n, mb /= n;
            double sa = 0, sb = 0, sab = 0;
            for (std::uint32_t i = 0; i < n; ++i)
                sa += (va[i] - ma) * (va[i] - ma), sb += (vb[i] - mb) * (vb[i] - mb), sab += (va[i] - ma) * (vb[i] - mb);
            sa /= n, sb /= n, sab /= n;
            total += ((2 * sab + 58.5225) / (sa + sb + 58.5225)) * ((2 * ma * mb + 6.5025) / (ma * ma + mb * mb + 6.5025));
            ++blocks;
        }
    return std::clamp(total / blocks, 0.0, 1.0);
}

struct Setup
{
    Setup()
    {
        ZEPH::ImageCodec::registerCodecs();
        writePictures();
    }
    Bench::BenchRootPaths roots{ZEPH::String(folder().string().c_str())};
    ZEPH::FileResourceManager files{"benchgame"};
};

Setup& setup()
{
    static Setup s_setup;
    return s_setup;
}

void CompareOurs(benchmark::State& state)
{
    setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(QUADRON::ImageComparer::compareStructural("a.png", "b.png", 0));
}

void CompareReference(benchmark::State& state)
{
    setup();
    for (auto _ : state)
    {
        const std::unique_ptr<ZEPH::Image> a(ZEPH::Image::loadFromResource("a.png"));
        const std::unique_ptr<ZEPH::Image> b(ZEPH::Image::loadFromResource("b.png"));
        benchmark::DoNotOptimize(plainCompare(a->getData(), b->getData(), a->getWidth(), a->getHeight()));
    }
}
}

BENCHMARK(CompareReference)->Name("CompareStructural/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(CompareOurs)->Name("CompareStructural/ours")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setup();
    // The two answer the same figure, or the comparison is not fair.
    const double ours = QUADRON::ImageComparer::compareStructural("a.png", "b.png", 0);
    const std::unique_ptr<ZEPH::Image> a(ZEPH::Image::loadFromResource("a.png"));
    const std::unique_ptr<ZEPH::Image> b(ZEPH::Image::loadFromResource("b.png"));
    if (!a || !b || std::abs(ours - plainCompare(a->getData(), b->getData(), kSide, kSide)) > 1e-6)
        return 1;
    Bench::RatioReporter reporter("Time of compareStructural of two 1024 x 1024 PNGs / a plain loop over the "
                                  "decoded bytes, decoding included (at most 1.5)",
                                  "ours", "reference");
    reporter.compareCpuTime();
    return Bench::runBenchmarks(argc, argv, reporter);
}
