/*
 * Times batches of events going to a worker thread and back, once through StreamThread and once
 * through a plain mutex and condition variable thread. Each iteration zeroes a shared counter,
 * posts the batch, then drains answers on the calling thread until the counter reaches the batch
 * size. Both sides allocate one event per post, so that cost falls on both. The main function
 * pairs the two results of each batch size into one ratio.
 */
#include "engine/thread/StreamThread.h"
#include "engine/thread/ThreadEvent.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// One stream-thread round trip per event: post, process on the worker, answer on the main
// thread. The reference is the least a hand-written hand-over can do: a mutex and condition
// variable queue to a std::thread, and a locked answer queue drained by the caller.
namespace
{
// Shared by both benchmarks, which reset it at the start of each iteration. Relaxed order is
// enough because it is only a count and publishes no other data.
std::atomic<int> g_nAnswered{0};

// Does no work beyond the count, which leaves the hand-over as what is timed. The benchmark keeps
// no pointer to an event once it is posted.
class TrivialEvent : public ZEPH::ThreadEvent
{
public:
    bool IsAutoDestroy() override { return true; }
    bool ProcessEvent() override { return true; }
    bool RespondEvent() override
    {
        g_nAnswered.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
};

void streamThreadRoundTrip(benchmark::State& state)
{
    const int batch = static_cast<int>(state.range(0));
    ZEPH::StreamThread thread;
    thread.Startup();
    for (auto _ : state)
    {
        g_nAnswered.store(0, std::memory_order_relaxed);
        for (int i = 0; i < batch; ++i)
            thread.AddRequest(new TrivialEvent, false);
        // Polls instead of sleeping, as the reference loop does, so neither side adds a wake-up of
        // the caller to its time.
        while (g_nAnswered.load(std::memory_order_relaxed) < batch)
            thread.RespondEvents();
    }
    thread.Shutdown();
    state.SetItemsProcessed(state.iterations() * batch);
}

struct ReferenceEvent
{
    virtual ~ReferenceEvent() = default;
    virtual bool process() { return true; }
    virtual void respond() { g_nAnswered.fetch_add(1, std::memory_order_relaxed); }
};

// Takes ownership of each posted event and deletes it in respond(). Requests and answers have
// separate mutexes, so draining answers does not hold up posting.
class ReferenceThread
{
public:
    ReferenceThread()
        : m_worker([this] { run(); })
    {
    }
    ~ReferenceThread()
    {
        {
            // The flag is set under the mutex: otherwise it could change between the worker's test
            // and its sleep, and the notify would be lost.
            std::lock_guard<std::mutex> guard(m_requestMutex);
            m_bStop = true;
        }
        m_wake.notify_one();
        m_worker.join();
    }

    void post(ReferenceEvent* event)
    {
        {
            std::lock_guard<std::mutex> guard(m_requestMutex);
            m_requests.push_back(event);
        }
        // Sent after the lock is released, so the woken worker does not run straight into a mutex
        // still held here.
        m_wake.notify_one();
    }

    void respond()
    {
        std::lock_guard<std::mutex> guard(m_answerMutex);
        while (!m_answers.empty())
        {
            ReferenceEvent* event = m_answers.front();
            m_answers.pop_front();
            event->respond();
            delete event;
        }
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> guard(m_requestMutex);
        for (;;)
        {
            m_wake.wait(guard, [this] { return m_bStop || !m_requests.empty(); });
            if (m_bStop)
                return;
            ReferenceEvent* event = m_requests.front();
            m_requests.pop_front();
            // Processing runs unlocked so that the caller can go on posting; the lock is taken
            // again before the next wait, which requires it.
            guard.unlock();
            event->process();
            {
                std::lock_guard<std::mutex> answerGuard(m_answerMutex);
                m_answers.push_back(event);
            }
            guard.lock();
        }
    }

    std::mutex m_requestMutex;
    std::condition_variable m_wake;
    std::deque<ReferenceEvent*> m_requests;
    bool m_bStop = false;
    std::mutex m_answerMutex;
    std::deque<ReferenceEvent*> m_answers;
    // Declared last because members are built in order: run() starts at once and uses the mutexes,
    // the flag and the queues above.
    std::thread m_worker;
};

void referenceRoundTrip(benchmark::State& state)
{
    const int batch = static_cast<int>(state.range(0));
    ReferenceThread thread;
    for (auto _ : state)
    {
        g_nAnswered.store(0, std::memory_order_relaxed);
        for (int i = 0; i < batch; ++i)
            thread.post(new ReferenceEvent);
        while (g_nAnswered.load(std::memory_order_relaxed) < batch)
            thread.respond();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}

BENCHMARK(referenceRoundTrip)->Name("RoundTrip/reference")->Arg(1)->Arg(64)->UseRealTime();
BENCHMARK(streamThreadRoundTrip)->Name("RoundTrip/stream")->Arg(1)->Arg(64)->UseRealTime();

}

int main(int argc, char** argv)
{
    // Names are "RoundTrip/kind/batch/...": one ratio a batch size.
    const auto byBatch = [](const std::string& name, std::string& group, std::string& kind) {
        std::string rest;
        if (!Bench::RatioReporter::groupThenKind(name, rest, kind))
            return false;
        // Finds the second slash: in "RoundTrip/stream/64/real_time" it is at 16, the next at 19,
        // so the group becomes "batch 64". Without a third slash, substr stops at the end of the
        // name.
        const std::size_t batch = name.find('/', name.find('/') + 1);
        if (batch == std::string::npos)
            return false;
        group = "batch " + name.substr(batch + 1, name.find('/', batch + 1) - batch - 1);
        return true;
    };
    Bench::RatioReporter reporter("stream thread / reference time per round trip", "stream", "reference", byBatch);
    return Bench::runBenchmarks(argc, argv, reporter);
}
