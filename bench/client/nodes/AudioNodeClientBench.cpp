// 1,000 sound nodes ticking with their looping sounds playing, against calling the audio
// engine's setSound3DPosition for the same channels directly. Both sides post the same 1,000
// position jobs; the engine's task thread waits while a batch is timed (on a shared core its
// passes fell into one batch or another) and catches up between the batches, so only the main
// thread's cost is compared. The side timed first in an iteration refills the allocator's free
// lists the task thread left and reads the nodes back into the cache, so the two sides take
// turns at going first. The reference a user would write for the same work also reads each
// node's pending command, which a script leaves for the next tick: that row carries the target,
// at most 1.2. The rows against positions alone, alternated and with the nodes always timed
// first, stay for information.
#include "bench/support/AudioThreadHold.h"
#include "bench/support/BenchRootPaths.h"
#include "bench/support/ScratchFolder.h"
#include "bench/support/SideBySideTiming.h"
#include "client/audio/MainThreadCalls.h"
#include "client/audio/TdAudioEngine.h"
#include "client/nodes/AudioNodeClient.h"
#include "client/scene/SceneClient.h"
#include "engine/config/GlobalProperty.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "logic/asynccall/UAsyncCall.h"
#include "logic/nodes/LogicInstanceClasses.h"
#include "logic/world/World.h"
#include "tests/platform/audio/AudioSignals.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace QUADRON;

constexpr int kNodes = 1000;

// The audio engine on the loopback device over a folder with one looping tone, and a client
// scene of sound nodes playing it.
class PlayingNodes
{
public:
    PlayingNodes()
    {
        std::ofstream(m_folder / "tone.wav", std::ios::binary) << AudioSignals::wavTone(48000, 1);
        ZEPH::Singleton<ZEPH::GlobalProperty>::create();
        ZEPH::Singleton<ZEPH::Root>::create();
        m_roots = std::make_unique<Bench::BenchRootPaths>(ZEPH::String(m_folder.string().c_str()));
        m_files = std::make_unique<ZEPH::FileResourceManager>("bench");
        GameClient::MainThreadCalls::install(&m_calls);
        m_engine = ZEPH::Singleton<TdAudioEngine>::create(Platform::AudioSystem::Device::Loopback);
        registerLogicInstanceClasses();
        AudioNodeClient::registerClass();
        m_world = std::make_unique<World>();
        // What a game's main script answers as a scene starts and as the world goes.
        luaL_dostring(m_world->getLuaState(), "function part_operation_event() end function release_game() end");
        m_scene = std::make_unique<SceneClient>(1, nullptr, m_world.get());
        for (int i = 0; i < kNodes; ++i)
        {
            auto* node = new AudioNodeClient();
            node->setAudioFilePath("tone.wav");
            node->setLoopState(true);
            node->setPosition(ZEPH::Vector3(static_cast<float>(i), 0.0f, 0.0f));
            node->setScene(m_scene.get());
            m_nodes.push_back(node);
        }
        settle();
    }
    ~PlayingNodes()
    {
        for (AudioNodeClient* node : m_nodes)
        {
            node->setScene(nullptr);
            node->markRemoved();
            delete node;
        }
        m_scene.reset();
        m_world.reset();
        ZEPH::Singleton<TdAudioEngine>::destroy();
        GameClient::MainThreadCalls::install(nullptr);
        m_calls.clear();
        m_files.reset();
        m_roots.reset();
        ZEPH::Singleton<ZEPH::Root>::destroy();
        ZEPH::Singleton<ZEPH::GlobalProperty>::destroy();
    }

    // Every job posted so far has run.
    void settle()
    {
        bool answered = false;
        m_engine->getMute(0, [&](bool) { answered = true; });
        while (!answered)
        {
            while (m_calls.realCall())
            {
            }
            std::this_thread::yield();
        }
    }

