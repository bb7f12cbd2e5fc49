// 1,000 actors of one template created, prepared through the stream thread in its answers and
// destroyed through the pre-destroy and destroy events, against what a user would write instead
// to hand the same work across threads: a locked queue to a worker of their own and a locked
// queue back that the main thread empties once a frame, the actors prepared and destroyed
// synchronously in those answers. The same actors prepared and destroyed synchronously without
// any thread are timed beside them (synchronous_ns, ratio_synchronous). Only the main thread's
// time counts: the calls, and the answer passes, not the waits for the worker between them.
// Target: at most 1.2x.
#include "bench/engine/actor/ActorBenchWorld.h"
#include "bench/support/SideBySideTiming.h"
#include "tests/engine/animation/AnimationStreamBytes.h"

#include "engine/actor/ActorObject.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/thread/StreamThread.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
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

// A worker of one's own: it takes actors from a locked queue, waiting on a condition variable
// while there are none, does the worker's part of their trip (preparing the skeleton, which the
// file read already made, as the stream thread finds it; nothing on the way to a destroy) and puts
// them on a locked queue of finished trips.
class PlainHandoff
{
public:
    explicit PlainHandoff(ZEPH::Resource* skeleton)
        : m_pSkeleton(skeleton)
        , m_worker([this] { run(); })
    {
    }
    ~PlainHandoff()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_bStopping = true;
        }
        m_wake.notify_one();
        m_worker.join();
    }
    PlainHandoff(const PlainHandoff&) = delete;
    PlainHandoff& operator=(const PlainHandoff&) = delete;

    void post(ZEPH::ActorObject* actor, bool prepare)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_work.push_back({actor, prepare});
        }
        m_wake.notify_one();
    }

    // Main thread, once a frame: every finished trip, oldest first.
    template <typename Answer>
    void answer(Answer&& answer)
    {
        {
            std::lock_guard<std::mutex> guard(m_doneLock);
            m_answering.swap(m_done);
        }
        for (ZEPH::ActorObject* actor : m_answering)
            answer(actor);
        m_answering.clear();
    }

    int waiting()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return static_cast<int>(m_work.size());
    }

private:
    struct Trip
    {
        ZEPH::ActorObject* actor;
        bool prepare;
    };

    void run()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        for (;;)
        {
            m_wake.wait(guard, [this] { return m_bStopping || !m_work.empty(); });
            if (m_bStopping)
                return;
            const Trip trip = m_work.front();
            m_work.pop_front();
            guard.unlock();
            if (trip.prepare)
                m_pSkeleton->prepare();
            {
                std::lock_guard<std::mutex> doneGuard(m_doneLock);
                m_done.push_back(trip.actor);
            }
            guard.lock();
        }
    }

    ZEPH::Resource* m_pSkeleton;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Trip> m_work;
    bool m_bStopping = false;
    std::mutex m_doneLock;
    std::deque<ZEPH::ActorObject*> m_done;
    std::deque<ZEPH::ActorObject*> m_answering;
    std::thread m_worker;
};

enum class Way
{
    StreamThread,
    PlainHandoff,
    Synchronous
};

