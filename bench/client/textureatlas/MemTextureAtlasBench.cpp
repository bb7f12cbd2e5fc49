// 1,024 decoded 16 x 16 RGBA images packed into one fresh memory atlas as the register packs a
// list of images (grid placement, the conversion to RGBA, the uploads, a band of images at once,
// and the mip levels the atlas texture keeps, made current as the first draw that samples it
// does), against the same converted pixels uploaded with glTexSubImage2D one by one into a
// 512 x 512 texture and its mip levels generated once after them; both on a Mesa surfaceless
// context and ended by glFinish. Target ratio at most 1.2.
#include "client/textureatlas/MemTextureAtlas.h"
#include "engine/image/Image.h"
#include "engine/texture/Texture.h"

#include "bench/support/HeadlessRenderer.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kImages = 1024;
constexpr std::uint32_t kSide = 16;

void PackIntoMemoryAtlas(benchmark::State& state)
{
    if (Bench::headlessRenderer() == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    std::vector<std::unique_ptr<ZEPH::Image>> images;
    std::vector<ZEPH::String> names;
    for (int i = 0; i < kImages; ++i)
    {
        std::vector<std::uint8_t> pixels(kSide * kSide * 4, std::uint8_t(i));
        images.push_back(std::make_unique<ZEPH::Image>(pixels.data(), kSide, kSide, 1, ZEPH::PF_RGBA8_UNORM));
        names.push_back(ZEPH::String(("sprite" + std::to_string(i) + ".png").c_str()));
    }
    GLuint reference = 0;
    glGenTextures(1, &reference);
    glBindTexture(GL_TEXTURE_2D, reference);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 512, 512, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFinish();

    // A fresh atlas for every iteration, made outside the timing as the reference's texture is.
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    int round = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto atlas = std::make_unique<QUADRON::MemTextureAtlas>(ZEPH::String(("bench" + std::to_string(round++)).c_str()));
        glFinish();
        state.ResumeTiming();
        Clock::time_point start = Clock::now();
        {
            // As the register packs a list of images.
            const QUADRON::MemTextureAtlas::UploadBatch uploads;
            for (int i = 0; i < kImages; ++i)
                atlas->addImage(names[std::size_t(i)], *images[std::size_t(i)], false);
        }
        benchmark::DoNotOptimize(atlas->getTexture()->getDeviceName());
        glFinish();
        ours += Clock::now() - start;
        start = Clock::now();
        glBindTexture(GL_TEXTURE_2D, reference);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int i = 0; i < kImages; ++i)
            glTexSubImage2D(GL_TEXTURE_2D, 0, (i % 32) * 16, (i / 32) * 16, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE,
                            images[std::size_t(i)]->getData());
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFinish();
        theirs += Clock::now() - start;
        state.PauseTiming();
        atlas.reset();
        state.ResumeTiming();
    }
    const double calls = static_cast<double>(state.iterations()) * kImages;
    state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(ours).count() / calls;
    state.counters["reference_ns"] = std::chrono::duration<double, std::nano>(theirs).count() / calls;
    state.counters["ratio"] = std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(theirs).count();
    glDeleteTextures(1, &reference);
}
}

BENCHMARK(PackIntoMemoryAtlas)->Unit(benchmark::kMillisecond);
