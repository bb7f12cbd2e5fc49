// The layers that hold other things, updated through their effect layers, against the work they
// hold done directly: child layers against their nested one-billboard effects, skin layers
// against a plain key-frame timeline a layer (its clock, its current key frame's values), which
// places the same nodes and advances the same blenders.
#include "bench/engine/effect/EffectBenchWorld.h"
#include "bench/support/SideBySideTiming.h"

#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/effect/EffectBillBoardQuad.h"
#include "engine/effect/EffectLayerChild.h"
#include "engine/effect/EffectLayerSkin.h"
#include "engine/model/MeshManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr int CHILD_LAYERS = 500;
constexpr int SKIN_LAYERS = 200;
constexpr std::int32_t FRAME_MS = 33;

// An effect of layers of one kind over the files it reads, written into the game folder beside
// the media tree, prepared and started, with the managers its layers load through.
struct HoldingEffect
{
    ZEPH::SceneNode node;
    std::unique_ptr<ZEPH::EffectSystem> effect;

    // The effect is read from a file of the layers, each shaped by shape, so that they carry
    // their materials as effects read from files do. The renderer is ready.
    HoldingEffect(const char* name, const std::function<void(const std::filesystem::path&)>& writeFiles,
                  std::uint32_t type, int layers, const std::function<void(ZEPH::EffectLayer*)>& shape)
    {
        writeFiles(Bench::effectBenchMedia(PELORIN_MEDIA_ROOT).gameFolder());
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        ZEPH::Singleton<ZEPH::SkeletonManager>::create();
        ZEPH::Singleton<ZEPH::AnimManager>::create();
        effect = std::make_unique<ZEPH::EffectSystem>(name, false, false);
        std::string bytes = Bench::effectFile(type, layers, shape);
        ZEPH::MemoryDataStream stream(bytes.data(), bytes.size());
        effect->importData(stream);
        effect->setParentSceneNode(&node);
        effect->prepare(true);
        effect->start();
        effect->update(1);
    }
    ~HoldingEffect()
    {
        effect.reset();
        ZEPH::Singleton<ZEPH::AnimManager>::destroy();
        ZEPH::Singleton<ZEPH::SkeletonManager>::destroy();
        ZEPH::Singleton<ZEPH::MeshManager>::destroy();
        ZEPH::Singleton<ZEPH::EffectSystemManager>::destroy();
    }
};

// Ours updates the effect, as each frame does; the reference does the held work of each, given
// the layer and its place in the effect.
template <typename Kind, typename Built, typename Reference>
void timeHoldingLayers(benchmark::State& state, HoldingEffect& holding, Built built, Reference reference)
{
    const auto& layers = holding.effect->getLayers();
    if (holding.effect->getState() != ZEPH::EffectSystem::ES_PLAYING)
    {
        state.SkipWithError("the effect does not play");
        return;
    }
    for (const ZEPH::EffectLayer* layer : layers)
    {
        if (!built(*static_cast<const Kind*>(layer)))
        {
            state.SkipWithError("a layer did not build what it holds");
            return;
        }
    }
    Bench::timeSideBySide(
        state, 1,
        [&](int) { holding.effect->update(FRAME_MS); },
        [&](int) {
            for (std::size_t i = 0; i < layers.size(); ++i)
                reference(*static_cast<Kind*>(layers[i]), i);
        },
        [] { benchmark::ClobberMemory(); });
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(layers.size()));
}

void UpdateOfChildLayers(benchmark::State& state)
{
    // The media first: the renderer finds the engine's programs beside it, as a game's does.
    if (!Bench::effectRendererReadyOverMedia(PELORIN_MEDIA_ROOT))
    {
        state.SkipWithError("no headless renderer or no engine programs");
        return;
    }
    static HoldingEffect holding(
        "pelorin-bench-effect-child",
        [](const std::filesystem::path& folder) {
            std::ofstream((folder / "billboard.effect").string(), std::ios::binary)
                << Bench::effectFile(2, 1, [](ZEPH::EffectLayer*) {});
        },
        ZEPH::EffectLayerChild::kType, CHILD_LAYERS,
        [](ZEPH::EffectLayer* layer) { static_cast<ZEPH::EffectLayerChild*>(layer)->m_strChildName = "billboard.effect"; });
    timeHoldingLayers<ZEPH::EffectLayerChild>(
        state, holding,
        [](const ZEPH::EffectLayerChild& layer) {
            return layer.getChildEffect() != nullptr &&
                   layer.getChildEffect()->getState() == ZEPH::EffectSystem::ES_PLAYING;
        },
        [](ZEPH::EffectLayerChild& layer, std::size_t) {
            // A nested effect's node placed at the record, as whoever nests an effect by hand
            // keeps it where the effect's timeline says.
            layer.getChildEffect()->update(FRAME_MS);
            ZEPH::SceneNode* placed = layer.getChildNode();
            placed->setLocalScaling(ZEPH::Vector3(layer.m_fScale, layer.m_fScale, layer.m_fScale));
            placed->setLocalPosition(layer.m_vPosition);
            placed->setLocalOrientation(ZEPH::quadTurn(layer.m_vSavedDirection, layer.m_fSelfRotation) *
                                        layer.m_qOrientation);
            placed->update(false);
        });
}

