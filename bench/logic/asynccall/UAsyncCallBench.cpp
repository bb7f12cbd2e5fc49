// Four threads post while the main thread drains the queue once a simulated frame, against a
// plain std::mutex with a std::deque<std::function<void()>> drained one call a lock. The paired
// runs time both in every iteration; "ratio" is our time over the plain queue's (at most 1.0
// meets the target of at least the plain queue's speed).

#include "logic/asynccall/UAsyncCall.h"

#include "bench/engine/script/PairedRuns.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr int Posters = 4;
constexpr int PostsEach = 5000;
constexpr auto FrameWork = std::chrono::microseconds(200);

class PlainQueue
{
public:
    void noblockCall(std::function<void()> call)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_queue.push_back(std::move(call));
    }
    bool realCall()
    {
        std::function<void()> call;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_queue.empty())
                return false;
            call = std::move(m_queue.front());
            m_queue.pop_front();
        }
        call();
        return true;
    }

private:
    std::mutex m_lock;
    std::deque<std::function<void()>> m_queue;
};

// The posters post; the main thread drains whole queues with a frame's other work between.
template <typename Queue>
void postersAndFrames(Queue& queue)
{
    std::atomic<int> ran{0};
    std::vector<std::thread> posters;
    for (int poster = 0; poster < Posters; ++poster)
    {
        posters.emplace_back([&queue, &ran] {
            for (int i = 0; i < PostsEach; ++i)
                queue.noblockCall([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
        });
    }
    while (ran.load(std::memory_order_relaxed) < Posters * PostsEach)
    {
        while (queue.realCall())
        {
        }
        const auto frameEnd = std::chrono::steady_clock::now() + FrameWork;
        while (std::chrono::steady_clock::now() < frameEnd)
        {
        }
    }
    for (std::thread& poster : posters)
        poster.join();
}

void BM_PostWhileDraining(benchmark::State& state)
{
    QUADRON::UAsyncCall ours;
    PlainQueue plain;
    ScriptBench::timePairedRuns(state, Posters * PostsEach, "plain", [&](bool runOurs) {
        if (runOurs)
            postersAndFrames(ours);
        else
            postersAndFrames(plain);
    });
}
BENCHMARK(BM_PostWhileDraining)->Unit(benchmark::kMillisecond)->UseRealTime();
}
