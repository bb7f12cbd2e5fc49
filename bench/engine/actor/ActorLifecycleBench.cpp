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

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kActors = 1000;
// A wait whose count has not moved for this long never ends: it is reported, not sat through.
constexpr auto kStallLimit = std::chrono::seconds(60);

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

// Creates, prepares and destroys the actors; answers the main thread's time, or nothing after
// writing what stalled into the error.
std::optional<Clock::duration> lifecycle(ZEPH::ActorTemplateData* data, ZEPH::StreamThread& stream,
                                         bool synchronous, std::string& error)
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
    // Answers until the count reaches every actor; false once it stalls.
    const auto answerUntil = [&](const char* what, auto&& count) {
        int last = count();
        auto moved = Clock::now();
        while (last < kActors)
        {
            timed([&] { stream.RespondEvents(); });
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            const int now = count();
            if (now != last)
            {
                last = now;
                moved = Clock::now();
            }
            else if (Clock::now() - moved > kStallLimit)
            {
                error = std::string(what) + " stalled at " + std::to_string(last) + " of " +
                        std::to_string(kActors) + " with " + std::to_string(stream.GetRequestCount()) +
                        " requests queued and " + std::to_string(stream.GetRespondCount()) + " answers waiting";
                return false;
            }
        }
        return true;
    };
    const auto preparedCount = [&actors] {
        return static_cast<int>(std::count_if(actors.begin(), actors.end(),
                                              [](const ZEPH::ActorObject* actor) { return actor->IsActorPrepared(); }));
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
    // Every actor, not only the first and the last: the threaded side must not destroy actors
    // still preparing, which the synchronous side never does.
    if (!answerUntil("prepare", preparedCount))
        return std::nullopt;
    timed([&] {
        for (ZEPH::ActorObject* actor : actors)
            manager->DestroyActor(actor);
        manager->preUpdateActors();
        manager->DestroyDelayActors(false);
    });
    if (!answerUntil("destroy", [&destroyed] { return destroyed; }))
        return std::nullopt;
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
    std::string error;
    for (auto _ : state)
    {
        const std::optional<Clock::duration> ours = lifecycle(data, stream, false, error);
        const std::optional<Clock::duration> reference = ours ? lifecycle(data, stream, true, error) : std::nullopt;
        if (!reference)
        {
            state.SkipWithError(error.c_str());
            break;
        }
        threaded += *ours;
        synchronous += *reference;
    }
    if (error.empty())
        Bench::setSideBySideCounters(state, threaded, synchronous, kActors);
    stream.Shutdown();
}

BENCHMARK(ThreadedActorLifecycleVersusSynchronous)->Unit(benchmark::kMillisecond);
}