// What a hand-written effect keeps a layer instead of its effect layer: its key frames' begin,
// length (up to 0: to the end) and values, its clock and its current key frame.
struct PlainKeyFrame
{
    std::int32_t begin = 0;
    std::int32_t duration = 0;
    ZEPH::Vector3 position;
    ZEPH::Quaternion orientation;
    float scale = 1.0f;
};

struct PlainTimeline
{
    std::vector<PlainKeyFrame> keys;
    std::size_t current = 0;
    std::int32_t elapsed = 0;

    // The clock moved on by delta; the key frame it is then in.
    const PlainKeyFrame& advance(std::int32_t delta)
    {
        elapsed += delta;
        while (current + 1 < keys.size() && keys[current].duration > 0 &&
               elapsed - keys[current].begin > keys[current].duration)
            ++current;
        return keys[current];
    }
};

// Each skin layer's timeline from its key frames, with the values they gave the layer, and the
// place its clock has reached in its first key frame, so that both sides blend the same frames.
std::vector<PlainTimeline> plainTimelines(const HoldingEffect& holding)
{
    std::vector<PlainTimeline> timelines;
    for (const ZEPH::EffectLayer* layer : holding.effect->getLayers())
    {
        const auto& skin = *static_cast<const ZEPH::EffectLayerSkin*>(layer);
        PlainTimeline& timeline = timelines.emplace_back();
        for (const ZEPH::EffectKeyFrame* key : skin.getKeyFrames())
            timeline.keys.push_back({key->m_nBeginTime, key->m_nDuration, skin.m_vPosition, skin.m_qOrientation,
                                     skin.m_fScale});
        if (!timeline.keys.empty())
            timeline.elapsed = skin.getAnimTime() + timeline.keys.front().begin;
    }
    return timelines;
}

void UpdateOfSkinLayers(benchmark::State& state)
{
    // The media first: the renderer finds the engine's programs beside it, as a game's does.
    if (!Bench::effectRendererReadyOverMedia(PELORIN_MEDIA_ROOT))
    {
        state.SkipWithError("no headless renderer or no engine programs");
        return;
    }
    static HoldingEffect holding(
        "pelorin-bench-effect-skin",
        [](const std::filesystem::path& folder) {
            for (const char* file : {"arm.skel", "arm.skin", "arm.anim"})
                std::filesystem::copy_file(std::filesystem::path(PELORIN_EFFECT_SKIN_DIR) / file, folder / file,
                                           std::filesystem::copy_options::overwrite_existing);
            // The skin's texture, as a game that ships a skin ships its image.
            std::filesystem::copy_file(std::filesystem::path(PELORIN_MEDIA_ROOT) / "Media/Textures/debug.png",
                                       folder / "arm.png", std::filesystem::copy_options::overwrite_existing);
        },
        ZEPH::EffectLayerSkin::kType, SKIN_LAYERS,
        [](ZEPH::EffectLayer* layer) {
            auto* skin = static_cast<ZEPH::EffectLayerSkin*>(layer);
            skin->m_strSkin = "arm.skin";
            skin->m_strSkeleton = "arm.skel";
            skin->m_strAnimation = "arm.anim";
        });
    std::vector<PlainTimeline> timelines = plainTimelines(holding);
    timeHoldingLayers<ZEPH::EffectLayerSkin>(
        state, holding,
        [](const ZEPH::EffectLayerSkin& layer) { return layer.getAnimBlender() != nullptr; },
        [&timelines](ZEPH::EffectLayerSkin& layer, std::size_t i) {
            PlainTimeline& timeline = timelines[i];
            const PlainKeyFrame& key = timeline.advance(FRAME_MS);
            ZEPH::SceneNode* placed = layer.getNode();
            placed->setLocalScaling(ZEPH::Vector3(key.scale, key.scale, key.scale));
            placed->setLocalPosition(key.position);
            placed->setLocalOrientation(key.orientation);
            placed->update(false);
            layer.getAnimState()->setTimePosition(static_cast<std::uint32_t>(timeline.elapsed - key.begin));
            layer.getAnimBlender()->frameMove(0);
        });
    // Both sides ran as often: a clock that drifted from ours would blend other frames.
    const auto& layers = holding.effect->getLayers();
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        const PlainTimeline& timeline = timelines[i];
        if (timeline.elapsed - timeline.keys[timeline.current].begin !=
            static_cast<const ZEPH::EffectLayerSkin*>(layers[i])->getAnimTime())
        {
            state.SkipWithError("the plain timeline left ours");
            return;
        }
    }
}
}

BENCHMARK(UpdateOfChildLayers);
BENCHMARK(UpdateOfSkinLayers);
BENCHMARK_MAIN();
