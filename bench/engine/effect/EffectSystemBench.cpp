// Effect instances and their frames, each timed beside a plain reference in the same run
// (counter "ratio": ours over the reference):
// - an instance of a cached 10-layer template made and destroyed through the manager, against
//   copying the same layer records into plain vectors and freeing them (target: at most 2);
// - frameMove of 1,000 playing effects of 10 layers with the calc thread off, against a plain
//   loop making the same layer calls (target: at most 1.2).

#include "engine/effect/EffectKeyFrame.h"
#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/MemoryDataStream.h"

#include "bench/support/BenchRootPaths.h"
#include "bench/support/ScratchFolder.h"
#include "bench/support/SideBySideTiming.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int LAYERS_PER_EFFECT = 10;
constexpr int PLAYING_EFFECTS = 1000;
constexpr int FRAME_MS = 16;
constexpr std::uint32_t BENCH_LAYER_TYPE = 2;

class BenchLayer : public ZEPH::EffectLayer
{
public:
    BenchLayer() { m_nType = BENCH_LAYER_TYPE; }
    explicit BenchLayer(CopyOf from) : EffectLayer(from) {}
    void _updateRenderQueue() override {}
    void mergeBoundingBox(ZEPH::Box&) override {}
    static ZEPH::EffectLayer* make() { return new BenchLayer(); }
};

// A layer of two key frames that plays for ever.
BenchLayer* makeLayer(int index)
{
    auto* layer = new BenchLayer();
    layer->setRepeatCount(0);
    layer->setPropertyValue("layer_rendergroup", "1");
    for (int k = 0; k < 2; ++k)
    {
        auto* keyFrame = new ZEPH::EffectKeyFrame();
        keyFrame->m_vPosition = ZEPH::Vector3(float(index), float(k), 0.0f);
        keyFrame->m_nDuration = 500 + 100 * k;
        keyFrame->m_nMode = ZEPH::EffectKeyFrame::IM_SLERP;
        layer->addKeyFrame(keyFrame);
    }
    return layer;
}

// The reference's records: what a layer copy carries, in plain vectors.
struct PlainKeyFrame
{
    ZEPH::Vector3 position;
    ZEPH::Quaternion orientation;
    ZEPH::Color colour;
    float scale, selfRotation;
    int begin, duration, mode;
    std::vector<ZEPH::Vector3> spline;
};
struct PlainMaterial
{
    std::uint32_t blendMode;
    std::string texture, distortionTexture;
    float rects[3][4];
    float speeds[2], distortion[7], alpha, colour[4];
    bool flags[8];
};
struct PlainLayer
{
    ZEPH::EffectParticle record;
    std::string name;
    int renderGroup, repeatCount, repeatInterval;
    std::vector<PlainKeyFrame> keyFrames;
    PlainMaterial material;
};

PlainLayer plainOf(const ZEPH::EffectLayer& layer)
{
    PlainLayer plain{layer, layer.getName().c_str(), 1, 0, 0, {}, {}};
    plain.material.texture = layer.getMaterial()->getTextureName().c_str();
    for (const ZEPH::EffectKeyFrame* k : layer.getKeyFrames())
        plain.keyFrames.push_back({k->m_vPosition, k->m_qOrientation, k->m_colour, k->m_fScale, k->m_fSelfRotation,
                                   k->m_nBeginTime, k->m_nDuration, k->m_nMode, {}});
    return plain;
}

// A manager with the 10-layer template cached from a file of one temporary folder.
struct CachedTemplate
{
    Bench::ScratchFolder folder{"bench-effect"};
    std::unique_ptr<Bench::BenchRootPaths> paths;
    std::unique_ptr<ZEPH::FileResourceManager> files;
    std::vector<PlainLayer> plain;

