// The world effects' frame against the same work written out.
//
// BM_RenderWorldEffects: WorldEffectManager::renderWorldEffects over 5,000 simple effects, nine
// in ten beyond the visual distance, against a plain loop over an array of the same records
// doing the same distance tests, node placements, effect calls and countdowns. The paired runs
// time both in every iteration; "ratio" is ours over the reference's (target at most 1.2).

#include "client/worldeffect/WorldEffectManager.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/RenderSwitches.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/stream/MemoryDataStream.h"

#include "bench/engine/script/PairedRuns.h"
#include "bench/support/BenchRootPaths.h"
#include "bench/support/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int Records = 5000;

struct PlainRecord
{
    ZEPH::Vector3 lastPosition;
    ZEPH::Vector3 position;
    ZEPH::Quaternion orientation;
    std::int32_t duration;
    float timeScale;
    ZEPH::SceneNode* node;
    ZEPH::EffectSystem* effect;
};

ZEPH::Vector3 placeOf(int i)
{
    // About one in ten within the default distance of 50, the others 100 and more away. Which
    // ones is scattered, as in a game: a regular pattern would let the branch predictor learn
    // the reference's order, which no order of keys keeps.
    const bool near = (static_cast<std::uint32_t>(i) * 2654435761u >> 20) % 10 == 0;
    const float distance = near ? 10.0f + static_cast<float>(i % 37) : 100.0f + static_cast<float>(i % 53);
    return ZEPH::Vector3(distance, static_cast<float>(i % 7), 0.0f);
}

void advancePlain(std::vector<PlainRecord>& records, float t, std::uint32_t frameTime, const ZEPH::Vector3& camera,
                  float visualDistance)
{
    for (PlainRecord& record : records)
    {
        const auto delta = static_cast<std::int32_t>(static_cast<float>(frameTime) * record.timeScale);
        if ((record.position - camera).length() <= visualDistance)
        {
            record.node->setWorldPosition(record.lastPosition + (record.position - record.lastPosition) * t);
            record.lastPosition = record.position;
            record.node->setLocalOrientation(record.orientation);
            record.node->update(false);
            record.effect->frameMove(delta);
            record.effect->updateRenderQueue();
        }
        if (record.duration != -1)
            record.duration = record.duration - delta < 1 ? 0 : record.duration - delta;
    }
}

// An effect file of no layers, as the game's folder holds it.
void writeEffectFile(const std::string& path)
{
    ZEPH::EffectSystem source("source", false, false);
    std::string bytes(1 << 16, '\0');
    ZEPH::MemoryDataStream stream(bytes.data(), bytes.size());
    source.exportData(stream, 0x1000A);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(stream.tell()));
}

void BM_RenderWorldEffects(benchmark::State& state)
{
    // A game's file lookup and effect system manager: each record's effect is made from the
    // game's file and started when it is added, and so is each of the reference's.
    Bench::ScratchFolder folder("world-effects");
    writeEffectFile((folder.path() / "bench.effect").string());
    Bench::BenchRootPaths roots(folder.string().c_str());
    ZEPH::FileResourceManager files("benchgame");
    auto* manager = ZEPH::Singleton<ZEPH::EffectSystemManager>::create();
    auto* effects = ZEPH::Singleton<QUADRON::WorldEffectManager>::create();
    ZEPH::SceneNode plainRoot;
    std::vector<PlainRecord> plain;
    plain.reserve(Records);
    // One of each side in turn, so that the effects of both sides lie together as a game's do.
    for (int i = 0; i < Records; ++i)
    {
        const ZEPH::Vector3 place = placeOf(i);
        const std::string suffix = std::to_string(i);
        QUADRON::SimpleEffect* record = effects->addSimpleEffect(
            "bench.effect", place, 0, 0, 0, -1, ZEPH::Vector3(1, 1, 1), ZEPH::String(suffix.c_str()), false);
        ZEPH::EffectSystem* effect =
            manager->createEffectSystem(ZEPH::String(("plain" + suffix).c_str()), "bench.effect", false);
        if (record == nullptr || record->mEffect == nullptr || effect == nullptr)
            return state.SkipWithError("an effect of the game's file could not be made");
        ZEPH::SceneNode* node = plainRoot.createChild();
        effect->setParentSceneNode(node);
        effect->prepare(false);
        effect->setCurrentCamera(ZEPH::Camera::getActiveCameraSlot());
        effect->start();
        plain.push_back(PlainRecord{place, place, ZEPH::Quaternion::IDENTITY, -1, 1.0f, node, effect});
    }
    const ZEPH::Vector3 camera(0.0f, 0.0f, 0.0f);
    const float distance = ZEPH::RenderSwitches().worldEffectVisualDistance;
    ScriptBench::timePairedRuns(state, Records, "plain_loop", [&](bool ours) {
        if (ours)
            effects->renderWorldEffects(0.5f, 16, camera);
        else
            advancePlain(plain, 0.5f, 16, camera, distance);
    });
    ZEPH::Singleton<QUADRON::WorldEffectManager>::destroy();
    for (const PlainRecord& record : plain)
        manager->destroyEffectSystem(record.effect);
    ZEPH::Singleton<ZEPH::EffectSystemManager>::destroy();
}
BENCHMARK(BM_RenderWorldEffects)->Unit(benchmark::kMicrosecond);
}
