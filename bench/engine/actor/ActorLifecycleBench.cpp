// 1,000 actors of one template created, prepared through the stream thread in its answers and
// destroyed through the pre-destroy and destroy events, against the same actors prepared and
// destroyed synchronously. Only the main thread's time counts: the calls, and the answer passes,
// not the waits for the worker between them. Target: at most 1.2x.
#include "bench/engine/actor/ActorBenchWorld.h"
#include "bench/support/SideBySideTiming.h"
#include "tests/engine/animation/AnimationStreamBytes.h"

#include "engine/actor/ActorObject.h"
#include "engine/thread/StreamThread.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kActors = 1000;

const char* const kTemplate = R"(<Actor name="figure" Skeleton="figure.skel">
  <BodyParts><BodyPart MasterName="body" SlaveName="coat" DefaultUse="true"/></BodyParts>
  <Skills><Skill Name="idle"><Animation Name="walk.anim" Times="0" Length="0.5"/></Skill></Skills>
  <Anims><Anim Name="walk.anim"/></Anims>
</Actor>)";

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Creates, prepares and destroys the actors; answers the main thread's time.
Clock::duration lifecycle(ZEPH::ActorTemplateData* data, ZEPH::StreamThread& stream, bool synchronous)
{
    ZEPH::ActorManager* manager = ZEPH::ActorManager::Instance();
    Clock::duration spent{};
    int destroyed = 0;
    std::vector<ZEPH::ActorObject*> actors;
    actors.reserve(kActors);
    const auto timed = [&spent](auto&& work) {
        const auto start = Clock::now();
        work();
        spent += Clock::now() - start;
    };
    const auto answerUntil = [&](auto&& done) {
        while (!done())
        {
            timed([&] { stream.RespondEvents(); });
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    };

    timed([&] {
        for (int i = 0; i < kActors; ++i)
        {
            auto* actor = new ZEPH::ActorObject(false, synchronous, i, false, false);
            actor->m_destroyCallback = [&destroyed] { ++destroyed; };
            manager->insertLiveActor(actor);
            actor->prepare(data, false, false, false, false, true);
            actors.push_back(actor);
        }
    });
    answerUntil([&] { return actors.back()->IsActorPrepared() && actors.front()->IsActorPrepared(); });
    timed([&] {
        for (ZEPH::ActorObject* actor : actors)
            manager->DestroyActor(actor);
        manager->preUpdateActors();
        manager->DestroyDelayActors(false);
    });
    answerUntil([&] { return destroyed == kActors; });
    return spent;
}

void ThreadedActorLifecycleVersusSynchronous(benchmark::State& state)
{
    Bench::ActorBenchWorld world("pelorin-bench-actor-lifecycle");
    writeFile(world.folder() / "figure.skel", AnimationStreamBytes::kThreeBoneSkeleton);
    writeFile(world.folder() / "walk.anim", AnimationStreamBytes::kTwoFrameAnimation);
    std::ofstream(world.folder() / "figure.actor") << kTemplate;

    ZEPH::ActorManager& manager = world.start();
    ZEPH::ActorTemplateData* data = manager.getTemplateManager()->GetActorTemplateData("figure.actor", true);
    ZEPH::StreamThread stream;
    stream.Startup();

    Clock::duration threaded{}, synchronous{};
    for (auto _ : state)
    {
        threaded += lifecycle(data, stream, false);
        synchronous += lifecycle(data, stream, true);
    }
    Bench::setSideBySideCounters(state, threaded, synchronous, kActors);
    stream.Shutdown();
}

BENCHMARK(ThreadedActorLifecycleVersusSynchronous)->Unit(benchmark::kMillisecond);
}