    CachedTemplate()
    {
        ZEPH::EffectSystemManager::setLayerMaker(BENCH_LAYER_TYPE, &BenchLayer::make,
                                                 &ZEPH::EffectLayer::copyAs<BenchLayer>);
        ZEPH::EffectSystem source("bench.effect", false, false);
        for (int i = 0; i < LAYERS_PER_EFFECT; ++i)
            source.addLayer(makeLayer(i));
        std::string bytes(64 * 1024, '\0');
        ZEPH::MemoryDataStream stream(bytes.data(), bytes.size());
        source.exportData(stream, 0x1000A);
        bytes.resize(stream.tell());
        std::ofstream((folder / "bench.effect").string(), std::ios::binary) << bytes;
        paths = std::make_unique<Bench::BenchRootPaths>(folder.string().c_str());
        files = std::make_unique<ZEPH::FileResourceManager>("bench");
        // The file gives every layer its material, as the reference's records have one.
        const ZEPH::EffectSystem* read =
            ZEPH::Singleton<ZEPH::EffectSystemManager>::create()->parseEffectTemplate("bench.effect");
        for (const ZEPH::EffectLayer* layer : read->getLayers())
            plain.push_back(plainOf(*layer));
    }
    ~CachedTemplate()
    {
        ZEPH::Singleton<ZEPH::EffectSystemManager>::destroy();
        files.reset();
        paths.reset();
    }
};

CachedTemplate& cachedTemplate()
{
    static CachedTemplate instance;
    return instance;
}

void InstanceOfCachedTemplate(benchmark::State& state)
{
    CachedTemplate& cached = cachedTemplate();
    ZEPH::EffectSystemManager* manager = ZEPH::EffectSystemManager::Instance();
    if (manager->getEffectTemplate("bench.effect")->getLayers().size() != LAYERS_PER_EFFECT)
    {
        state.SkipWithError("the template did not read its layers");
        return;
    }
    Bench::timeSideBySide(
        state, 100,
        [&](int) {
            ZEPH::EffectSystem* effect = manager->createEffectSystem("instance", "bench.effect", false);
            benchmark::DoNotOptimize(effect);
            manager->destroyEffectSystem(effect);
        },
        [&](int) {
            std::vector<PlainLayer> copy = cached.plain;
            benchmark::DoNotOptimize(copy.data());
        },
        [] {});
}

// Two equal sets of playing layers: the effects' own, and a flat list for the reference.
struct PlayingEffects
{
    std::vector<std::unique_ptr<ZEPH::EffectSystem>> effects;
    std::vector<std::unique_ptr<ZEPH::EffectSystem>> referenceOwners;
    std::vector<ZEPH::EffectLayer*> referenceLayers;

    PlayingEffects()
    {
        for (int e = 0; e < PLAYING_EFFECTS; ++e)
        {
            for (auto* owners : {&effects, &referenceOwners})
            {
                auto effect = std::make_unique<ZEPH::EffectSystem>("playing", false, false);
                for (int i = 0; i < LAYERS_PER_EFFECT; ++i)
                    effect->addLayer(makeLayer(i));
                effect->prepare(true);
                effect->start();
                owners->push_back(std::move(effect));
            }
            for (ZEPH::EffectLayer* layer : referenceOwners.back()->getLayers())
                referenceLayers.push_back(layer);
        }
    }
};

void FrameMoveOfPlayingEffects(benchmark::State& state)
{
    static PlayingEffects playing;
    Bench::timeSideBySide(
        state, 1,
        [&](int) {
            for (const auto& effect : playing.effects)
                effect->frameMove(FRAME_MS);
        },
        [&](int) {
            int alive = 0;
            for (ZEPH::EffectLayer* layer : playing.referenceLayers)
                alive += layer->update(FRAME_MS);
            benchmark::DoNotOptimize(alive);
        },
        [] { benchmark::ClobberMemory(); });
    state.SetItemsProcessed(state.iterations() * PLAYING_EFFECTS);
}
}

BENCHMARK(InstanceOfCachedTemplate);
BENCHMARK(FrameMoveOfPlayingEffects);

BENCHMARK_MAIN();
