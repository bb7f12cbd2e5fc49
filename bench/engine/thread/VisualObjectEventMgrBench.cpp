// 10000 per-object requests posted, worked on a background thread and completed on the posting
// thread: the visual object event manager against the same callables posted to a WorkerThread
// whose jobs hand their objects back through a mutex-guarded deque.

#include "engine/thread/VisualObjectEventMgr.h"
#include "engine/thread/WorkerThread.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <mutex>
#include <vector>

namespace
{
constexpr int EventCount = 10000;

struct RebuiltShape
{
    float mesh[64] = {};
    float checksum = 0.0f;
};

// A small mesh rebuild: a few hundred floating-point operations.
void rebuildMesh(RebuiltShape* shape)
{
    // The mask wraps the neighbour index: i = 63 reads mesh[0], which this pass has already
    // rewritten. Starting from zeros, every value stays at or above zero, so the square root is
    // always defined however often a shape is rebuilt.
    for (int i = 0; i < 64; ++i)
        shape->mesh[i] = std::sqrt(static_cast<float>(i) + shape->mesh[(i + 1) & 63] * 0.5f);
}

void takeMesh(RebuiltShape* shape)
{
    shape->checksum += shape->mesh[7];
}

void Requests_ours(benchmark::State& state)
{
    // Sized once and never grown, because the posted requests hold raw pointers to its elements.
    std::vector<RebuiltShape> shapes(EventCount);
    ZEPH::VisualObjectEventMgr<RebuiltShape> manager("CSGShapeEventMgr");
    for (auto _ : state)
    {
        for (int i = 0; i < EventCount; ++i)
            manager.postEvent(static_cast<std::uint32_t>(i), &shapes[i], rebuildMesh, takeMesh);
        // Drains until all 10000 completions are counted, so no request is left over when the next
        // iteration posts the same ids and shapes again. The loop spins without sleeping, and that
        // waiting is part of the measured time.
        int completed = 0;
        while (completed < EventCount)
            completed += manager.update();
    }
    benchmark::DoNotOptimize(shapes[0].checksum);
    state.SetItemsProcessed(state.iterations() * EventCount);
}

void Requests_reference(benchmark::State& state)
{
    std::vector<RebuiltShape> shapes(EventCount);
    ZEPH::WorkerThread worker("CSGShapeEventMgr");
    worker.setWaitStep(500);
    worker.start();
    // Jobs capture the lock and the deque by reference. Both are declared after the worker and so
    // destroyed before it, which is why the worker is stopped explicitly before the function
    // returns.
    std::mutex lock;
    std::deque<RebuiltShape*> finished;
    for (auto _ : state)
    {
        for (int i = 0; i < EventCount; ++i)
        {
            RebuiltShape* shape = &shapes[i];
            worker.postJob(
                [shape, &lock, &finished]
                {
                    rebuildMesh(shape);
                    // Taken only after the rebuild, so the posting thread never waits for mesh
                    // work, just for a push.
                    std::lock_guard<std::mutex> guard(lock);
                    finished.push_back(shape);
                });
        }
        int completed = 0;
        std::deque<RebuiltShape*> taken;
        while (completed < EventCount)
        {
            {
                // Swapping an empty deque in keeps the lock short and lets takeMesh run outside
                // it.
                std::lock_guard<std::mutex> guard(lock);
                taken.swap(finished);
            }
            for (RebuiltShape* shape : taken)
                takeMesh(shape);
            completed += static_cast<int>(taken.size());
            // Must be emptied before the next swap, or pointers already handled would go back into
            // the shared deque and be counted twice.
            taken.clear();
        }
    }
    worker.stop();
    benchmark::DoNotOptimize(shapes[0].checksum);
    state.SetItemsProcessed(state.iterations() * EventCount);
}

// Real time is needed since the rebuilding happens on another thread, which the posting thread's
// CPU time would leave out.
BENCHMARK(Requests_reference)->Name("Requests/reference")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Requests_ours)->Name("Requests/ours")->UseRealTime()->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("VisualObjectEventMgr / WorkerThread and deque time per 10000 requests (at most 1.5)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
