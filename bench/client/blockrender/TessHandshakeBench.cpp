/*
 * Times one frame of the tessellation thread's protocol from the calling side, and beside it a
 * bare request and answer between two threads. Both loops start their worker outside the timed
 * part and wait inside it for the worker's answer, so an iteration covers a whole round trip.
 */
#include "tests/client/blockrender/StageHookRenderWorld.h"
#include "client/blockrender/VisualTessThread.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

// One frame's hand-over with the tessellation thread (stage 1, 2 and 5 triggered, empty stages,
// done, the end-of-tick wait) against the least two threads can do for it: one round trip of
// a condition-variable ping-pong.
namespace
{
void handshakeOurs(benchmark::State& state)
{
    BlockRenderTest::StageHookRenderWorld world;
    QUADRON::VisualTessThread thread;
    thread.Start();
    for (auto _ : state)
    {
        thread.activeStage1(&world, 0.016f, 0.5f, 1);
        thread.activeStage2(1);
        thread.activeStage5(1);
        thread.waitFinished(QUADRON::VisualTessThread::NoTimeout);
    }
    thread.Stop();
}

void handshakeReference(benchmark::State& state)
{
    std::mutex lock;
    std::condition_variable changed;
    bool request = false;
    bool stop = false;
    std::thread worker([&] {
        std::unique_lock<std::mutex> guard(lock);
        while (true)
        {
            // The predicate is tested before sleeping, so a request made before the worker gets
            // here is not lost, and a spurious wake-up just sleeps again.
            changed.wait(guard, [&] { return request || stop; });
            if (stop)
                return;
            request = false;
            changed.notify_all();
        }
    });
    for (auto _ : state)
    {
        std::unique_lock<std::mutex> guard(lock);
        request = true;
        changed.notify_all();
        changed.wait(guard, [&] { return !request; });
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        // Set under the lock, so that the worker cannot test the predicate, miss the change and
        // then sleep through the notification.
        stop = true;
    }
    changed.notify_all();
    worker.join();
}

// Wall-clock time, since the CPU time of the calling thread leaves out what it spends asleep
// waiting for the worker.
BENCHMARK(handshakeReference)->Name("FrameHandshake/reference")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(handshakeOurs)->Name("FrameHandshake/ours")->Unit(benchmark::kMicrosecond)->UseRealTime();
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Time of ours / a condition-variable ping-pong between two threads (at most 1.5)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