// Creates, prepares and destroys the actors the given way; answers the main thread's time, or
// nothing after writing what stalled into the error.
std::optional<Clock::duration> lifecycle(Way way, ZEPH::ActorTemplateData* data, ZEPH::StreamThread& stream,
                                         PlainHandoff& handoff, std::string& error)
{
    ZEPH::ActorManager* manager = ZEPH::ActorManager::Instance();
    Clock::duration spent{};
    int destroyed = 0;
    int answered = 0;
    std::vector<ZEPH::ActorObject*> actors;
    actors.reserve(kActors);
    const auto timed = [&spent](auto&& work) {
        const auto start = Clock::now();
        work();
        spent += Clock::now() - start;
    };
    const auto destroyPass = [manager] {
        manager->preUpdateActors();
        manager->DestroyDelayActors(false);
    };
    const auto prepare = [data](ZEPH::ActorObject* actor) { actor->prepare(data, false, false, false, false, true); };
    // Answers until the count reaches every actor; false once it stalls.
    const auto answerUntil = [&](const char* what, auto&& answerPass, auto&& count) {
        int last = count();
        auto moved = Clock::now();
        while (last < kActors)
        {
            timed(answerPass);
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
                        " stream requests queued, " + std::to_string(stream.GetRespondCount()) +
                        " stream answers waiting and " + std::to_string(handoff.waiting()) + " trips queued";
                return false;
            }
        }
        return true;
    };
    const auto preparedCount = [&actors] {
        return static_cast<int>(std::count_if(actors.begin(), actors.end(),
                                              [](const ZEPH::ActorObject* actor) { return actor->IsActorPrepared(); }));
    };
    const auto answeredCount = [&answered] { return answered; };
    const auto destroyedCount = [&destroyed] { return destroyed; };
    const auto respondEvents = [&stream] { stream.RespondEvents(); };

    timed([&] {
        for (int i = 0; i < kActors; ++i)
        {
            auto* actor = new ZEPH::ActorObject(false, way != Way::StreamThread, i, false, false);
            actor->m_destroyCallback = [&destroyed] { ++destroyed; };
            manager->insertLiveActor(actor);
            if (way == Way::PlainHandoff)
                handoff.post(actor, true);
            else
                prepare(actor);
            actors.push_back(actor);
        }
    });
    // Every actor, not only the first and the last: the threaded side must not destroy actors
    // still preparing, which the synchronous side never does.
    if (way == Way::StreamThread && !answerUntil("prepare", respondEvents, preparedCount))
        return std::nullopt;
    if (way == Way::PlainHandoff)
    {
        const auto answerPass = [&] {
            handoff.answer([&](ZEPH::ActorObject* actor) {
                prepare(actor);
                ++answered;
            });
        };
        if (!answerUntil("prepare", answerPass, answeredCount))
            return std::nullopt;
    }
    timed([&] {
        for (ZEPH::ActorObject* actor : actors)
        {
            if (way == Way::PlainHandoff)
                handoff.post(actor, false);
            else
                manager->DestroyActor(actor);
        }
        if (way != Way::PlainHandoff)
            destroyPass();
    });
    if (way == Way::StreamThread && !answerUntil("destroy", respondEvents, destroyedCount))
        return std::nullopt;
    if (way == Way::PlainHandoff)
    {
        const auto answerPass = [&] {
            handoff.answer([manager](ZEPH::ActorObject* actor) { manager->DestroyActor(actor); });
            destroyPass();
        };
        if (!answerUntil("destroy", answerPass, destroyedCount))
            return std::nullopt;
    }
    return spent;
}

void ThreadedActorLifecycleVersusPlainHandoff(benchmark::State& state)
{
    Bench::ActorBenchWorld world("pelorin-bench-actor-lifecycle");
    writeFile(world.folder() / "figure.skel", AnimationStreamBytes::kThreeBoneSkeleton);
    writeFile(world.folder() / "walk.anim", AnimationStreamBytes::kTwoFrameAnimation);
    std::ofstream(world.folder() / "figure.actor") << kTemplate;

    ZEPH::ActorManager& manager = world.start();
    ZEPH::ActorTemplateData* data = manager.getTemplateManager()->GetActorTemplateData("figure.actor", true);
    ZEPH::SkeletonManager* skeletons = ZEPH::SkeletonManager::Instance();
    ZEPH::Resource* skeleton = skeletons->createOrRetrieve("figure.skel", ZEPH::Resource::Automatic);
    skeleton->prepare();
    ZEPH::StreamThread stream;
    stream.Startup();
    Clock::duration threaded{}, plain{}, synchronous{};
    std::string error;
    {
        PlainHandoff handoff(skeleton);
        for (auto _ : state)
        {
            std::optional<Clock::duration> spent[3];
            for (const Way way : {Way::StreamThread, Way::PlainHandoff, Way::Synchronous})
            {
                spent[static_cast<int>(way)] = lifecycle(way, data, stream, handoff, error);
                if (!spent[static_cast<int>(way)])
                    break;
            }
            if (!error.empty())
            {
                state.SkipWithError(error.c_str());
                break;
            }
            threaded += *spent[0];
            plain += *spent[1];
            synchronous += *spent[2];
        }
    }
    if (error.empty())
    {
        Bench::setSideBySideCounters(state, threaded, plain, kActors);
        const double calls = static_cast<double>(state.iterations()) * kActors;
        state.counters["synchronous_ns"] = std::chrono::duration<double, std::nano>(synchronous).count() / calls;
        state.counters["ratio_synchronous"] =
            std::chrono::duration<double>(threaded).count() / std::chrono::duration<double>(synchronous).count();
    }
    stream.Shutdown();
    skeletons->releaseResource(skeleton, false);
}

BENCHMARK(ThreadedActorLifecycleVersusPlainHandoff)->Unit(benchmark::kMillisecond);
}
