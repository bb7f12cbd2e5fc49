// The world effects' frame against the same work written out.
//
// BM_RenderWorldEffects: WorldEffectManager::renderWorldEffects over 5,000 simple effects, nine
// in ten beyond the visual distance, against a plain loop over an array of the same records
// doing the same distance tests, node placements, effect calls and countdowns. The paired runs
// time both in every iteration; "ratio" is ours over the reference's (target at most 1.2).

#include "client/worldeffect/WorldEffectManager.h"
#include "engine/effect/EffectSystem.h"
#include "engine/root/RenderSwitches.h"
#include "engine/scene/SceneNode.h"

#include "bench/engine/script/PairedRuns.h"

#include <benchmark/benchmark.h>

#include <memory>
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

void BM_RenderWorldEffects(benchmark::State& state)
{
    auto* effects = ZEPH::Singleton<QUADRON::WorldEffectManager>::create();
    std::vector<std::unique_ptr<ZEPH::EffectSystem>> systems;
    ZEPH::SceneNode plainRoot;
    std::vector<PlainRecord> plain;
    plain.reserve(Records);
    // The effects first, so that the records of both sides lie together as a game's do.
    for (int i = 0; i < 2 * Records; ++i)
        systems.push_back(std::make_unique<ZEPH::EffectSystem>(i % 2 == 0 ? "ours" : "plain", false, false));
    for (int i = 0; i < Records; ++i)
    {
        const ZEPH::Vector3 place = placeOf(i);
        const std::string suffix = std::to_string(i);
        // Without an effect system manager the records wait; each gets an effect of its own.
        QUADRON::SimpleEffect* record = effects->addSimpleEffect(
            "bench.effect", place, 0, 0, 0, -1, ZEPH::Vector3(1, 1, 1), ZEPH::String(suffix.c_str()), false);
        record->mEffect = systems[2 * i].get();
        plain.push_back(PlainRecord{place, place, ZEPH::Quaternion::IDENTITY, -1, 1.0f, plainRoot.createChild(),
                                    systems[2 * i + 1].get()});
    }
    const ZEPH::Vector3 camera(0.0f, 0.0f, 0.0f);
    const float distance = ZEPH::RenderSwitches().worldEffectVisualDistance;
    ScriptBench::timePairedRuns(state, Records, "plain_loop", [&](bool ours) {
        if (ours)
            effects->renderWorldEffects(0.5f, 16, camera);
        else
            advancePlain(plain, 0.5f, 16, camera, distance);
    });
    // The records let go of the effects before these go.
    for (QUADRON::SimpleEffect* record : effects->getSimpleEffects())
        record->mEffect = nullptr;
    ZEPH::Singleton<QUADRON::WorldEffectManager>::destroy();
}
BENCHMARK(BM_RenderWorldEffects)->Unit(benchmark::kMicrosecond);
}
