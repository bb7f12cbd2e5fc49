/*
 * Times how long a full view of block loads takes to travel from the main thread to workers and
 * back as applied results. One benchmark queues the loads on the voxel server and calls its
 * process() until the results have arrived. The other builds the load requests itself, passes them
 * to a single worker thread, then collects and applies the finished ones on the main thread. Both
 * use the same fixture, whose server must be gone before the memory pool is uninstalled.
 */
#include "logic/voxel/VoxelMemoryPool.h"
#include "logic/voxel/server/VoxelServer.h"
#include "logic/voxel/server/VoxelServerRequests.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The loads of a view of 18³ blocks whose stream does no work, from the first submit to the
// last result taken on the main thread: through the server's streaming pool (priority picks of
// 16, semaphore wake-ups), against the same requests through a first-in first-out queue under
// one mutex with one worker.
namespace
{
using QUADRON::VoxelServer;

constexpr int ViewSide = 18;
constexpr std::size_t ViewBlocks = ViewSide * ViewSide * ViewSide;
constexpr std::uint64_t VolumeId = 1;

class IdleStream : public QUADRON::VoxelStream
{
public:
    void emerge_block(ZEPH::Ref<QUADRON::VoxelBuffer>, const ZEPH::Vector3i&, std::int32_t) override {}
};

// Gives a distinct block for each index below ViewBlocks, x fastest: 343 = 324 + 18 + 1 gives (1,
// 1, 1).
ZEPH::Vector3i viewBlock(std::size_t index)
{
    const auto i = static_cast<std::int32_t>(index);
    return ZEPH::Vector3i(i % ViewSide, i / ViewSide % ViewSide, i / (ViewSide * ViewSide));
}

struct LoadingVolume
{
    LoadingVolume()
    {
        QUADRON::VoxelMemoryPool::install(std::make_unique<QUADRON::VoxelMemoryPool>());
        server = std::make_unique<VoxelServer>(true);
        // The server is handed the address of handlers, which is declared before server and
        // therefore outlives it.
        server->register_volume(VolumeId, &handlers, 1);
        server->assign_volume_stream(VolumeId, ZEPH::Ref<QUADRON::VoxelStream>(new IdleStream()));
        // Room for the 5832 results of one round, so the vector need not grow while timed.
        handlers.dataResults.reserve(ViewBlocks);
    }
    ~LoadingVolume()
    {
        server.reset();
        QUADRON::VoxelMemoryPool::install(nullptr);
    }

    QUADRON::VolumeResultHandlers handlers;
    std::unique_ptr<VoxelServer> server;
};

void BM_StreamingPoolLoads(benchmark::State& state)
{
    LoadingVolume volume;
    for (auto _ : state)
    {
        for (std::size_t block = 0; block < ViewBlocks; ++block)
            volume.server->queue_block_load(VolumeId, viewBlock(block));
        // Polls without sleeping; the loop ends only once every queued load has brought a result.
        while (volume.handlers.dataResults.size() < ViewBlocks)
            volume.server->process();
        benchmark::DoNotOptimize(volume.handlers.dataResults.data());
        state.PauseTiming();
        // The wait above compares the total size, so results left here would end the next round
        // early. Clearing keeps the reserved capacity.
        volume.handlers.dataResults.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ViewBlocks));
}
BENCHMARK(BM_StreamingPoolLoads)->Unit(benchmark::kMillisecond)->UseRealTime();

// One worker taking the oldest task under one mutex, handing it to a completed list.
class FifoWorker
{
public:
    // The thread starts during construction, so m_thread must stay the last member: work() uses
    // the mutexes, the condition and the queue at once.
    FifoWorker() : m_thread([this] { work(); }) {}
    // Stopping takes precedence over queued work: tasks not yet started are destroyed without
    // being run.
    ~FifoWorker()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_bStop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    void submit(std::unique_ptr<QUADRON::IVoxelTask> task)
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_queue.push_back(std::move(task));
        }
        m_wake.notify_one();
    }
    // Swaps the lists, so the caller must pass an empty vector; tasks left in it would come back
    // later as newly completed.
    void takeCompleted(std::vector<std::unique_ptr<QUADRON::IVoxelTask>>& into)
    {
        std::lock_guard<std::mutex> guard(m_completedMutex);
        into.swap(m_completed);
    }

private:
    void work()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        while (true)
        {
            // The predicate is checked before sleeping, so a task submitted before the wait is not
            // missed, and a spurious wake-up goes back to sleep.
            m_wake.wait(guard, [this] { return m_bStop || !m_queue.empty(); });
            if (m_bStop)
                return;
            std::unique_ptr<QUADRON::IVoxelTask> task = std::move(m_queue.front());
            m_queue.pop_front();
            // The task runs without the queue's lock, so submit() can go on adding meanwhile. It
            // also means the two mutexes are never held together.
            guard.unlock();
            task->run(0);
            {
                std::lock_guard<std::mutex> completed(m_completedMutex);
                m_completed.push_back(std::move(task));
            }
            guard.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::unique_ptr<QUADRON::IVoxelTask>> m_queue;
    bool m_bStop = false;
    std::mutex m_completedMutex;
    std::vector<std::unique_ptr<QUADRON::IVoxelTask>> m_completed;
    std::thread m_thread;
};

void BM_FifoQueueLoads(benchmark::State& state)
{
    LoadingVolume volume;
    // Declared after volume, so the worker is joined before the server that its requests refer to
    // is destroyed.
    FifoWorker worker;
    VoxelServer::Volume record;
    record.streamingDependency = std::make_shared<VoxelServer::StreamingDependency>();
    record.streamingDependency->stream = ZEPH::Ref<QUADRON::VoxelStream>(new IdleStream());
    std::vector<std::unique_ptr<QUADRON::IVoxelTask>> completed;
    for (auto _ : state)
    {
        std::size_t taken = 0;
        for (std::size_t block = 0; block < ViewBlocks; ++block)
            worker.submit(std::make_unique<VoxelServer::BlockDataRequest>(
                *volume.server, VolumeId, record, VoxelServer::BlockDataRequest::REQUEST_LOAD, viewBlock(block)));
        while (taken < ViewBlocks)
        {
            worker.takeCompleted(completed);
            for (std::unique_ptr<QUADRON::IVoxelTask>& task : completed)
                task->apply_result();
            // Must come before clear(), which would make the size zero and leave the loop waiting
            // forever.
            taken += completed.size();
            completed.clear();
        }
        benchmark::DoNotOptimize(taken);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ViewBlocks));
}
BENCHMARK(BM_FifoQueueLoads)->Unit(benchmark::kMillisecond)->UseRealTime();
}