    Bench::ScratchFolder m_folder{"audio-nodes"};
    std::unique_ptr<Bench::BenchRootPaths> m_roots;
    std::unique_ptr<ZEPH::FileResourceManager> m_files;
    UAsyncCall m_calls;
    TdAudioEngine* m_engine = nullptr;
    std::unique_ptr<World> m_world;
    std::unique_ptr<SceneClient> m_scene;
    std::vector<AudioNodeClient*> m_nodes;
};

using Clock = std::chrono::steady_clock;

// The main thread's time of one batch, the engine's thread held meanwhile; every job the batch
// posted has run on return.
template <typename Batch>
Clock::duration timeBatch(PlayingNodes& nodes, Batch batch)
{
    Clock::duration spent{};
    {
        const Bench::AudioThreadHold hold(*nodes.m_engine);
        const auto start = Clock::now();
        batch();
        spent = Clock::now() - start;
    }
    nodes.settle();
    return spent;
}

enum class Order
{
    Alternating,
    NodesFirst
};

// Posts each node's position, as a hand-written loop would.
void postPositions(PlayingNodes& nodes)
{
    for (AudioNodeClient* node : nodes.m_nodes)
        benchmark::DoNotOptimize(nodes.m_engine->setSound3DPosition(node->getPlayingSoundId(), node->getPosition()));
}

// The hand-written loop doing what a tick must: the position of each node playing a sound, and
// a look at its pending command (none is pending here).
void postPositionsAndReadCommands(PlayingNodes& nodes)
{
    for (AudioNodeClient* node : nodes.m_nodes)
    {
        if (const std::uint32_t channel = node->getPlayingSoundId(); channel != 0)
            benchmark::DoNotOptimize(nodes.m_engine->setSound3DPosition(channel, node->getPosition()));
        benchmark::DoNotOptimize(node->getCommand());
    }
}

void timeTickingNodesAgainst(benchmark::State& state, Order order, void (*referenceBatch)(PlayingNodes&))
{
    PlayingNodes nodes;
    const auto tickNodes = [&nodes] {
        for (AudioNodeClient* node : nodes.m_nodes)
            node->notification(AudioNodeClient::TickCode, false);
    };
    const auto handLoop = [&nodes, referenceBatch] { referenceBatch(nodes); };
    // The first batch after the set-up takes its jobs' memory fresh from the heap: one untimed
    // batch of each side first.
    timeBatch(nodes, tickNodes);
    timeBatch(nodes, handLoop);
    Clock::duration ours{}, reference{};
    bool nodesFirst = true;
    for (auto _ : state)
    {
        if (nodesFirst)
        {
            ours += timeBatch(nodes, tickNodes);
            reference += timeBatch(nodes, handLoop);
        }
        else
        {
            reference += timeBatch(nodes, handLoop);
            ours += timeBatch(nodes, tickNodes);
        }
        nodesFirst = order == Order::NodesFirst || !nodesFirst;
    }
    std::size_t lost = 0;
    for (AudioNodeClient* node : nodes.m_nodes)
        lost += node->getPlayingSoundId() == 0 ? 1 : 0;
    // A node that lost its channel would post nothing and flatter our side.
    if (lost != 0)
        state.SkipWithError("a node lost its channel");
    Bench::setSideBySideCounters(state, ours, reference, kNodes);
}

void BM_TickingNodesAgainstPositionsAndCommands(benchmark::State& state)
{
    timeTickingNodesAgainst(state, Order::Alternating, postPositionsAndReadCommands);
}
void BM_TickingNodesAgainstDirectPositions(benchmark::State& state)
{
    timeTickingNodesAgainst(state, Order::Alternating, postPositions);
}
void BM_NodesTickedFirstAgainstDirectPositions(benchmark::State& state)
{
    timeTickingNodesAgainst(state, Order::NodesFirst, postPositions);
}
BENCHMARK(BM_TickingNodesAgainstPositionsAndCommands)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TickingNodesAgainstDirectPositions)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_NodesTickedFirstAgainstDirectPositions)->Unit(benchmark::kMicrosecond)->UseRealTime();
}

BENCHMARK_MAIN();
