// Texture creation against what a user would write with GL and FreeImage directly, both in the
// same iteration on a Mesa surfaceless context, so the ratio holds on a busy machine (both timed
// by the process's CPU time, Mesa's worker threads included):
// - manual: createManual of a 2048 x 2048 RGBA8 texture (synchronous) against a hand-written
//   swap of the same bytes into GL's order (the engine's creation bytes are blue first, as
//   decoded images are, and GLES takes red first) and glTexImage2D, with its own glGenTextures
//   and glDeleteTextures; target ratio at most 1.15.
// - png: a 2048 x 2048 PNG from file to GL through the texture manager (read, decode,
//   substitution, upload) against FreeImage_Load, a hand-written BGRA to RGBA swizzle and
//   glTexImage2D; target ratio at most 1.2.
#include "bench/support/BenchRootPaths.h"
#include "bench/support/ProcessCpuClock.h"
#include "bench/support/ScratchFolder.h"
#include "bench/support/ShellQuoted.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/gles2/GLES2Texture.h"
#include "engine/image/ImageCodec.h"
#include "engine/render/RendererConfig.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/Buffer.h"

#include <FreeImage.h>
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;
using Clock = Bench::ProcessCpuClock;
constexpr std::uint32_t Side = 2048;

struct BenchWorld
{
    GLES2Renderer* renderer = nullptr;
    std::string folder;
    std::unique_ptr<Bench::BenchRootPaths> roots;
    std::unique_ptr<FileResourceManager> files;
};

BenchWorld* benchWorld()
{
    static const Bench::ScratchFolder folder("texture-bench");
    static BenchWorld* world = [] {
        auto* made = new BenchWorld;
        made->renderer = Singleton<GLES2Renderer>::create();
        RendererConfig config;
        config.width = 64;
        config.height = 64;
        if (!made->renderer->initialize(config))
            return static_cast<BenchWorld*>(nullptr);
        made->folder = folder.string();
        const std::string png = made->folder + "/big.png";
        std::system(("convert -size 2048x2048 plasma:fractal -alpha set -channel A -fx 0.75 -depth 8 "
                     "-define png:color-type=6 " + Bench::shellQuoted(png) + " >/dev/null 2>&1").c_str());
        made->roots = std::make_unique<Bench::BenchRootPaths>(String(made->folder.c_str()));
        made->files = std::make_unique<FileResourceManager>("bench");
        ImageCodec::registerCodecs();
        return made;
    }();
    return world;
}

void reportRatio(benchmark::State& state, Clock::duration ours, Clock::duration theirs)
{
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ours).count() / runs;
    state.counters["reference_ms"] = std::chrono::duration<double, std::milli>(theirs).count() / runs;
    state.counters["ratio"] = std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(theirs).count();
}

void CreateManualVersusTexImage2D(benchmark::State& state)
{
    BenchWorld* world = benchWorld();
    if (world == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    std::vector<std::uint8_t> pixels(std::size_t(Side) * Side * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t(i * 7);
    Buffer data(std::uint32_t(pixels.size()), pixels.data(), false);
    TextureManager& manager = *world->renderer->getTextureManager();
    // Made once: a user uploading often keeps the scratch buffer.
    std::vector<std::uint8_t> redFirst(pixels.size());
    Clock::duration ours{};
    Clock::duration theirs{};
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        Texture* texture = manager.createManual("bench", 1, PF_RGBA8_UNORM, 6, Side, Side, 1, 1, data, true);
        glFinish();
        ours += Clock::now() - start;
        manager.destroyTexture(texture);

        start = Clock::now();
        // A pixel a word: red and blue trade places, green and alpha stay.
        for (std::size_t i = 0; i < pixels.size(); i += 4)
        {
            std::uint32_t v;
            std::memcpy(&v, pixels.data() + i, 4);
            v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
            std::memcpy(redFirst.data() + i, &v, 4);
        }
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, Side, Side, 0, GL_RGBA, GL_UNSIGNED_BYTE, redFirst.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFinish();
        theirs += Clock::now() - start;
        glDeleteTextures(1, &name);
    }
    reportRatio(state, ours, theirs);
}

void PngFileToGLVersusFreeImage(benchmark::State& state)
{
    BenchWorld* world = benchWorld();
    if (world == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    const std::string path = world->folder + "/big.png";
    TextureManager& manager = *world->renderer->getTextureManager();
    Clock::duration ours{};
    Clock::duration theirs{};
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        Texture* texture = manager.createTexture("big.png", 6, Texture::LT_RESOURCE, false, false);
        if (texture == nullptr || !texture->load())
        {
            state.SkipWithError("the PNG did not load");
            return;
        }
        glFinish();
        ours += Clock::now() - start;
        manager.destroyTexture(texture);

        start = Clock::now();
        FIBITMAP* bitmap = FreeImage_Load(FIF_PNG, path.c_str(), 0);
        const unsigned width = FreeImage_GetWidth(bitmap);
        const unsigned height = FreeImage_GetHeight(bitmap);
        std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
        // FreeImage keeps rows bottom first, blue first.
        for (unsigned y = 0; y < height; ++y)
        {
            const BYTE* row = FreeImage_GetScanLine(bitmap, int(height - 1 - y));
            std::uint8_t* out = rgba.data() + std::size_t(y) * width * 4;
            for (unsigned x = 0; x < width; ++x)
            {
                out[x * 4 + 0] = row[x * 4 + FI_RGBA_RED];
                out[x * 4 + 1] = row[x * 4 + FI_RGBA_GREEN];
                out[x * 4 + 2] = row[x * 4 + FI_RGBA_BLUE];
                out[x * 4 + 3] = row[x * 4 + FI_RGBA_ALPHA];
            }
        }
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        glFinish();
        theirs += Clock::now() - start;
        glDeleteTextures(1, &name);
        FreeImage_Unload(bitmap);
    }
    reportRatio(state, ours, theirs);
}
}

BENCHMARK(CreateManualVersusTexImage2D)->Unit(benchmark::kMillisecond);
BENCHMARK(PngFileToGLVersusFreeImage)->Unit(benchmark::kMillisecond)->Iterations(8);
