// 1,000 actors of one template created, prepared through the stream thread in its answers and
// destroyed through the pre-destroy and destroy events, against the same actors prepared and
// destroyed synchronously. Only the main thread's time counts: the calls, and the answer passes,
// not the waits for the worker between them. Target: at most 1.2x.
#include "bench/support/BenchRootPaths.h"
#include "tests/engine/animation/AnimationStreamBytes.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorTemplateDataManager.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/thread/StreamThread.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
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
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pelorin-bench-actor-lifecycle";
    std::filesystem::create_directories(folder);
    writeFile(folder / "figure.skel", AnimationStreamBytes::kThreeBoneSkeleton);
    writeFile(folder / "walk.anim", AnimationStreamBytes::kTwoFrameAnimation);
    std::ofstream(folder / "figure.actor") << kTemplate;

    ZEPH::Singleton<ZEPH::Root>::create();
    {
        Bench::BenchRootPaths roots(folder.string().c_str());
        ZEPH::FileResourceManager files("benchgame");
        ZEPH::Singleton<ZEPH::SkeletonManager>::create();
        ZEPH::Singleton<ZEPH::AnimManager>::create();
        ZEPH::Singleton<ZEPH::ActorManager>::create();
        ZEPH::ActorTemplateData* data =
            ZEPH::ActorTemplateDataManager::Instance()->GetActorTemplateData("figure.actor", true);
        ZEPH::StreamThread stream;
        stream.Startup();

        Clock::duration threaded{}, synchronous{};
        for (auto _ : state)
        {
            threaded += lifecycle(data, stream, false);
            synchronous += lifecycle(data, stream, true);
        }
        const double calls = static_cast<double>(state.iterations()) * kActors;
        state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(threaded).count() / calls;
        state.counters["reference_ns"] = std::chrono::duration<double, std::nano>(synchronous).count() / calls;
        state.counters["ratio"] =
            std::chrono::duration<double>(threaded).count() / std::chrono::duration<double>(synchronous).count();

        stream.Shutdown();
        ZEPH::Singleton<ZEPH::ActorManager>::destroy();
        ZEPH::Singleton<ZEPH::AnimManager>::destroy();
        ZEPH::Singleton<ZEPH::SkeletonManager>::destroy();
    }
    ZEPH::Singleton<ZEPH::Root>::destroy();
    std::filesystem::remove_all(folder);
}

BENCHMARK(ThreadedActorLifecycleVersusSynchronous)->Unit(benchmark::kMillisecond);
}
