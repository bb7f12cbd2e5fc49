#include "logic/instance/Instance.h"
#include "logic/messagequeue/MessageQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using QUADRON::Instance;
using QUADRON::MessageQueue;
using QUADRON::Variant;

namespace
{
constexpr std::int64_t SomeRuntimeId = 7;
constexpr std::uint32_t SmallCapacity = 64u << 10;

void emitFromWorker() { Instance::emitSignalDeferredTo(SomeRuntimeId, QUADRON::Signals::on_vacd_ready, Variant(1)); }

// A convex decomposition ends on its own thread and queues its signal by runtime id, while the
// main thread replaces the queue (a world after another) and removes it (the world gone).
TEST(MessageQueueThreads, WorkerEmissionsRaceTheQueueBeingReplacedAndRemoved)
{
    std::atomic<bool> stop{false};
    std::thread worker([&stop] {
        while (!stop.load(std::memory_order_relaxed))
        {
            emitFromWorker();
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 3000; ++round)
    {
        MessageQueue::install(std::make_unique<MessageQueue>(SmallCapacity));
        MessageQueue::getGlobal()->flush();
        if (round % 100 == 0)
            MessageQueue::install(nullptr);
    }
    stop = true;
    worker.join();

    // Still routed: a worker's emission lands in the queue installed last.
    MessageQueue::install(std::make_unique<MessageQueue>(SmallCapacity));
    std::thread(emitFromWorker).join();
    EXPECT_GT(MessageQueue::getGlobal()->getUsed(), 0u);
    MessageQueue::install(nullptr);
}
}
