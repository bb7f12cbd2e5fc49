// Child layers that each play a one-billboard effect, updated through their layers, against
// updating the same nested effects directly.
#include "bench/engine/effect/EffectBenchWorld.h"
#include "bench/support/BenchRootPaths.h"
#include "bench/support/SideBySideTiming.h"

#include "engine/effect/EffectLayerChild.h"
#include "engine/resource/FileResourceManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace
{
// Scales both the number of layers the constructor adds and the item count reported at the end, so
// the two stay in step.
constexpr int CHILD_LAYERS = 500;
constexpr std::int32_t FRAME_MS = 33;

// One effect of 500 child layers, each nesting the one-billboard file of a temporary folder.
struct NestingEffect
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "pelorin-bench-effect-child";
    std::unique_ptr<Bench::BenchRootPaths> paths;
    std::unique_ptr<ZEPH::FileResourceManager> files;
    ZEPH::SceneNode node;
    std::unique_ptr<ZEPH::EffectSystem> effect;

    // The order matters: the effect file exists before the paths and the file manager are set up
    // over its folder, and the system manager is created before the effect. Start and a first
    // update of 1 ms also happen here, outside the timed bodies.
    NestingEffect()
    {
        std::filesystem::create_directories(folder);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the layers naming it are prepared.
        std::ofstream((folder / "billboard.effect").string(), std::ios::binary)
            << Bench::effectFile(2, 1, [](ZEPH::EffectLayer*) {});
        paths = std::make_unique<Bench::BenchRootPaths>(folder.string().c_str());
        files = std::make_unique<ZEPH::FileResourceManager>("bench");
        ZEPH::Singleton<ZEPH::EffectSystemManager>::create();
        effect = std::make_unique<ZEPH::EffectSystem>("nesting", false, false);
        for (int i = 0; i < CHILD_LAYERS; ++i)
        {
            auto* layer = new ZEPH::EffectLayerChild();
            auto* keyFrame = new ZEPH::EffectKeyFrame();
            keyFrame->m_vPosition = Bench::effectLayerPlace(i);
            keyFrame->m_fSelfRotation = Bench::effectLayerTurn(i);
            // A length up to 0 lasts to the end, so the layer stays in this key frame however long
            // the benchmark runs.
            keyFrame->m_nDuration = -1;
            layer->addKeyFrame(keyFrame);
            layer->m_strChildName = "billboard.effect";
            effect->addLayer(layer);
        }
        effect->setParentSceneNode(&node);
        effect->prepare(true);
        effect->start();
        effect->update(1);
    }
    // Takes things down in reverse: the effect goes while its manager and the node it is parented
    // to still exist, then the files and paths, and the folder last. The error code overload keeps
    // a failed removal from throwing out of the destructor.
    ~NestingEffect()
    {
        effect.reset();
        ZEPH::Singleton<ZEPH::EffectSystemManager>::destroy();
        files.reset();
        paths.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void UpdateOfChildLayers(benchmark::State& state)
{
    // Static, so repeated calls of this function by the library reuse one effect and its age
    // carries over between them.
    static NestingEffect nesting;
    const auto& layers = nesting.effect->getLayers();
    for (const ZEPH::EffectLayer* layer : layers)
    {
        // The cast holds because the constructor adds no other kind of layer. The check also
        // guards the direct loop below, which dereferences each nested effect without a test.
        if (static_cast<const ZEPH::EffectLayerChild*>(layer)->getChildEffect() == nullptr)
        {
            state.SkipWithError("a child layer made no nested effect");
            return;
        }
    }
    Bench::timeSideBySide(
        state, 1,
        [&](int) {
            int alive = 0;
            for (ZEPH::EffectLayer* layer : layers)
                alive += layer->update(FRAME_MS);
            // Keeps the summed results in use, so the compiler can't drop them as dead values.
            benchmark::DoNotOptimize(alive);
        },
        [&](int) {
            for (const ZEPH::EffectLayer* layer : layers)
                static_cast<const ZEPH::EffectLayerChild*>(layer)->getChildEffect()->update(FRAME_MS);
        },
        [] { benchmark::ClobberMemory(); });
    state.SetItemsProcessed(state.iterations() * CHILD_LAYERS);
}
}

BENCHMARK(UpdateOfChildLayers);
BENCHMARK_MAIN();
