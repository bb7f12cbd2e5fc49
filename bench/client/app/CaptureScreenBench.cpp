// The screen capture of a 1280 x 720 frame at quality 90 against libjpeg-turbo's tjCompress2 on
// the same pixels at the same quality (4:2:0, the library defaults), on a Mesa surfaceless
// context; target at least 0.9x the reference's speed (time ratio at most 1.11):
// - Capture: captureScreen (read-back and encoding) against the same read-back and tjCompress2
//   of its rows bottom-up.
// - Encode: the encoder alone on pixels in memory against tjCompress2 on them.
#include "bench/support/RatioReporter.h"
#include "client/app/CGame.h"
#include "client/app/JpegCapture.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/render/RendererConfig.h"
#include "engine/stream/Buffer.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr std::int32_t CaptureWidth = 1280;
constexpr std::int32_t CaptureHeight = 720;
constexpr int CaptureQuality = 90;

// A frame of coloured 16 x 16 blocks with a gradient across them, so the encoder has detail.
ZEPH::GLES2Renderer* captureBenchRenderer()
{
    static ZEPH::GLES2Renderer* renderer = [] {
        auto* made = ZEPH::Singleton<ZEPH::GLES2Renderer>::create();
        ZEPH::RendererConfig config;
        config.width = CaptureWidth;
        config.height = CaptureHeight;
        if (!made->initialize(config))
            return static_cast<ZEPH::GLES2Renderer*>(nullptr);
        ZEPH::GL::Enable(GL_SCISSOR_TEST);
        for (int y = 0; y < CaptureHeight; y += 16)
            for (int x = 0; x < CaptureWidth; x += 16)
            {
                ZEPH::GL::Scissor(x, y, 16, 16);
                ZEPH::GL::ClearColor(static_cast<float>(x) / CaptureWidth, static_cast<float>(y) / CaptureHeight,
                                     static_cast<float>((x * 7 + y * 13) % 256) / 255.0f, 1.0f);
                ZEPH::GL::Clear(GL_COLOR_BUFFER_BIT);
            }
        ZEPH::GL::Disable(GL_SCISSOR_TEST);
        GameClient::CGame* game = GameClient::CGame::Instance();
        game->OnSize(CaptureWidth, CaptureHeight);
        game->ReSize();
        return made;
    }();
    return renderer;
}

std::vector<std::uint8_t> framePixels()
{
    ZEPH::Buffer buffer;
    captureBenchRenderer()->readPixels(0, 0, CaptureWidth, CaptureHeight, buffer);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer.getData());
    return std::vector<std::uint8_t>(bytes, bytes + buffer.getSize());
}

// tjCompress2 of bottom-up RGBA rows, alpha skipped; the bytes are freed at once.
std::size_t turboJpegSize(tjhandle handle, const std::uint8_t* pixels)
{
    unsigned char* output = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, pixels, CaptureWidth, CaptureWidth * 4, CaptureHeight, TJPF_RGBX, &output, &size, TJSAMP_420,
                CaptureQuality, TJFLAG_BOTTOMUP);
    tjFree(output);
    return size;
}

void captureOurs(benchmark::State& state)
{
    if (captureBenchRenderer() == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(GameClient::CGame::Instance()->captureScreen(CaptureQuality).size());
}

void captureReference(benchmark::State& state)
{
    if (captureBenchRenderer() == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    tjhandle handle = tjInitCompress();
    ZEPH::Buffer buffer;
    for (auto _ : state)
    {
        captureBenchRenderer()->readPixels(0, 0, CaptureWidth, CaptureHeight, buffer);
        benchmark::DoNotOptimize(turboJpegSize(handle, static_cast<const std::uint8_t*>(buffer.getData())));
    }
    tjDestroy(handle);
}

void encodeOurs(benchmark::State& state)
{
    if (captureBenchRenderer() == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    const std::vector<std::uint8_t> pixels = framePixels();
    for (auto _ : state)
    {
        ZEPH::String jpeg;
        GameClient::JpegCapture::encode(pixels.data(), CaptureWidth, CaptureHeight, CaptureQuality, jpeg);
        benchmark::DoNotOptimize(jpeg.size());
    }
}

void encodeReference(benchmark::State& state)
{
    if (captureBenchRenderer() == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    const std::vector<std::uint8_t> pixels = framePixels();
    tjhandle handle = tjInitCompress();
    for (auto _ : state)
        benchmark::DoNotOptimize(turboJpegSize(handle, pixels.data()));
    tjDestroy(handle);
}

BENCHMARK(captureReference)->Name("Capture/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(captureOurs)->Name("Capture/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(encodeReference)->Name("Encode/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(encodeOurs)->Name("Encode/ours")->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("captureScreen / tjCompress2 time (target at most 1.11)", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
