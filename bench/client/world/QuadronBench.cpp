// The client world object's frame against the bare logic step, and its render-mode ranking
// against a plain sort.
//
// BM_FrameWithOneLogicStep: 1,000 frames whose world clock has moved one step each, so every
// tick runs exactly one logic step (empty script hooks), against a hand-written fixed-step loop
// doing the same 1,000 frames: it reads the same world clock, runs the steps due (moving the
// clock's tick on and calling runTick) and keeps the fraction of a step left for interpolation.
// The paired runs time both in every iteration; "ratio" is ours over runTick's (target at most
// 1.1).
//
// BM_EntityRenderModeRanking: updateEntityRenderMode over 10,000 players of the current map,
// against a plain loop over the same players that pairs each squared camera distance with its
// player and places the two band edges (the 50 nearest, the 50 after them) with std::nth_element,
// then sets each player's mode: the same selection, not a sort of the whole list (target at most
// 1.3).

#include "client/classes/InstanceClasses.h"
#include "client/entity/EntityClient.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "logic/world/WorldTickClock.h"

#include "bench/engine/script/PairedRuns.h"
#include "bench/support/GameScriptEngine.h"
#include "tests/client/blockrender/StageHookRenderWorld.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int FramesPerRun = 1000;
constexpr int RankedPlayers = 10000;
constexpr std::int64_t StepMs = QUADRON::WorldTickClock::TickMs;

// A client world object with a world whose clock the benchmark moves.
struct QuadronBenchWorld
{
    QuadronBenchWorld()
    {
        QUADRON::registerInstanceClasses();
        // A render world that draws nothing: the frame's own cost is what is measured.
        QUADRON::Quadron::applicationHooks().createRenderWorld = [](QUADRON::Quadron&) {
            return new BlockRenderTest::StageHookRenderWorld();
        };
        quadron = ZEPH::Singleton<QUADRON::Quadron>::replace(20.0f);
        quadron->init();
        quadron->initWorld("", Bench::gameScriptEngine("part_operation_event"));
        auto clock = std::make_unique<QUADRON::WorldTickClock>([this] { return nowMs; }, 1000);
        nowMs = QUADRON::WorldTickClock::TickMs; // its start lies one step back: at 0
        clock->start();
        nowMs = 0;
        quadron->world->setTickClock(std::move(clock));
        quadron->setAverageFpsSource([] { return 60.0f; });
        luaL_dostring(quadron->world->getLuaState(), "function handle_input() end function handle_tick() end");
        for (std::uint32_t i = 0; i < QUADRON::Quadron::WarmUpFrames; ++i)
            quadron->tick(0.0f);
    }
    ~QuadronBenchWorld()
    {
        ZEPH::Singleton<QUADRON::Quadron>::destroy();
        QUADRON::Quadron::applicationHooks().createRenderWorld = nullptr;
    }

    QUADRON::Quadron* quadron = nullptr;
    std::int64_t nowMs = 0;
};

void BM_FrameWithOneLogicStep(benchmark::State& state)
{
    QuadronBenchWorld bench;
    QUADRON::Quadron& quadron = *bench.quadron;
    const std::int64_t firstStep = quadron.tickCount;
    std::int64_t frames = 0;
    ScriptBench::timePairedRuns(state, FramesPerRun, "runTick", [&](bool ours) {
        frames += FramesPerRun;
        for (int i = 0; i < FramesPerRun; ++i)
        {
            bench.nowMs = (quadron.tickCount + 1) * StepMs;
            if (ours)
                quadron.tick(0.05f);
            else
            {
                QUADRON::WorldTickClock& clock = *quadron.world->getTickClock();
                const std::int64_t now = clock.getElapsedMsSinceStart();
                while (now - quadron.tickCount * StepMs >= StepMs)
                {
                    ++quadron.tickCount;
                    clock.setTickFromMs(quadron.tickCount * StepMs);
                    quadron.runTick();
                }
                const float left = static_cast<float>(now - quadron.tickCount * StepMs) * 0.001f;
                benchmark::DoNotOptimize(left / quadron.tickLength);
            }
        }
    });
    if (quadron.tickCount != firstStep + frames)
        state.SkipWithError("a frame ran other than one logic step");
}
BENCHMARK(BM_FrameWithOneLogicStep);

void BM_EntityRenderModeRanking(benchmark::State& state)
{
    QuadronBenchWorld bench;
    QUADRON::Quadron& quadron = *bench.quadron;
    QUADRON::MapInstance* map = quadron.world->createMap(1, "bench#MEMORY#", false);
    quadron.setCurMap(1, ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    std::vector<std::unique_ptr<QUADRON::EntityClient>> players;
    for (int i = 0; i < RankedPlayers; ++i)
    {
        auto player = std::make_unique<QUADRON::EntityClient>(nullptr, quadron.world, 1000 + i);
        player->setPlayerFlag(true);
        // Scattered, so the sort has work to do.
        const float x = static_cast<float>((i * 7919) % RankedPlayers);
        player->setPosition(ZEPH::Vector3(x, 0.0f, static_cast<float>(i % 97)));
        map->joinObject(player.get());
        players.push_back(std::move(player));
    }
    quadron.resetEntityRenderMode(true, -1, -1);
    // The engine's band widths, read back as a caller would have them.
    const std::size_t nearCount = static_cast<std::size_t>(quadron.entityRenderModeNear);
    std::vector<std::pair<float, QUADRON::EntityClient*>> ranked;
    ranked.reserve(players.size());
    ScriptBench::timePairedRuns(state, RankedPlayers, "selection", [&](bool ours) {
        if (ours)
        {
            quadron.updateEntityRenderMode();
            return;
        }
        ranked.clear();
        for (const auto& player : players)
        {
            player->setRenderMode(0);
            const ZEPH::Vector3& at = player->getPosition();
            ranked.emplace_back(at.x * at.x + at.y * at.y + at.z * at.z, player.get());
        }
        const auto closer = [](const auto& a, const auto& b) { return a.first < b.first; };
        const auto nearEnd = ranked.begin() + static_cast<std::ptrdiff_t>(nearCount);
        const auto middleEnd = ranked.begin() + static_cast<std::ptrdiff_t>(2 * nearCount);
        std::nth_element(ranked.begin(), nearEnd, ranked.end(), closer);
        std::nth_element(nearEnd, middleEnd, ranked.end(), closer);
        for (auto it = nearEnd; it != middleEnd; ++it)
            it->second->setRenderMode(1);
        for (auto it = middleEnd; it != ranked.end(); ++it)
            it->second->setRenderMode(2);
        benchmark::DoNotOptimize(ranked.data());
    });
    for (const auto& player : players)
        map->leaveObject(player.get());
}
BENCHMARK(BM_EntityRenderModeRanking);
}
